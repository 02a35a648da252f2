// A student pen's panel and cursor offscreen, over the install image's pictures, with a host
// that records what the panel asks of the program.
#include "platform/testing/PumpEvents.h"
#include "whiteboard/response/pens/CMultiInputPanel.h"
#include "whiteboard/response/pens/CStudentCursor.h"
#include "whiteboard/response/vote/PenRecord.h"

#include <QImage>
#include <QWidget>
#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

// The tests click a real panel through window messages and hit tests, then check the outcome in
// the panel's state, its buttons, the linked cursor and this host's log. The host writes each
// request down as a line of text in call order, so one comparison checks both what was asked and
// in which order. The cursor is attached to the panel, so a tool click on the panel shows up as a
// changed cursor kind. The log builds up over a test, and tests that clicked earlier clear it
// before checking a new step.
class RecordingPanelHost : public MultiInputPanelHost {
public:
    void EndStudentStroke(int number) override { events.push_back("end stroke " + std::to_string(number)); }
    void SetStudentMouseSpeed(int pen, int level) override
    {
        events.push_back("speed " + std::to_string(pen) + " level " + std::to_string(level));
    }
    bool GiveBack(int pen) override
    {
        events.push_back("give back " + std::to_string(pen));
        return true;
    }
    void PanelBound(CMultiInputPanel&) override { events.push_back("bound"); }
    void PanelReleased(CMultiInputPanel&, CMainFrame*, int pane, int pen) override
    {
        events.push_back("released pane " + std::to_string(pane) + " pen " + std::to_string(pen));
    }
    // Every pen number gets the same record, so a test changes what the panel reads by editing
    // this one object.
    const PenRecord* RecordOf(int) override { return &record; }

    PenRecord record;
    std::vector<std::string> events;
};

class StudentPanelTest : public testing::Test {
protected:
    static void SetUpTestSuite() { CStudentCursor::RegisterShapeBitmaps(BOARDAPP_IMAGE_DIR); }
    void SetUp() override
    {
        // A failed ASSERT here makes googletest skip the test body, so no test runs on a panel
        // without a window.
        ASSERT_TRUE(panel.CreatePanel(nullptr));
        ASSERT_TRUE(cursor.Create(&panel));
        panel.SetCursor(&cursor);
        // Pen 12 on panel 2: the numbers differ so that the log shows which one a call passed.
        panel.m_state.penId = 12;
        panel.ShowWindow(SW_SHOWNA);
    }
    // The message goes to the panel and not to the button, so it arrives even when the button is
    // hidden or disabled. SendMessage returns after handling, so results can be checked at once.
    void Click(UINT id) { panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 1); }
    // IsWindowVisible also needs the parent to be visible, which is why SetUp shows the panel.
    bool Shown(UINT id) { return panel.Button(id).IsWindowVisible(); }
    bool Checked(UINT id) { return panel.Button(id).m_bChecked != 0; }
    std::vector<bool> ColoursChecked()
    {
        return {Checked(CMultiInputPanel::IDC_COLOUR_0), Checked(CMultiInputPanel::IDC_COLOUR_1),
            Checked(CMultiInputPanel::IDC_COLOUR_2), Checked(CMultiInputPanel::IDC_COLOUR_3)};
    }
    // The pixel of the status box in the panel's picture.
    QRgb StatusPixel()
    {
        panel.ShowWindow(SW_SHOWNA);
        QCoreApplication::processEvents();
        return panel.GetWidget()->grab().toImage().pixel(17, 30);
    }

    // Members are destroyed in reverse order: the cursor goes before the panel it was created on,
    // and the panel before the host it was given.
    RecordingPanelHost host;
    CMultiInputPanel panel{2, host, BOARDAPP_IMAGE_DIR};
    CStudentCursor cursor{2, BOARDAPP_IMAGE_DIR};
};

TEST_F(StudentPanelTest, TheStatusBoxShowsWhetherThePenIsHeardLostOrSilent)
{
    const RECT r = panel.GetWindowRect();
    EXPECT_EQ(r.right - r.left, 365) << "the background's size";
    struct Case {
        BYTE link;
        int alive;
        QRgb colour;
    };
    for (const Case c : {Case{0, 1, 0xFF33C201}, Case{2, 1, 0xFF000000}, Case{1, 0, 0xFFF3F3F3}}) {
        host.record.link = c.link;
        host.record.alive = c.alive;
        EXPECT_EQ(CMultiInputPanel::StatusColour(&host.record, 2), c.colour) << int(c.link) << c.alive;
        EXPECT_EQ(StatusPixel(), c.colour) << int(c.link) << c.alive;
        // The next case edits the record without telling the panel, so a repaint is requested
        // here.
        panel.Invalidate();
    }
}

