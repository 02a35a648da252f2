#pragma once
// The plain rules of the viewer's frame path and stills: where the zoomed picture and its
// annotations sit, the annotation tools' margin, the still names and the continuous series'
// timing and file names. Nothing here touches a window or the camera.

#include "platform/base/WinTypes.h"

#include <ctime>
#include <string>

namespace viewer {

// The composed picture of a W x H live picture at zoom ratio Z: the page is drawn at scale Z
// and moved back by the offsets, so that the centre of the zoomed page fills the picture.
struct ZoomLayout {
    bool drawn = false; // false: Z is 0, nothing is composed this frame
    int scaledWidth = 0, scaledHeight = 0;
    int offsetX = 0, offsetY = 0;
};
ZoomLayout ComposeLayout(int width, int height, float zoomRatio);

// The margin the annotation tools' pointer mapping reads: |W - H x 0.5|, truncated.
int AnnotationMargin(int width, int height);

// The continuous series' interval in seconds for the capture settings' index (0 to 19); an
// index outside the table takes the nearest end.
inline constexpr int kSeriesIntervals = 20;
int SeriesIntervalSeconds(int index);
// The next shot of a series is due once the time since its start, in whole intervals, has
// reached the number of shots taken.
bool SeriesShotDue(DWORD now, DWORD start, int intervalSeconds, int taken);
// A series shot's file: the base name without its ".jpg", "_%05d" with the 1-based shot
// number, then "." and the still-file extension.
std::u16string SeriesShotName(const std::u16string& baseName, const std::u16string& extension, int shot);

// The still's title: the local date and time as "%Y-%b-%d_%a_%H-%M-%S", English month and
// day names whatever the locale.
std::u16string StillTitle(const std::tm& local);

// The names of the next still: title, base name (folder + separator + prefix + title + ".jpg")
// and file name (base name with the still-file extension). Two stills of the same second get
// distinct names: the second and later carry "_2", "_3", ... after the title.
class StillNames {
public:
    struct Names {
        std::u16string title, baseName, fileName;
    };
    Names Next(const std::tm& local, const std::u16string& folder, const std::u16string& prefix,
        const std::u16string& extension);

private:
    std::u16string m_lastTitle;
    int m_sameSecond = 0;
};

} // namespace viewer
