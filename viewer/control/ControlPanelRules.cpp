/*
 * Functions over plain values that keep no state, so they may be called in any order and checked
 * as tables. One of them reads something beyond its arguments: the FormatCaptureTime overload
 * without parameters takes the system clock, turns it into local time and hands it to the other
 * overload.
 */
#include "viewer/control/ControlPanelRules.h"

#include "viewer/StillRules.h"

#include <algorithm>
#include <cstdlib>

namespace viewer {

bool DocksToMainDialog(const RECT& main, const RECT& panel)
{
    return std::abs(panel.left - main.left) <= kDockDistance
        && std::abs(panel.top - main.bottom) <= kDockDistance;
}

TextStyle TextStyleOf(const ChosenFont& font)
{
    TextStyle style;
    // Once the face begins with an at sign all its at signs go; "A@B" keeps its own.
    style.face = font.face.startsWith(u'@') ? QString(font.face).remove(u'@') : font.face;
    style.points = font.pointSizeTenths / 10;
    // The weight has to be 700 exactly: 600 gives 0.
    style.bold = font.weight == 700 ? 1 : 0;
    style.underline = font.underline ? 1 : 0;
    style.strikeOut = font.strikeOut ? 1 : 0;
    style.italic = font.italic ? 1 : 0;
    const DWORD c = font.colour;
    // Red and blue change places: 0x00332211 becomes 0xFF112233.
    style.argb = 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    return style;
}

ChosenFont FirstTextFont()
{
    ChosenFont font;
    font.face = QStringLiteral("Times New Roman");
    // A height of 16 pixels at the screen's 96 dots per inch.
    font.pointSizeTenths = 120;
    return font;
}

std::optional<SIZE> PrintedSize(SIZE printable, SIZE view)
{
    if (view.cx <= 0 || view.cy <= 0 || printable.cx <= 0 || printable.cy <= 0)
        return std::nullopt;
    const double scale
        = std::min(double(printable.cx) / double(view.cx), double(printable.cy) / double(view.cy));
    // The casts cut fractions: 1280 x 720 on 1000 x 1000 gives 562.5, so 562.
    return SIZE{LONG(double(view.cx) * scale), LONG(double(view.cy) * scale)};
}

QString FormatCaptureTime(const std::tm& local)
{
    return QString::fromStdU16String(StillTitle(local));
}

QString FormatCaptureTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FormatCaptureTime(local);
}

ButtonEnables EnablesFor(const ButtonInputs& in)
{
    ButtonEnables e;
    e.camera = in.cameraPicture;
    e.tools = in.annotatable;
    e.capture = in.annotatable && !in.capturePending
        && !((in.captureMode == 1 || in.captureMode == 2) && in.playbackShowsClip);
    return e;
}

bool CaptureAllowed(const ButtonInputs& in)
{
    // Unlike EnablesFor, this lets mode 2 through while a clip is shown and ignores a pending
    // still.
    return in.annotatable && !(in.captureMode == 1 && in.playbackShowsClip);
}

RecordingKind RecordingKindOf(const QString& path)
{
    return path.endsWith(QStringLiteral(".avi"), Qt::CaseInsensitive) ? RecordingKind::Avi
                                                                      : RecordingKind::Wmv;
}

bool OpensAsClip(const QString& path)
{
    return path.endsWith(QStringLiteral(".avi"), Qt::CaseInsensitive);
}

} // namespace viewer