TEST_F(StudentPanelTest, ColourPagesKeepTheChosenColourAndTheArrowsStopAtTheEnds)
{
    EXPECT_FALSE(panel.Button(CMultiInputPanel::IDC_PAGE_UP).IsWindowEnabled());
    Click(CMultiInputPanel::IDC_PAGE_DOWN);
    Click(CMultiInputPanel::IDC_COLOUR_2);
    // Each page holds four colours: page 1, button 2 gives 1 * 4 + 2 = 6.
    EXPECT_EQ(panel.m_state.colourIndex, 6) << "lime";
    EXPECT_EQ(panel.m_state.toolKind, StudentPanelState::kPen);
    EXPECT_EQ(cursor.Kind(), CStudentCursor::kPen);
    Click(CMultiInputPanel::IDC_PAGE_DOWN);
    // Page 2 starts at index 8, so chosen colour 6 has no button on it.
    EXPECT_THAT(ColoursChecked(), ElementsAre(false, false, false, false));
    EXPECT_FALSE(panel.Button(CMultiInputPanel::IDC_PAGE_DOWN).IsWindowEnabled());
    // The button is disabled but the message still arrives, so the handler itself has to keep the
    // page at 2.
    Click(CMultiInputPanel::IDC_PAGE_DOWN);
    EXPECT_EQ(panel.m_state.colourPage, 2);
    Click(CMultiInputPanel::IDC_PAGE_UP);
    EXPECT_THAT(ColoursChecked(), ElementsAre(false, false, true, false));
    EXPECT_TRUE(panel.Button(CMultiInputPanel::IDC_PAGE_UP).IsWindowEnabled());
    EXPECT_EQ(panel.m_state.colourIndex, 6);
    // Every tool choice first ends the student's stroke.
    EXPECT_THAT(host.events, ElementsAre("end stroke 2"));
}

TEST_F(StudentPanelTest, TheEraserAndItsSizesChooseTheCursorAndSelectHidesEverySize)
{
    // The size is picked before the eraser, so the large cursor proves that the size was
    // remembered.
    Click(CMultiInputPanel::IDC_ERASER_B);
    Click(CMultiInputPanel::IDC_ERASER);
    EXPECT_EQ(cursor.Kind(), CStudentCursor::kLargeEraser);
    EXPECT_TRUE(panel.m_state.eraserPressed);
    EXPECT_TRUE(Shown(CMultiInputPanel::IDC_ERASER_A));
    EXPECT_FALSE(Shown(CMultiInputPanel::IDC_LINE_A));
    Click(CMultiInputPanel::IDC_ERASER_A);
    EXPECT_EQ(cursor.Kind(), CStudentCursor::kSmallEraser);
    EXPECT_EQ(panel.m_state.eraserSize, 0);
    Click(CMultiInputPanel::IDC_SELECT);
    EXPECT_EQ(cursor.Kind(), CStudentCursor::kSelect);
    EXPECT_TRUE(panel.m_state.selectPressed);
    EXPECT_FALSE(panel.m_state.eraserPressed);
    for (const UINT id : {CMultiInputPanel::IDC_LINE_A, CMultiInputPanel::IDC_LINE_B,
             CMultiInputPanel::IDC_ERASER_A, CMultiInputPanel::IDC_ERASER_B})
        EXPECT_FALSE(Shown(id)) << id;

    // The strip hides the ten tool buttons; the full panel brings the tool's back.
    Click(CMultiInputPanel::IDC_ERASER);
    Click(CMultiInputPanel::IDC_MORE);
    EXPECT_EQ(panel.m_state.full, 0);
    EXPECT_LT(panel.GetWindowRect().right - panel.GetWindowRect().left, 100);
    for (const UINT id : {CMultiInputPanel::IDC_SELECT, CMultiInputPanel::IDC_COLOUR_0,
             CMultiInputPanel::IDC_ERASER, CMultiInputPanel::IDC_ERASER_A})
        EXPECT_FALSE(Shown(id)) << id;
    // The same button toggles back. The eraser is still the tool, so its two sizes return with it.
    Click(CMultiInputPanel::IDC_MORE);
    EXPECT_EQ(panel.GetWindowRect().right - panel.GetWindowRect().left, 365);
    for (const UINT id : {CMultiInputPanel::IDC_SELECT, CMultiInputPanel::IDC_COLOUR_0,
             CMultiInputPanel::IDC_ERASER, CMultiInputPanel::IDC_ERASER_A, CMultiInputPanel::IDC_ERASER_B})
        EXPECT_TRUE(Shown(id)) << id;
}

