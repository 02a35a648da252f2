// The kind of program in front, by the rules in their order, over the simulated foreground.
#include "whiteboard/response/receiver/ForegroundAppKind.h"

#include <gtest/gtest.h>

namespace {

// One window in front and the kind expected for it. A window may satisfy several rules at once,
// and then the number pins their order: the title "boardapp in PowerPoint" holds the whiteboard's
// word as well, yet must give 3 and not 1.
struct KindCase {
    const char* name;
    std::u16string className;
    std::u16string title;
    std::u16string ownerClassName;
    int kind;
};

class ForegroundAppKindTest : public ::testing::TestWithParam<KindCase> { };

TEST_P(ForegroundAppKindTest, TheFirstRuleThatMatchesDecides)
{
    const KindCase& c = GetParam();
    auto source = std::make_shared<SimulatedForegroundWindow>();
    SetForegroundWindowSource(source);
    ForegroundWindowInfo window;
    window.className = c.className;
    window.title = c.title;
    window.ownerClassName = c.ownerClassName;
    // The window is complete before it is set; the call below reads it back through the installed
    // source.
    source->Set(window);
    EXPECT_EQ(GetForegroundAppKind(u"QuorNoteMainFrame"), c.kind);
    // The source outlives a single test, so it is taken out again, or a later test would start
    // with this window in front.
    SetForegroundWindowSource(nullptr);
}

// The names become part of the test names, so googletest needs them unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Windows, ForegroundAppKindTest,
    ::testing::Values(KindCase{"MainFrame", u"QuorNoteMainFrame", u"Project 1", u"", 1},
        KindCase{"MainFrameInOtherCase", u"QUORNOTEMAINFRAME", u"", u"", 1},
        KindCase{"OwnedByTheMenuPanel", u"Dialog", u"Pen", u"cmenudialog", 1},
        KindCase{"SlideShow", u"Other", u"Lesson.ppt - PowerPoint Slide Show", u"", 3},
        KindCase{"SlideShowBeforeTheWhiteboardWord", u"Other", u"boardapp in PowerPoint", u"", 3},
        KindCase{"MediaPlayer", u"Other", u"Windows Media Player", u"", 4},
        KindCase{"WhiteboardTitle", u"Other", u"About boardapp", u"", 1},
        KindCase{"TitleRulesKeepTheirCase", u"Other", u"About BOARDAPP", u"", 0},
        KindCase{"SecondWhiteboard", u"Other", u"Quor+2 Board", u"", 2},
        KindCase{"DeviceManagement", u"Other", u"Device Management - Pens", u"", 5},
        KindCase{"ExactlyDialog", u"Other", u"Dialog", u"", 5},
        KindCase{"OnlyContainsDialog", u"Other", u"Open Dialog", u"", 0},
        KindCase{"AnythingElse", u"Other", u"Notes", u"", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ForegroundAppKind, NothingInFrontOrNoMainFrameClass)
{
    EXPECT_EQ(ForegroundAppKindOf(std::nullopt, u"QuorNoteMainFrame"), 0);
    ForegroundWindowInfo unnamed;
    EXPECT_EQ(ForegroundAppKindOf(unnamed, u""), 0) << "an empty class matches no main frame";
    ForegroundWindowInfo longClass;
    // The two classes differ only in length, 256 characters against 255, so a match shows that the
    // comparison ignores what follows character 255.
    longClass.className = std::u16string(255, u'a') + u"b";
    EXPECT_EQ(ForegroundAppKindOf(longClass, std::u16string(255, u'a')), 1) << "the first 255 characters";
}

} // namespace
