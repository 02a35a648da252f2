#pragma once
// The viewer's plain rules: its language tables, the refresh timer's gate, the held-button
// repeat, the recording clock, the status text, the annotation palette and the desktop grab's
// letterbox. Nothing here touches a window.

#include "platform/base/WinTypes.h"
#include "whiteboard/shell/common/LanguageTable.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace viewer {

// The viewer's own 83 rows of language id and string file.
inline constexpr int kViewerLanguageRows = 83;
const LanguageTable& ViewerLanguageTable();

// The skin folder's language code for a "Language2" value; "enUS" for any other value.
QString SkinCodeForLanguage(uint64_t language);

// The refresh timer runs every 50 ms but works at most every 300 ms, measured on tick counts
// taken modulo 65536 (so a wrap of the low 16 bits still counts as time passed).
class RefreshGate {
public:
    static constexpr DWORD kIntervalMs = 300;
    // Whether this run works; a working run becomes the new reference.
    bool Pass(DWORD now);

private:
    DWORD m_last = 0;
};

// A brightness or contrast button held down repeats one step per working run once it has been
// down for more than 500 ms; the press itself made the first step.
class HeldButtonRepeat {
public:
    static constexpr DWORD kDelayMs = 500;
    bool Step(bool pressed, DWORD now);

private:
    bool m_down = false;
    DWORD m_since = 0;
};

// The recording clock: the three groups of the shown time and the part of the recording
// panel's clock area to repaint.
struct ClockGroups {
    QString hours;
    QString minutes;
    QString seconds;
};
// Counts down from limitSeconds when one is set, else up; never below zero.
int ShownSeconds(int elapsedSeconds, int limitSeconds);
ClockGroups FormatClock(int shownSeconds);
// "0%d" below 10, else "%d".
QString ClockGroup(int value);
// The clock area from the leftmost group that changed (x 18 hours, 48 minutes, 82 seconds, up
// to x 110; y 38 to 78); empty when nothing changed.
RECT ClockRepaintRect(const ClockGroups& before, const ClockGroups& now);
// The main dialog's caption: "%s %s:%s:%s" with the recording text.
QString RecordingCaption(const QString& recordingText, const ClockGroups& clock);
// The caption strip of the main dialog that the clock's caption is drawn in.
inline constexpr RECT kCaptionStrip{90, 1, 370, 20};

// The status panel's value text: effect, exposure, freeze, image enhance, network sharing,
// rotation, white balance, zoom ratio and recording, one per line.
struct StatusValues {
    int effect = 0; // 0 colour, 1 black and white, 2 negative
    bool exposureAuto = false;
    bool frozen = false;
    bool imageEnhance = false;
    bool networkSharing = false;
    int rotationIndex = 0;
    bool whiteBalanceAuto = false;
    double zoomRatio = 0;
    bool recording = false;
};
QString StatusText(const StatusValues& values);

// The annotation sub-panels' colours (red in the high byte) and pen widths.
inline constexpr std::array<uint32_t, 8> kPaletteColours{
    0x000000, 0xFF0000, 0xFFFF00, 0x0000FF, 0xFFFFFF, 0xF7BC5B, 0xA9E969, 0xC675EC};
inline constexpr std::array<float, 4> kPenWidths{2, 6, 12, 24};

// Where a desktop grab of source's size lands in a target: the full width, the height that
// keeps the aspect ratio, centred vertically.
QRect LetterboxRect(QSize target, QSize source);

// The main dialog's own border test, on screen points: the three other corners' 10 x 10 squares
// are nowhere, the bottom-right one is the resize corner, the picture area the client, the
// rest the border that drags the dialog. The number is the one the dialog records.
enum class BorderHit { Nowhere, Client, BottomRight, Caption };
struct BorderHitResult {
    BorderHit hit = BorderHit::Nowhere;
    int recorded = 0;
};
BorderHitResult HitTestBorder(const RECT& window, POINT point, bool textBoxOpen);

// The main dialog resized from its corner to the pointer: the view keeps 4:3; nothing when the
// dialog would be narrower than 506 pixels or not fit the work area.
inline constexpr int kMinimumDialogWidth = 506;
struct CornerResize {
    RECT dialog; // screen
    SIZE view;
    int buttonOffset; // how far the border buttons move
};
std::optional<CornerResize> ResizeFromCorner(const RECT& view, POINT pointer, SIZE workArea);

// A device notice's interface path names one of the maker's cameras (its vendor and one of the
// four camera product ids), and not the pen receiver ("FF06", "0006").
bool IsCameraNotice(std::string_view path);

// The help folder for a "Language2" value ("ENG" for any other) and the help page in it.
QString HelpFolderFor(uint64_t language);
std::filesystem::path HelpPage(const std::filesystem::path& installFolder, uint64_t language);

} // namespace viewer