TEST_F(StudentPanelTest, TheSpeedButtonShowsTheReportedSpeedAndAsksForTheNextLevel)
{
    struct Case {
        int raw;
        UINT shown;
        int asked;
    };
    // The request is the level after the shown one, wrapping at the end: 10 shows B and asks for
    // 3, 14 shows C and asks for 1.
    for (const Case c : {Case{10, CMultiInputPanel::IDC_SPEED_B, 3},
             Case{14, CMultiInputPanel::IDC_SPEED_C, 1}, Case{3, CMultiInputPanel::IDC_SPEED_A, 2}}) {
        host.events.clear();
        panel.m_state.rawSpeed = int8_t(c.raw);
        // Writing rawSpeed alone does not switch the buttons; ShowSpeed does that from the stored
        // value.
        panel.ShowSpeed();
        for (const UINT id :
            {CMultiInputPanel::IDC_SPEED_A, CMultiInputPanel::IDC_SPEED_B, CMultiInputPanel::IDC_SPEED_C})
            EXPECT_EQ(Shown(id), id == c.shown) << c.raw << " " << id;
        Click(c.shown);
        EXPECT_THAT(host.events, ElementsAre("speed 12 level " + std::to_string(c.asked)));
    }
}

TEST_F(StudentPanelTest, ThePensPressesRunTheButtonItWasPressedOnAndCloseGivesThePenBack)
{
    panel.MoveWindow(100, 50, 365, 34);
    panel.ShowWindow(SW_SHOWNA);
    // HitTest takes screen points: this is (324, 60), 224 right and 10 down from the panel's
    // corner, on the eraser button.
    const POINT eraser{100 + 219 + 5, 50 + 10};
    EXPECT_TRUE(panel.HitTest(false, eraser));
    EXPECT_FALSE(panel.m_state.eraserPressed) << "the press only marks the button";
    // The first argument is true for a release, and it is the release that runs the marked button.
    EXPECT_TRUE(panel.HitTest(true, eraser));
    EXPECT_TRUE(panel.m_state.eraserPressed);
    EXPECT_FALSE(panel.HitTest(false, POINT{90, 60})) << "beside the panel";
    panel.ShowWindow(SW_HIDE);
    EXPECT_FALSE(panel.HitTest(false, eraser)) << "a hidden panel takes nothing";

    host.events.clear();
    // The frame is a made-up address, so nothing on this path may dereference it.
    panel.SetTarget(0, reinterpret_cast<CMainFrame*>(0x10));
    Click(CMultiInputPanel::IDC_CLOSE);
    // The release still reports pane 0 and pen 12, although the pane reads -1 once the close is
    // done.
    EXPECT_THAT(host.events, ElementsAre("bound", "give back 12", "end stroke 2", "released pane 0 pen 12"));
    EXPECT_EQ(panel.m_state.frame, nullptr);
    EXPECT_EQ(panel.m_state.paneIndex, -1);
    // A free panel's close does nothing.
    host.events.clear();
    panel.m_state.penId = -1;
    Click(CMultiInputPanel::IDC_CLOSE);
    EXPECT_TRUE(host.events.empty());
}

TEST_F(StudentPanelTest, TheCursorIsCutFromItsKindsBitmapAndLetsTheMousePass)
{
    EXPECT_TRUE(cursor.GetExStyle() & WS_EX_TRANSPARENT);
    EXPECT_TRUE(cursor.GetWidget()->windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_DOUBLE_EQ(cursor.GetWindowOpacity(), 1.0);
    // The inside point must lie on the drawn shape, the outside point on a part cut away.
    struct Case {
        int kind;
        QPoint inside, outside;
    };
    // The pen's point at its bottom-left corner, the erasers' rings around an empty middle.
    for (const Case c : {Case{0, {6, 3}, {20, 2}}, Case{1, {2, 30}, {2, 2}}, Case{2, {18, 3}, {18, 18}},
             Case{3, {13, 2}, {13, 13}}}) {
        cursor.SetCursorKind(c.kind);
        const QRegion shape = cursor.GetWindowRgn();
        // The kind is also the index into kShapeBitmaps, so the two orders must match.
        EXPECT_EQ(shape, CStudentCursor::ShapeOf(CStudentCursor::kShapeBitmaps[size_t(c.kind)])) << c.kind;
        EXPECT_TRUE(shape.contains(c.inside)) << c.kind;
        EXPECT_FALSE(shape.contains(c.outside)) << c.kind;
    }
    // No bitmap belongs to kind 7: the old region is dropped, not kept.
    cursor.SetCursorKind(7);
    EXPECT_FALSE(cursor.HasWindowRgn());
    cursor.SetCursorKind(1);
    cursor.ShowWindow(SW_SHOWNA);
    EXPECT_TRUE(cursor.IsWindowVisible());
}

} // namespace
