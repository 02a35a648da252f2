// The viewer's plain rules: skin codes, the language table, the refresh gate, the held-button
// repeat, the recording clock and the status text.
#include "viewer/ViewerRules.h"

#include "viewer/CameraStart.h"

#include <gtest/gtest.h>

namespace viewer {
namespace {

TEST(ViewerRulesTest, AStartedCameraKeepsOnlyTheModeButtonsItsModelServes)
{
    // 0x200000 brings the first button and 0x800000 the other two; 0xA00000 is both bits together.
    // Model 0x79 then still loses the third button, so the answer depends on the model as well as
    // on the feature bits.
    const struct {
        DWORD features;
        int model;
        ServedButtons served;
    } cases[] = {
        {0, 0x68, {false, false, false}},
        {0x200000, 0x68, {true, false, false}},
        {0x800000, 0x68, {false, true, true}},
        {0xA00000, 0x79, {true, true, false}}, // the model without near and far modes
        {0x1000 | 0x100000, 0x79, {false, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ButtonsTheModelServes(c.features, c.model), c.served)
            << std::hex << c.features << " " << c.model;
}

TEST(ViewerRulesTest, SkinCodeComesFromTheLanguageIdAndElseIsEnglishUs)
{
    // The whole id is looked up, not just its primary language: 2055 shares that part with 1031
    // and still gets the default. 0x100000407 would turn into 1031 if it were cut to 32 bits, so
    // the range must be checked before any narrowing.
    const struct {
        uint64_t language;
        const char* code;
    } cases[] = {
        {1031, "ger"}, // German
        {3082, "spa"}, // Spanish, modern sort
        {2058, "mespa"}, // a variant with a code of its own
        {2057, "enUK"}, {3081, "en"}, {1033, "enUS"}, // English (US) is not in the table: the default
        {2055, "enUS"}, // a variant of German without a code
        {0xFFFF, "enUS"}, // not set
        {0x100000407, "enUS"}, // above 32 bits, even with German in the low half
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkinCodeForLanguage(c.language), QString::fromLatin1(c.code)) << c.language;
}

TEST(ViewerRulesTest, LanguageTableHasItsRowsAndTheFirstRowWins)
{
    const LanguageTable& table = ViewerLanguageTable();
    // Ties the table to its constant, so a row added or removed without changing the constant
    // fails here.
    EXPECT_EQ(table.Rows().size(), size_t(kViewerLanguageRows));
    const struct {
        WORD language;
        const char16_t* file;
    } cases[] = {
        {1033, u"Language\\ZOdovedo_en.ini"}, {2052, u"Language\\ZOdovedo_sc.ini"},
        {3081, u"Language\\ZOdovedo_enothers.ini"}, {5132, u"Language\\ZOdovedo_fre.ini"},
        {20490, u"Language\\ZOdovedo_mespa.ini"}, {1055, u"Language\\ZOdovedo_tur.ini"},
        {1234, u"Language\\ZOdovedo_en.ini"}, // no row: row 0
    };
    // The string view makes this a comparison of the texts and not of pointers. An id without a
    // row still gets a file name, the same one as 1033.
    for (const auto& c : cases)
        EXPECT_EQ(table.FileFor(c.language), std::u16string_view(c.file)) << c.language;
}

TEST(ViewerRulesTest, RefreshWorksEvery300MsOnTicksTakenModulo65536)
{
    // One gate serves the whole table, so each row depends on those before it. A refused run must
    // not move the mark: 1300 passes because it is 300 ms after 1000, although 1299 was refused
    // just before.
    RefreshGate gate;
    const struct {
        DWORD now;
        bool works;
    } runs[] = {
        {1000, true}, {1050, false}, {1299, false}, {1300, true}, {65500, true},
        {65536 + 100, false}, // 136 ms later across the 16-bit wrap
        {65536 + 300, true}, // 336 ms later
        {0xFFFFFFF0u, true}, {0x00000200u, true}, // the 32-bit tick count wrapped: 528 ms later
    };
    for (const auto& run : runs)
        EXPECT_EQ(gate.Pass(run.now), run.works) << run.now;
}

TEST(ViewerRulesTest, HeldButtonRepeatsOncePerRunAfterHalfASecond)
{
    // Held for 2 s with a working run every 300 ms: the runs after the first 500 ms repeat.
    HeldButtonRepeat repeat;
    int steps = 0;
    // The runs fall at 0, 300 and so on up to 1800 ms. The one at 0 starts the wait, 300 is too
    // early, and the five from 600 on each give a step without waiting another half second.
    for (DWORD t = 0; t <= 2000; t += 300)
        steps += repeat.Step(true, 10000 + t) ? 1 : 0;
    EXPECT_EQ(steps, 5); // at 600, 900, 1200, 1500 and 1800 ms
    // The release forgets the old press. The next one counts from 12700, so the limit is 13200,
    // and the step needs strictly more than that.
    EXPECT_FALSE(repeat.Step(false, 12400));
    EXPECT_FALSE(repeat.Step(true, 12700)) << "a new press waits again";
    EXPECT_FALSE(repeat.Step(true, 13200)) << "500 ms is not more than 500 ms";
    EXPECT_TRUE(repeat.Step(true, 13201));
}

TEST(ViewerRulesTest, RecordingClockPadsItsGroupsAndCountsDownToALimit)
{
    // A limit of 0 means that the clock counts up. With a limit it shows what is left, held at
    // zero: 700 s of 600 gives 00:00:00 and not a negative time. 3725 is 3600 + 2 x 60 + 5, shown
    // as 01:02:05.
    const struct {
        int elapsed;
        int limit;
        const char* shown;
    } cases[] = {
        {0, 0, "00:00:00"},
        {9, 0, "00:00:09"},
        {10, 0, "00:00:10"},
        {3725, 0, "01:02:05"},
        {36000, 0, "10:00:00"},
        {0, 600, "00:10:00"},
        {1, 600, "00:09:59"},
        {600, 600, "00:00:00"},
        {700, 600, "00:00:00"},
    };
    for (const auto& c : cases) {
        const ClockGroups g = FormatClock(ShownSeconds(c.elapsed, c.limit));
        EXPECT_EQ(g.hours + ':' + g.minutes + ':' + g.seconds, QString::fromLatin1(c.shown)) << c.elapsed;
    }
    EXPECT_EQ(RecordingCaption(QStringLiteral("Recording"), FormatClock(3725)),
        QStringLiteral("Recording 01:02:05"));
}

TEST(ViewerRulesTest, ClockRepaintsFromTheLeftmostChangedGroup)
{
    // The area runs from the leftmost changed group to the fixed right edge at 110, so just its
    // left side moves: 82 for seconds, 48 for minutes, 18 for hours. From 59 to 60 the clock goes
    // from 00:00:59 to 00:01:00, so minutes and seconds are repainted. Equal times give an empty
    // rectangle.
    const struct {
        int before;
        int now;
        RECT area;
    } cases[] = {
        {5, 6, RECT{82, 38, 110, 78}},
        {59, 60, RECT{48, 38, 110, 78}},
        {3599, 3600, RECT{18, 38, 110, 78}},
        {7, 7, RECT{0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const RECT r = ClockRepaintRect(FormatClock(c.before), FormatClock(c.now));
        EXPECT_EQ(r.left, c.area.left) << c.now;
        EXPECT_EQ(r.top, c.area.top) << c.now;
        EXPECT_EQ(r.right, c.area.right) << c.now;
        EXPECT_EQ(r.bottom, c.area.bottom) << c.now;
    }
}

TEST(ViewerRulesTest, StatusTextHasNineLinesInTheirOrder)
{
    StatusValues v;
    v.effect = 1;
    v.exposureAuto = true;
    v.frozen = false;
    v.imageEnhance = true;
    v.networkSharing = false;
    // The index counts quarter turns: 3 x 90 gives the 270 in the expected text.
    v.rotationIndex = 3;
    v.whiteBalanceAuto = false;
    v.zoomRatio = 1.5;
    v.recording = true;
    // The lines follow a fixed order: effect, exposure, frozen, enhancement, sharing, rotation,
    // white balance, zoom and recording. Each but the last ends in a space and a line break, and
    // the zoom has two decimals.
    EXPECT_EQ(StatusText(v),
        QStringLiteral("Black and White \nAuto \nOff \nOn \nOff \n270") + QChar(0x00B0)
            + QStringLiteral(" \nManual \n1.50 \nRecording"));
    v.effect = 2;
    v.recording = false;
    v.rotationIndex = 0;
    const QString text = StatusText(v);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Negative \n")));
    // The break after the zoom stays when nothing is recorded, so the text keeps its nine lines.
    EXPECT_TRUE(text.endsWith(QStringLiteral(" \n1.50 \n"))) << "no recording: an empty last line";
    v.effect = 0;
    EXPECT_TRUE(StatusText(v).startsWith(QStringLiteral("Color \n")));
}

TEST(ViewerRulesTest, DesktopGrabKeepsItsAspectCentredOnBlack)
{
    // The width is the tighter side: 1280 to 1024 is a factor of 0.8, which makes 800 into 640.
    // The 128 rows left over are split into 64 above and 64 below.
    EXPECT_EQ(LetterboxRect(QSize(1024, 768), QSize(1280, 800)), QRect(0, 64, 1024, 640));
    EXPECT_EQ(LetterboxRect(QSize(1024, 768), QSize(1024, 768)), QRect(0, 0, 1024, 768));
    // An empty desktop has no aspect to keep and gives a null rectangle.
    EXPECT_EQ(LetterboxRect(QSize(640, 480), QSize(0, 0)), QRect());
}

} // namespace
} // namespace viewer

namespace viewer {
namespace {

TEST(MainDialogRulesTest, BorderHitTestFindsCornersPictureAndBorder)
{
    // The picture begins 13 to the right and 21 below the window's corner, which puts its first
    // pixel at 113, 71.
    const RECT w{100, 50, 766, 615}; // 666 x 565
    // Of the four corners just the bottom right one can be dragged to resize; the others answer
    // Nowhere but keep separate recorded codes. An open text box turns a point that would drag the
    // window into Nowhere with code 0.
    const struct {
        POINT p;
        bool textBox;
        BorderHit hit;
        int recorded;
    } cases[] = {
        {{105, 55}, false, BorderHit::Nowhere, 13}, // top-left
        {{105, 610}, false, BorderHit::Nowhere, 16}, // bottom-left
        {{760, 55}, false, BorderHit::Nowhere, 14}, // top-right
        {{760, 610}, false, BorderHit::BottomRight, 17},
        {{400, 300}, false, BorderHit::Client, 2}, // the picture
        {{113, 71}, false, BorderHit::Client, 2}, // its first pixel
        {{400, 60}, false, BorderHit::Caption, 3}, // the top border
        {{400, 580}, false, BorderHit::Caption, 3}, // the bottom strip
        {{400, 60}, true, BorderHit::Nowhere, 0}, // a text box is open: nothing drags
    };
    for (const auto& c : cases) {
        const BorderHitResult r = HitTestBorder(w, c.p, c.textBox);
        EXPECT_EQ(r.hit, c.hit) << c.p.x << "," << c.p.y;
        EXPECT_EQ(r.recorded, c.recorded) << c.p.x << "," << c.p.y;
    }
}

TEST(MainDialogRulesTest, CornerResizeKeepsFourToThreeAndItsBounds)
{
    // The dialog is 26 wider and 85 higher than its picture, 666 x 565 around 640 x 480, and the
    // size checks below rest on these two sums.
    const RECT view{113, 71, 753, 551}; // 640 x 480 at (13, 21) of a dialog at (100, 50)
    const SIZE work{1280, 760};
    // The width is the pointer's x less the view's left edge, 913 - 113 = 800, and the height
    // follows as three quarters of it, 600. The pointer's y does not count: 700 would have given
    // 629.
    const auto bigger = ResizeFromCorner(view, POINT{913, 700}, work);
    ASSERT_TRUE(bigger);
    EXPECT_EQ(bigger->view.cx, 800);
    EXPECT_EQ(bigger->view.cy, 600);
    EXPECT_EQ(bigger->dialog.left, 100);
    EXPECT_EQ(bigger->dialog.top, 50);
    EXPECT_EQ(bigger->dialog.right - bigger->dialog.left, 826);
    EXPECT_EQ(bigger->dialog.bottom - bigger->dialog.top, 685);
    // The picture grew from 640 to 800, and the offset is that difference.
    EXPECT_EQ(bigger->buttonOffset, 160);
    const auto odd = ResizeFromCorner(view, POINT{113 + 501, 400}, work);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->view.cy, 375) << "3 x 501 / 4, rounded down";
    // The smallest accepted width is 480 for the picture, 506 for the dialog; one pixel less gives
    // no result at all instead of a size held at the bound.
    EXPECT_FALSE(ResizeFromCorner(view, POINT{113 + 479, 400}, work)) << "the dialog would be 505 wide";
    EXPECT_TRUE(ResizeFromCorner(view, POINT{113 + 480, 400}, work)) << "506 wide";
    EXPECT_FALSE(ResizeFromCorner(view, POINT{113 + 1254, 400}, work)) << "as wide as the work area";
    // 900 wide makes 675 high, and with the 85 of the border exactly 760. Reaching the work area's
    // height already counts as too high.
    EXPECT_FALSE(ResizeFromCorner(view, POINT{113 + 900, 400}, work)) << "too high for the work area";
}

TEST(LiveViewRulesTest, OnlyTheMakersCamerasAreFollowed)
{
    // A notice has to pass on several parts at once: the maker's id, a known product id, the
    // video4linux class and no receiver's mark at the end. The letter case of the path does not
    // matter.
    const struct {
        const char* path;
        bool camera;
    } cases[] = {
        {"USB#VID_2C3A&PID_0101#video4linux#video0", true},
        {"usb#vid_2c3a&pid_0202#video4linux#video2", true}, // upper-cased first
        {"USB#VID_2C3A&PID_0201#video4linux#video1", true},
        {"USB#VID_2C3A&PID_0102#video4linux#video0#FF06", false}, // the receiver's mark
        {"USB#VID_2C3A&PID_0101#hidraw#0006", false},
        {"USB#VID_2C3A&PID_0301#video4linux#video0", false}, // another product
        {"USB#VID_046D&PID_0101#video4linux#video0", false}, // another maker
        {"USB#NONE#video4linux#video0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCameraNotice(c.path), c.camera) << c.path;
}

TEST(MainDialogRulesTest, HelpPageLiesInTheLanguagesHelpFolder)
{
    // The help folders are coarser than the skin codes: 2058 has a skin code of its own but shares
    // the SPA folder with 3082. An id above 32 bits falls back to ENG even though its low half is
    // that of German.
    const struct {
        uint64_t language;
        const char* folder;
    } cases[] = {{1031, "GER"}, {2058, "SPA"}, {3082, "SPA"}, {1043, "DUT"}, {1033, "ENG"}, {0xFFFF, "ENG"},
        {0x100000407, "ENG"}};
    for (const auto& c : cases)
        EXPECT_EQ(HelpPage("/opt/suite", c.language),
            std::filesystem::path("/opt/suite/Help") / c.folder / "!Zel17.htm")
            << c.language;
}

} // namespace
} // namespace viewer
