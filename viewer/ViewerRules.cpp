/*
 * Answers the viewer's small decisions from plain values: which string file, skin or help folder a
 * language id selects, when timer work is due, how the clock and status read, where a point falls
 * on the dialog's border, and how a resize or desktop picture is laid out. The language lookups
 * search constant tables and end in an English default when no row matches. The clock functions
 * chain: seconds are chosen, split into text groups, then compared for repainting or joined into a
 * caption. Only the two timer classes keep state between calls, and the caller hands them the
 * time.
 */
#include "viewer/ViewerRules.h"

#include "platform/usb/MakerIds.h"
#include "support/strings/Langtable.h"

#include <algorithm>
#include <cmath>

namespace viewer {

namespace {

// Grouped by string file; the first row with an id wins, so the repeated French and Spanish
// rows are never reached and only keep the table's row numbers.
const STRING_FILE_TABLE kRows[kViewerLanguageRows] = {
    {0, u"Language\\ZOdovedo_en.ini"},
    {1024, u"Language\\ZOdovedo_en.ini"},
    {1033, u"Language\\ZOdovedo_en.ini"},
    {1025, u"Language\\ZOdovedo_ar.ini"},
    {2049, u"Language\\ZOdovedo_ar.ini"},
    {3073, u"Language\\ZOdovedo_ar.ini"},
    {4097, u"Language\\ZOdovedo_ar.ini"},
    {5121, u"Language\\ZOdovedo_ar.ini"},
    {6145, u"Language\\ZOdovedo_ar.ini"},
    {7169, u"Language\\ZOdovedo_ar.ini"},
    {8193, u"Language\\ZOdovedo_ar.ini"},
    {9217, u"Language\\ZOdovedo_ar.ini"},
    {10241, u"Language\\ZOdovedo_ar.ini"},
    {11265, u"Language\\ZOdovedo_ar.ini"},
    {12289, u"Language\\ZOdovedo_ar.ini"},
    {13313, u"Language\\ZOdovedo_ar.ini"},
    {14337, u"Language\\ZOdovedo_ar.ini"},
    {15361, u"Language\\ZOdovedo_ar.ini"},
    {16385, u"Language\\ZOdovedo_ar.ini"},
    {1028, u"Language\\ZOdovedo_tc.ini"},
    {3076, u"Language\\ZOdovedo_tc.ini"},
    {4100, u"Language\\ZOdovedo_tc.ini"},
    {2052, u"Language\\ZOdovedo_sc.ini"},
    {1029, u"Language\\ZOdovedo_cz.ini"},
    {1031, u"Language\\ZOdovedo_ger.ini"},
    {2055, u"Language\\ZOdovedo_ger.ini"},
    {3079, u"Language\\ZOdovedo_ger.ini"},
    {4103, u"Language\\ZOdovedo_ger.ini"},
    {5127, u"Language\\ZOdovedo_ger.ini"},
    {2057, u"Language\\ZOdovedo_enothers.ini"},
    {3081, u"Language\\ZOdovedo_enothers.ini"},
    {4105, u"Language\\ZOdovedo_enothers.ini"},
    {5129, u"Language\\ZOdovedo_enothers.ini"},
    {6153, u"Language\\ZOdovedo_enothers.ini"},
    {7177, u"Language\\ZOdovedo_enothers.ini"},
    {8201, u"Language\\ZOdovedo_enothers.ini"},
    {9225, u"Language\\ZOdovedo_enothers.ini"},
    {10249, u"Language\\ZOdovedo_enothers.ini"},
    {11273, u"Language\\ZOdovedo_enothers.ini"},
    {1035, u"Language\\ZOdovedo_fi.ini"},
    {1036, u"Language\\ZOdovedo_fre.ini"},
    {2060, u"Language\\ZOdovedo_fre.ini"},
    {3084, u"Language\\ZOdovedo_fre.ini"},
    {4108, u"Language\\ZOdovedo_fre.ini"},
    {5132, u"Language\\ZOdovedo_fre.ini"},
    {1036, u"Language\\ZOdovedo_fre.ini"},
    {2060, u"Language\\ZOdovedo_fre.ini"},
    {3084, u"Language\\ZOdovedo_fre.ini"},
    {4108, u"Language\\ZOdovedo_fre.ini"},
    {5132, u"Language\\ZOdovedo_fre.ini"},
    {3082, u"Language\\ZOdovedo_spa.ini"},
    {3082, u"Language\\ZOdovedo_spa.ini"},
    {2058, u"Language\\ZOdovedo_mespa.ini"},
    {4106, u"Language\\ZOdovedo_mespa.ini"},
    {5130, u"Language\\ZOdovedo_mespa.ini"},
    {6154, u"Language\\ZOdovedo_mespa.ini"},
    {7178, u"Language\\ZOdovedo_mespa.ini"},
    {8202, u"Language\\ZOdovedo_mespa.ini"},
    {9226, u"Language\\ZOdovedo_mespa.ini"},
    {10250, u"Language\\ZOdovedo_mespa.ini"},
    {11274, u"Language\\ZOdovedo_mespa.ini"},
    {12298, u"Language\\ZOdovedo_mespa.ini"},
    {13322, u"Language\\ZOdovedo_mespa.ini"},
    {14346, u"Language\\ZOdovedo_mespa.ini"},
    {15370, u"Language\\ZOdovedo_mespa.ini"},
    {16394, u"Language\\ZOdovedo_mespa.ini"},
    {17418, u"Language\\ZOdovedo_mespa.ini"},
    {18442, u"Language\\ZOdovedo_mespa.ini"},
    {19466, u"Language\\ZOdovedo_mespa.ini"},
    {20490, u"Language\\ZOdovedo_mespa.ini"},
    {1040, u"Language\\ZOdovedo_ita.ini"},
    {2064, u"Language\\ZOdovedo_ita.ini"},
    {1041, u"Language\\ZOdovedo_jap.ini"},
    {1042, u"Language\\ZOdovedo_kor.ini"},
    {2066, u"Language\\ZOdovedo_kor.ini"},
    {1043, u"Language\\ZOdovedo_dut.ini"},
    {2067, u"Language\\ZOdovedo_dut.ini"},
    {1045, u"Language\\ZOdovedo_po.ini"},
    {1046, u"Language\\ZOdovedo_por.ini"},
    {2070, u"Language\\ZOdovedo_por.ini"},
    {1049, u"Language\\ZOdovedo_rus.ini"},
    {1054, u"Language\\ZOdovedo_tha.ini"},
    {1055, u"Language\\ZOdovedo_tur.ini"},
};

// A language id and its folder code; the skin table and the help table share this shape.
struct SkinCode {
    uint64_t language;
    const char16_t* code;
};
// Ids are matched exactly, without falling back to a related dialect: 1031 gives "ger", while
// 2055, which shares the German string file above, has no row here and gets the default.
constexpr SkinCode kSkinCodes[] = {
    {1025, u"ar"},
    {1028, u"tc"},
    {1029, u"cz"},
    {1031, u"ger"},
    {1035, u"fi"},
    {1036, u"fre"},
    {1040, u"ita"},
    {1041, u"jap"},
    {1043, u"dut"},
    {1045, u"po"},
    {1049, u"rus"},
    {1054, u"tha"},
    {1055, u"tur"},
    {2057, u"enUK"},
    {2058, u"mespa"},
    {2070, u"por"},
    {3081, u"en"},
    {3082, u"spa"},
};

// The fallback goes along with the lookup, so each caller supplies its own English wording.
// fromUtf16 copies the characters up to the terminating zero, so the result doesn't depend on the
// looked-up buffer afterwards.
QString text(const char16_t* section, const char16_t* key, const char16_t* fallback)
{
    return QString::fromUtf16(zynGetString(section, key, fallback));
}

QString onOff(bool on)
{
    return on ? text(u"StatusPanel", u"itemOn", u"On") : text(u"StatusPanel", u"itemOff", u"Off");
}

QString autoManual(bool automatic)
{
    return automatic ? text(u"StatusPanel", u"itemAuto", u"Auto")
                     : text(u"StatusPanel", u"itemManual", u"Manual");
}

constexpr SkinCode kHelpFolders[] = {
    {1028, u"TCH"},
    {1025, u"ARA"},
    {1029, u"CZH"},
    {1035, u"FIN"},
    {1036, u"FRE"},
    {1031, u"GER"},
    {1040, u"ITA"},
    {1041, u"JAP"},
    {1045, u"POL"},
    {2070, u"POR"},
    {1049, u"RUS"},
    {3082, u"SPA"},
    {2058, u"SPA"},
    {1054, u"THA"},
    {1055, u"TUR"},
    {1043, u"DUT"},
};

// The right and bottom edges are excluded, so rectangles that touch never both claim a pixel and
// one without width or height contains nothing.
bool inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const LanguageTable& ViewerLanguageTable()
{
    static const LanguageTable table{kRows};
    return table;
}

QString SkinCodeForLanguage(uint64_t language)
{
    for (const SkinCode& entry : kSkinCodes)
        if (entry.language == language)
            return QString::fromUtf16(entry.code);
    return QStringLiteral("enUS");
}

bool RefreshGate::Pass(DWORD now)
{
    // The unsigned difference is taken before the mask, so a wrap is harmless: from 65500 to 65836
    // gives 336, which passes.
    const DWORD passed = (now - m_last) & 0xFFFF;
    if (passed < kIntervalMs)
        return false;
    // Only a working run moves the reference. If refused runs moved it too, calls 50 ms apart
    // would never add up to 300.
    m_last = now;
    return true;
}

bool HeldButtonRepeat::Step(bool pressed, DWORD now)
{
    if (!pressed) {
        m_down = false;
        return false;
    }
    // The first pressed run only starts the delay. The start time then stays put until release, so
    // after a press seen at 1000 the run at 1500 is still refused, and those from 1501 on step.
    if (!m_down) {
        m_down = true;
        m_since = now;
        return false;
    }
    return now - m_since > kDelayMs;
}

int ShownSeconds(int elapsedSeconds, int limitSeconds)
{
    // A limit of zero or less means no limit. With a limit of 60, 75 elapsed seconds show 0, not
    // -15.
    if (limitSeconds <= 0)
        return std::max(elapsedSeconds, 0);
    return std::max(limitSeconds - elapsedSeconds, 0);
}

QString ClockGroup(int value)
{
    return value < 10 ? QString::asprintf("0%d", value) : QString::asprintf("%d", value);
}

// 3725 seconds become 01, 02 and 05. Hours are not wrapped, so 100 hours give a three-digit group.
// The input must not be negative, which ShownSeconds ensures.
ClockGroups FormatClock(int shownSeconds)
{
    return {
        ClockGroup(shownSeconds / 3600), ClockGroup(shownSeconds / 60 % 60), ClockGroup(shownSeconds % 60)};
}

RECT ClockRepaintRect(const ClockGroups& before, const ClockGroups& now)
{
    int left = 0;
    // Tested from the left because the rectangle always runs to the right edge: going from
    // 00:59:59 to 01:00:00 starts at 18 and covers the changed minutes and seconds as well.
    if (before.hours != now.hours)
        left = 18;
    else if (before.minutes != now.minutes)
        left = 48;
    else if (before.seconds != now.seconds)
        left = 82;
    else
        return RECT{0, 0, 0, 0};
    return RECT{left, 38, 110, 78};
}

QString RecordingCaption(const QString& recordingText, const ClockGroups& clock)
{
    // The four-argument arg fills all places in one pass, so a percent sign with a digit inside
    // the recording text is not taken for a place.
    return QStringLiteral("%1 %2:%3:%4").arg(recordingText, clock.hours, clock.minutes, clock.seconds);
}

QString StatusText(const StatusValues& v)
{
    QString effect;
    if (v.effect == 1)
        effect = text(u"Camviewer3", u"BlackandWhite", u"Black and White");
    else if (v.effect == 2)
        effect = text(u"Camviewer3", u"Negative", u"Negative");
    else
        effect = text(u"Camviewer3", u"Color", u"Color");
    // The order is the panel's line order. When not recording, the last entry is empty but still
    // counts as a line, so the text always has nine.
    const QString lines[] = {
        effect,
        autoManual(v.exposureAuto),
        onOff(v.frozen),
        onOff(v.imageEnhance),
        onOff(v.networkSharing),
        QString::asprintf("%d", v.rotationIndex * 90) + QChar(0x00B0),
        autoManual(v.whiteBalanceAuto),
        QString::asprintf("%1.2f", v.zoomRatio),
        v.recording ? text(u"StatusPanel", u"itemRecording", u"Recording") : QString(),
    };
    QString out;
    for (size_t i = 0; i < std::size(lines); ++i) {
        if (i > 0)
            out += QStringLiteral(" \n");
        out += lines[i];
    }
    return out;
}

BorderHitResult HitTestBorder(const RECT& w, POINT p, bool textBoxOpen)
{
    if (textBoxOpen)
        return {BorderHit::Nowhere, 0};
    constexpr int kCorner = 10;
    // The corners come first and the caption takes whatever is left. Three corners share the same
    // hit and differ only in the recorded number.
    if (inside(RECT{w.left, w.top, w.left + kCorner, w.top + kCorner}, p))
        return {BorderHit::Nowhere, 13};
    if (inside(RECT{w.left, w.bottom - kCorner, w.left + kCorner, w.bottom}, p))
        return {BorderHit::Nowhere, 16};
    if (inside(RECT{w.right - kCorner, w.top, w.right, w.top + kCorner}, p))
        return {BorderHit::Nowhere, 14};
    if (inside(RECT{w.right - kCorner, w.bottom - kCorner, w.right, w.bottom}, p))
        return {BorderHit::BottomRight, 17};
    // The left 13, top 21 and bottom 64 are also the margins ResizeFromCorner puts around the view
    // (85 is 21 + 64), so a layout change must touch both.
    if (inside(RECT{w.left + 13, w.top + 21, w.right - 21, w.bottom - 64}, p))
        return {BorderHit::Client, 2};
    return {BorderHit::Caption, 3};
}

std::optional<CornerResize> ResizeFromCorner(const RECT& view, POINT pointer, SIZE workArea)
{
    // Only the pointer's x sets the size; its y is ignored. A width of 640 gives a 640 x 480 view
    // in a 666 x 565 dialog, whose top left corner stays in place.
    const int width = int(pointer.x - view.left);
    const int height = 3 * width / 4;
    // A view width of 480 is the smallest accepted, since 480 + 26 is 506. A dialog exactly as
    // large as the work area is already refused.
    if (width + 26 < kMinimumDialogWidth || width + 26 >= workArea.cx || height + 85 >= workArea.cy)
        return std::nullopt;
    CornerResize r;
    r.dialog = RECT{view.left - 13, view.top - 21, view.left - 13 + width + 26, view.top - 21 + height + 85};
    r.view = SIZE{width, height};
    r.buttonOffset = int(pointer.x - view.right);
    return r;
}

bool IsCameraNotice(std::string_view path)
{
    // Upper case on both sides makes the match independent of the path's case, as the ids below
    // are printed with capital hex digits. The pen receiver test runs first and wins over a camera
    // match.
    const QString upper = QString::fromUtf8(path.data(), qsizetype(path.size())).toUpper();
    if (upper.contains(QStringLiteral("FF06")) || upper.contains(QStringLiteral("0006")))
        return false;
    const uint16_t products[] = {usb::kChannelCameraProductIds[0], usb::kChannelCameraProductIds[1],
        usb::kUvcKind1ProductId, usb::kUvcKind2ProductId};
    for (uint16_t product : products)
        if (upper.contains(QString::asprintf("VID_%04X&PID_%04X", usb::kMakerVendorId, product)))
            return true;
    return false;
}

QString HelpFolderFor(uint64_t language)
{
    for (const SkinCode& entry : kHelpFolders)
        if (entry.language == language)
            return QString::fromUtf16(entry.code);
    return QStringLiteral("ENG");
}

// Only the folder varies with the language; the path is put together without checking that the
// page exists.
std::filesystem::path HelpPage(const std::filesystem::path& installFolder, uint64_t language)
{
    return installFolder / "Help" / HelpFolderFor(language).toStdU16String() / "!Zel17.htm";
}

QRect LetterboxRect(QSize target, QSize source)
{
    // Without this, a source of zero width would divide by zero; the caller gets an empty
    // rectangle instead.
    if (source.width() <= 0 || source.height() <= 0 || target.isEmpty())
        return {};
    // A 1920 x 1080 source in a 640 x 480 target gives height 360 and top 60. A 1000 x 1000 source
    // gives height 640 and top -80, so it extends equally past the top and bottom.
    const int height = int(double(target.width()) * source.height() / source.width());
    const int top = int((target.height() - height) * 0.5);
    return QRect(0, top, target.width(), height);
}

} // namespace viewer
