// The menu panel as a window, offscreen: its layout from the pictures of the install image,
// the drop-down procedure with its command filter, and the zoom controls on a fake page.
#include "whiteboard/response/receiver/PenReport.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/CMyMenu.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/MenuPanelBoard.h"
#include "whiteboard/shell/menu/ZoomView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace MenuId;

// Tests the menu panel as a real offscreen window over a fake board. FakeBoard answers the panel's
// questions from plain fields and FakeView stands for the page being zoomed, so a test sets the
// state, sends a click or command, and reads back what changed. The Panel subclass records each
// drop-down instead of opening it. Clicks arrive as WM_COMMAND messages and so pass through the
// panel's own routing and command filter. The fixture builds a new panel for each test, and the
// panel owns its board.
class FakeView : public ZoomView {
public:
    float zoom = 1.0f;
    int percent = 100;
    POINT scroll{0, 0};
    int stored = 0;

    float PageZoom() const override { return zoom; }
    void SetPageZoom(float factor) override { zoom = factor; }
    float PageWidth() const override { return 1000; }
    float PageHeight() const override { return 700; }
    int ZoomPercent() const override { return percent; }
    void SetZoomPercent(int value) override { percent = value; }
    SIZE ClientSize() const override { return {800, 600}; }
    POINT ScrollPosition() const override { return scroll; }
    void SetScrollPosition(POINT position) override { scroll = position; }
    void UpdateScrollSizes() override { }
    void StoreActivePaneZoom() override { ++stored; }
    void InvalidateView() override { }
};

class FakeBoard : public MenuPanelBoard {
public:
    // Handed out by value each time EditMenu() is called, so a change made here shows in the next
    // drop-down and not in one already built.
    EditMenuState edit;
    bool desktop = false;
    bool busy = false;
    FakeView view;
    bool hasView = true;
    // Starts at -1, an index no zoom step has, so a stored step can be told from none.
    int zoomStep = -1;
    std::vector<LPARAM> reports;

    FileMenuState FileMenu() override { return {}; }
    EditMenuState EditMenu() override { return edit; }
    ViewMenuState ViewMenu() override { return {}; }
    InsertMenuState InsertMenu() override { return {}; }
    ToolsMenuState ToolsMenu() override { return {}; }
    VoteMenuState VoteMenu() override { return {}; }
    CameraMenuState CameraMenu() override { return {}; }
    SettingMenuState SettingMenu() override { return {}; }
    void PrepareWindowMenu(MenuTree&) override { }
    bool HasMainFrame() override { return true; }
    bool DesktopMode() override { return desktop; }
    bool BusyDialog() override { return busy; }
    ZoomView* CurrentZoomView() override { return hasView ? &view : nullptr; }
    void StoreZoomStep(int index) override { zoomStep = index; }
    std::array<QString, 4> RecentFiles() override { return {}; }
    bool EndVoteBeforeOpening() override { return true; }
    void ActivateFrame(int) override { }
    void OnReceiverReport(const PenReport& report) override { reports.push_back(report.lParam); }
    void OnGroupVotingTick() override { }
    void OnReceiverLost() override { }
};

// The panel with its drop-downs recorded instead of shown.
class Panel : public CMenuDialog {
public:
    Panel(CQuorNoteApp& app, std::unique_ptr<FakeBoard> board)
        : CMenuDialog(app, std::move(board))
    {
    }
    // The downcast holds because the constructor accepts nothing but a FakeBoard and passes it on
    // to the base class, which owns it from then on.
    FakeBoard& Fake() { return static_cast<FakeBoard&>(Board()); }
    std::vector<std::pair<CMyMenu*, POINT>> shown;
    int sent = 0;

protected:
    // Keeps a bare pointer to a menu the panel owns. The panel replaces its menu at the next
    // drop-down, so older entries are good for counting and for their position, but must not be
    // followed.
    void TrackDropDown(CMyMenu& menu, int x, int y) override { shown.push_back({&menu, POINT{x, y}}); }
};

class MenuDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before CreatePanel because the buttons take their sizes from the pictures in this
        // folder.
        app_.SetInstallFolder(BOARDAPP_IMAGE_DIR);
        panel_ = std::make_unique<Panel>(app_, std::make_unique<FakeBoard>());
        ASSERT_TRUE(panel_->CreatePanel());
    }
    void TearDown() override
    {
        panel_->DestroyWindow();
        panel_.reset();
    }
    // BN_CLICKED is 0, so the high word can't tell a button click from a menu command. The
    // non-zero lParam does that here; Menu() below sends 0 instead.
    void Click(UINT id) { panel_->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 1); }
    void Menu(UINT id) { panel_->SendMessage(WM_COMMAND, id, 0); }

    // Declared before panel_, which is built with a reference to it, so it is destroyed after the
    // panel.
    CQuorNoteApp app_;
    std::unique_ptr<Panel> panel_;
};

