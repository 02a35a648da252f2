/*
 * Checks the recording and capture rules against a table of program states. Each row pairs one
 * State with its expected answers, and the loop puts it through all five rules, asking the two
 * that take a flag once with each value. EXPECT lets the later checks run after a failure, and
 * SCOPED_TRACE names the row that failed.
 */
#include "whiteboard/camera/recordcore/RecordPanelRules.h"

#include <gtest/gtest.h>

namespace {

using recordrules::State;

// The defaults, two windows with a current page and view, let page recording start and captures
// run, so a row spells out only what differs. Being positional, a changed view needs every
// argument before it.
State Make(bool main, bool camera, bool screen, bool desktop = false, int frames = 2, bool page = true,
    bool view = true)
{
    State s;
    s.mainWindow = main;
    s.cameraRecording = camera;
    s.screenRecording = screen;
    s.desktopMode = desktop;
    s.mainFrames = frames;
    s.currentPage = page;
    s.currentView = view;
    return s;
}

TEST(RecordPanelRules, EachPanelsControlsFollowTheProgramsState)
{
    struct Case {
        const char* name;
        State state;
        bool cameraShortcut;
        // The two differ only while the camera alone records, when the box keeps its earlier
        // state; in the other rows both are equal.
        bool screenShortcutWasOn, screenShortcutWasOff; // after a tick from either state
        bool pageRecord;
        // pageStart stays true in desktop mode and without a main window, because
        // ScreenRecordCanStart reads neither; pageRecord is the column that turns false there.
        bool screenStart, pageStart;
        bool capture;
    } cases[] = {
        {"idle with a main window", Make(true, false, false), true, true, true, true, true, true, true},
        {"no main window", Make(false, false, false), false, false, false, false, true, true, false},
        {"camera recording: the screen box keeps its state", Make(true, true, false), false, true, false,
            true, true, true, true},
        {"screen recording", Make(true, false, true), true, false, false, true, false, false, true},
        {"desktop mode allows only the screen", Make(true, false, false, true), true, true, true, false, true,
            true, true},
        {"one document window: no page recording", Make(true, false, false, false, 1), true, true, true, true,
            true, false, true},
        {"no current page", Make(true, false, false, false, 2, false), true, true, true, true, true, false,
            true},
        {"no current view: no capture", Make(true, false, false, false, 2, true, false), true, true, true,
            true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordrules::CameraShortcutEnabled(c.state), c.cameraShortcut);
        EXPECT_EQ(recordrules::ScreenShortcutEnabled(c.state, true), c.screenShortcutWasOn);
        EXPECT_EQ(recordrules::ScreenShortcutEnabled(c.state, false), c.screenShortcutWasOff);
        EXPECT_EQ(recordrules::PageRecordAllowed(c.state), c.pageRecord);
        EXPECT_EQ(recordrules::ScreenRecordCanStart(c.state, false), c.screenStart);
        EXPECT_EQ(recordrules::ScreenRecordCanStart(c.state, true), c.pageStart);
        EXPECT_EQ(recordrules::CaptureCanRun(c.state), c.capture);
    }
}

} // namespace
