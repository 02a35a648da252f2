#pragma once
// The viewer's still and recording choices: the capture mode, the recording resolution, the
// continuous series' time and interval (indexes into the two tables of 20 the camera panels
// share) with its shot count, the save folder and the file-name prefix; the sharing quality's
// box; and where OK keeps them between runs (the program's profile values).

#include "whiteboard/camera/panels/CaptureSettingsModel.h"

#include <QString>
#include <string>

class CVideoPanel;

namespace viewer {

enum CaptureMode { kContinuousCapture = 0, kSingleCapture = 1, kHighQualityCapture = 2 };

struct CaptureChoices {
    int mode = kSingleCapture;
    int resolution = capturesettings::SVGA;
    int timeIndex = 0;
    int intervalIndex = 0;
    int shots = 13;
    std::u16string folder;
    std::u16string prefix;
    friend bool operator==(const CaptureChoices&, const CaptureChoices&) = default;
};

// The file-name prefix field takes at most this many characters.
inline constexpr int kPrefixLimit = 20;

// The time slider moved to t: the interval index in use comes down to what t allows, and
// the shot count follows both.
void ChooseSeriesTime(CaptureChoices& choices, int timeIndex);
void ChooseSeriesInterval(CaptureChoices& choices, int intervalIndex);

// A table row's label, "%s %s" of its number text and its unit word looked up in section.
QString SeriesTimeLabel(int index, const char16_t* section);
QString SeriesIntervalLabel(int index, const char16_t* section);

// The resolution radios' captions, 4:3 or, with a 16:9 camera picture, 16:9.
QString ResolutionLabel(int resolution, bool wide);

// Applying resolution r: the recorder's frame-size flags for 0 XGA, 1 SVGA, 2 VGA (the fourth
// flag cleared); any other r changes nothing.
void ApplyResolution(CVideoPanel& recorder, int resolution);

// The sharing quality of the box's entry (0 low, 1 medium, 2 high) and back.
inline constexpr int QualityOfIndex(int index)
{
    return index * 30 + 20;
}
inline constexpr int IndexOfQuality(int quality)
{
    return (quality - 20) / 30;
}

// Kept by OK for the next start; a run without them starts from the defaults with the
// documents folder.
CaptureChoices ReadCaptureChoices(const std::u16string& documentsFolder);
bool WriteCaptureChoices(const CaptureChoices& choices);

} // namespace viewer