TEST_F(MenuDialogTest, ButtonsTakeTheirPlacesAndPictureSizes)
{
    struct Case {
        UINT id;
        // In panel coordinates, with right and bottom as edges and not sizes: the File button's 16
        // to 71 makes it 55 wide.
        RECT rect;
        bool visible;
    };
    const Case cases[] = {
        {FileButton, {16, 0, 71, 33}, true},
        {HelpButton, {587, 0, 645, 33}, true},
        {VoteButton, {327, 0, 377, 33}, true},
        {ZoomOutButton, {645, 8, 663, 25}, true},
        {ZoomEdit, {663, 8, 715, 25}, true},
        {ZoomInButton, {719, 8, 736, 25}, true},
        {RestoreButton, {823, 0, 852, 33}, true},
        {FullScreenButton, {823, 0, 852, 33}, false},
        {NormalModeButton, {910, 0, 939, 33}, false},
        {DesktopModeButton, {910, 0, 939, 33}, true},
        {CloseButton, {968, 0, 997, 33}, true},
        {7282, {0, 0, 1, 1}, false},
        {3019, {0, 0, 1, 1}, false},
    };
    // A child window counts as visible only when its parent is shown too, so the visibility checks
    // need the panel on screen first.
    panel_->ShowWindow(SW_SHOWNA);
    for (const Case& c : cases) {
        CWnd* control = panel_->GetDlgItem(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        // Subtracting the panel's corner turns screen positions into the table's coordinates,
        // wherever the window was placed.
        EXPECT_EQ(control->GetWindowRect().left - panel_->GetWindowRect().left, c.rect.left) << c.id;
        EXPECT_EQ(control->GetWindowRect().top - panel_->GetWindowRect().top, c.rect.top) << c.id;
        const RECT client = control->GetClientRect();
        EXPECT_EQ(client.right - client.left, c.rect.right - c.rect.left) << c.id;
        EXPECT_EQ(client.bottom - client.top, c.rect.bottom - c.rect.top) << c.id;
        EXPECT_EQ(control->IsWindowVisible(), c.visible) << c.id;
    }
    const RECT panel = panel_->GetClientRect();
    // The panel ends exactly at the right edge of the close button, 968 + 29 = 997.
    EXPECT_EQ(panel.right - panel.left, 997);
    EXPECT_EQ(panel_->GetWindowText(), "boardapp");
    EXPECT_EQ(panel_->GetClassName(), "CMenuDialog");
    EXPECT_EQ(panel_->m_editZoom.GetWindowText(), "100%");
    EXPECT_EQ(panel_->m_btnFile.m_strCaption, "File");
    EXPECT_FALSE(panel_->m_btnZoomIn.m_pImageSelected->isNull());
}

// The button is created with "Setting" and changes to "Settings" once the texts are reloaded. Both
// texts are pinned, so making the two agree would fail this test.
TEST_F(MenuDialogTest, SettingReadsSettingsAfterTheTextsAreReadAgain)
{
    EXPECT_EQ(panel_->m_btnSetting.m_strCaption, "Setting");
    panel_->ReloadTexts();
    EXPECT_EQ(panel_->m_btnSetting.m_strCaption, "Settings");
    EXPECT_EQ(panel_->m_btnSetting.m_strTooltip, "Settings");
}

TEST_F(MenuDialogTest, DropDownShowsUnderTheButtonAndDropsGrayedCommands)
{
    int pastes = 0;
    int undos = 0;
    // The handlers only count. They show whether a command got through the panel's filter,
    // whatever the real command would do.
    panel_->AddCommandHandler(Paste, [&] { ++pastes; });
    panel_->AddCommandHandler(Undo, [&] { ++undos; });
    FakeBoard& board = panel_->Fake();
    board.edit.hasPageView = true;
    board.edit.pageCount = 2;
    // With false here the Undo item is enabled, and the text is appended to its caption, giving
    // "Undo Delete Page".
    board.edit.undo = {false, "Delete Page"};

    Click(EditButton);
    ASSERT_EQ(panel_->shown.size(), 1u);
    const RECT button = panel_->m_btnEdit.GetWindowRect();
    // The drop-down opens at the button's lower left corner, in screen coordinates.
    EXPECT_EQ(panel_->shown[0].second, (POINT{button.left, button.bottom}));
    EXPECT_EQ(panel_->m_mapItemEnabled.at(Paste), 0);
    EXPECT_EQ(panel_->m_mapItemEnabled.at(Undo), 1);
    EXPECT_EQ(panel_->m_pDropDown->FindItem(Undo)->text, "Undo Delete Page");
    // The command is sent although its item is grayed. The filter looks in m_mapItemEnabled, finds
    // 0 for Paste and keeps it from its handler, while Undo with 1 goes through.
    Menu(Paste);
    Menu(Undo);
    EXPECT_EQ(pastes, 0);
    EXPECT_EQ(undos, 1);

    // The next drop-down starts from enabled items and replaces the wrapper.
    board.edit.clipboardHasText = true;
    Click(EditButton);
    ASSERT_EQ(panel_->shown.size(), 2u);
    EXPECT_EQ(panel_->m_mapItemEnabled.at(Paste), 1);
    EXPECT_EQ(panel_->m_pOwnerDrawMenu.get(), panel_->shown[1].first);
    Menu(Paste);
    EXPECT_EQ(pastes, 1);

    // A main frame without an active document: no menu.
    board.edit.hasActiveDocument = false;
    Click(EditButton);
    // Still two: the click is dropped before any menu is tracked.
    EXPECT_EQ(panel_->shown.size(), 2u);
}

TEST_F(MenuDialogTest, ReceiverReportsReachTheBoard)
{
    PenReport report;
    report.lParam = 77;
    panel_->OnReceiverReport(report);
    EXPECT_EQ(panel_->Fake().reports, std::vector<LPARAM>{77});
}

TEST_F(MenuDialogTest, ZoomButtonsTypedZoomAndDesktopMode)
{
    FakeBoard& board = panel_->Fake();
    // From 100% one step up gives 125%, stored as step index 4. The two steps down that follow go
    // through 100% to 75%.
    Click(ZoomInButton);
    EXPECT_EQ(board.view.percent, 125);
    EXPECT_EQ(board.zoomStep, 4);
    EXPECT_EQ(panel_->m_editZoom.GetWindowText(), "125%");
    Click(ZoomOutButton);
    Click(ZoomOutButton);
    EXPECT_EQ(board.view.percent, 75);

    // A typed number is held between 25% and 400%: 12 becomes 25% and 1000 becomes 400%. The order
    // of the rows matters, because the empty text falls back to the zoom then in force, the 150%
    // of the row before.
    const std::pair<const char*, const char*> typed[]
        = {{"12", "25%"}, {"1000", "400%"}, {"150", "150%"}, {"", "150%"}};
    for (const auto& [text, shown] : typed) {
        panel_->m_editZoom.SetWindowText(text);
        panel_->m_editZoom.m_pfnOnEnter();
        EXPECT_EQ(panel_->m_editZoom.GetWindowText(), shown) << text;
    }
    // An exact comparison works because 1.5 has an exact binary form.
    EXPECT_EQ(board.view.zoom, 1.5f);

    // Focus selects the whole text, so a typed number replaces it; letters are not taken.
    panel_->ShowWindow(SW_SHOWNA);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_->GetWidget()));
    // Keys and focus go to the inner widget that takes the input, not to the control's outer one.
    QWidget* input = panel_->m_editZoom.GetWidget()->focusProxy();
    // The offscreen platform gives a popup no focus: the notice is what the field sends.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(input, &focusIn);
    QTest::keyClicks(input, "2x00");
    EXPECT_EQ(panel_->m_editZoom.GetWindowText(), "200");

    // The zoom the page has: not even the edit changes.
    panel_->m_editZoom.SetWindowText("x");
    panel_->SetZoomScale(1.5);
    EXPECT_EQ(panel_->m_editZoom.GetWindowText(), "x");

    // In desktop mode neither the zoom button nor SetZoomScale may touch the page, which keeps its
    // 1.5. A typed 300 isn't applied either, and the field goes to 100% instead of the page's
    // 150%.
    board.desktop = true;
    Click(ZoomInButton);
    panel_->SetZoomScale(2.0);
    EXPECT_EQ(board.view.zoom, 1.5f);
    panel_->m_editZoom.SetWindowText("300");
    panel_->m_editZoom.m_pfnOnEnter();
    EXPECT_EQ(panel_->m_editZoom.GetWindowText(), "100%");
    EXPECT_EQ(board.view.zoom, 1.5f);
}

} // namespace
