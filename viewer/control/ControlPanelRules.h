#pragma once
// The plain rules of the viewer's main control panel: where it docks, what the font dialog's
// choice writes into the text tool's template, how the live picture is scaled onto a printed
// page, the recordings' and stills' time stamp, which buttons the refresh timer enables, and
// what a chosen recording file asks for. Nothing here touches a window.

#include "platform/base/WinTypes.h"

#include <QString>
#include <ctime>
#include <optional>

namespace viewer {

// The panel's window dropped at panel next to the main dialog at main: docked at the main
// dialog's bottom-left corner when its left edge is within 20 pixels of the main dialog's and
// its top within 20 pixels of the main dialog's bottom (above or below).
inline constexpr int kDockDistance = 20;
bool DocksToMainDialog(const RECT& main, const RECT& panel);

// A font as the font dialog answers it: the face, the point size in tenths, the weight
// (400 normal, 700 bold), the effects and the colour 0x00BBGGRR.
struct ChosenFont {
    QString face;
    int pointSizeTenths = 0;
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    COLORREF colour = 0;
};
// What the text tool's template takes of it: the face without the at sign of a vertical font,
// whole points, the flags 0 or 1 and the colour as opaque ARGB.
struct TextStyle {
    QString face;
    int points = 0;
    int bold = 0, underline = 0, strikeOut = 0, italic = 0;
    DWORD argb = 0xFF000000;
    bool operator==(const TextStyle&) const = default;
};
TextStyle TextStyleOf(const ChosenFont& font);
// The first font the dialog proposes in a run.
ChosenFont FirstTextFont();

// The printed size of the live view's picture (w x h) on a printable area of W x H pixels:
// scaled by min(W / w, H / h). Nothing for an empty view.
std::optional<SIZE> PrintedSize(SIZE printable, SIZE view);

// The local time as the control panel names recordings and stills ("%Y-%b-%d_%a_%H-%M-%S",
// English names whatever the locale).
QString FormatCaptureTime(const std::tm& local);
QString FormatCaptureTime();

// The buttons the refresh timer keeps, from what the viewer shows.
struct ButtonInputs {
    bool cameraPicture = false; // a local or remote camera picture exists
    bool annotatable = false; // CanAnnotateLiveImage
    bool capturePending = false; // a high-quality still is on its way
    int captureMode = 1; // 0 continuous, 1 single, 2 high quality
    bool playbackShowsClip = false;
};
struct ButtonEnables {
    bool camera = false;
    // Freehand, line, rectangle, ellipse, eraser, text, print, record and region capture.
    bool tools = false;
    bool capture = false;
    bool operator==(const ButtonEnables&) const = default;
};
ButtonEnables EnablesFor(const ButtonInputs& in);

// A single still is refused while the playback window shows a clip.
bool CaptureAllowed(const ButtonInputs& in);

// How a chosen recording file is written: AVI for a name ending in ".avi" (any case), else WMV.
enum class RecordingKind { Avi, Wmv };
RecordingKind RecordingKindOf(const QString& path);
// A path ending in ".avi" (any case) opens as a clip; every other as a picture.
bool OpensAsClip(const QString& path);

// The free bytes a recording needs on its folder's volume before it starts.
inline constexpr uint64_t kRecordingFreeBytes = 10485760;

} // namespace viewer
