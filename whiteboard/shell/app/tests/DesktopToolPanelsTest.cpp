// The special tools panel and desktop mode's panel as the running whiteboard opens them.
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "whiteboard/shell/app/BoardDesktopToolPanels.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/app/tests/DiscardChanges.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/desktop/CTransparentDialog.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/special/CSpecialToolDialog.h"

#include <QWidget>
#include <filesystem>

namespace {

// These ids go out as WM_COMMAND: the panel and mode commands to the menu dialog, the ruler to the
// special tools panel.
constexpr UINT kSpecialToolsCommand = 4021, kDesktopModeCommand = 7426, kNormalModeCommand = 7281;
constexpr UINT kRuler = 7495;

class DesktopToolPanelsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        UseInstallImage(BOARDAPP_IMAGE_DIR);
        // Taken before the program starts, so that TearDown can put the process back in this
        // folder.
        previousFolder_ = std::filesystem::current_path();
        // Installed before InitInstance, so a message box shown during the start is answered OK
        // instead of waiting for a user.
        SetMessageBoxPresenter([](CWnd*, const QString&, const QString&, UINT) { return int(IDOK); });
        app_ = std::make_unique<CQuorNoteApp>();
        ASSERT_EQ(app_->InitInstance({}), CQuorNoteApp::StartResult::Run);
        ASSERT_NE(app_->GetDesktopToolPanels(), nullptr);
    }
    void TearDown() override
    {
        // The changes are thrown away before the exit, so it has no save question to ask. The
        // presenter is cleared after the program is gone, so boxes shown during the exit still get
        // an answer.
        if (app_) {
            DiscardChanges(*app_);
            app_->ExitInstance();
        }
        app_.reset();
        SetMessageBoxPresenter({});
        std::filesystem::current_path(previousFolder_);
        AppFixture::TearDown();
    }
    void Command(CWnd& window, UINT id)
    {
        // The low word carries the command id and the high word the click notification. The
        // nonzero lParam gives the message the form of a control's notification, where a menu
        // command has 0.
        window.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 1);
    }
    bool BoardPassesInput() const
    {
        return app_->GetMainFrame()->GetWidget()->windowFlags().testFlag(Qt::WindowTransparentForInput);
    }

    std::unique_ptr<CQuorNoteApp> app_;
    std::filesystem::path previousFolder_;
};

TEST_F(DesktopToolPanelsTest, TheToolBarsButtonOpensThePanelWhoseRulerLandsOnTheShownPage)
{
    CSpecialToolDialog* panel = app_->GetDesktopToolPanels()->SpecialToolPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsWindowVisible());
    Command(*app_->GetMenuDialog(), kSpecialToolsCommand);
    EXPECT_TRUE(panel->IsWindowVisible());

    Canvas* page = app_->GetCurrentCanvas();
    ASSERT_NE(page, nullptr);
    // Both counts are compared by difference, so whatever a fresh page or history already holds
    // does not matter.
    const size_t before = page->GetRootGraphic()->subgraphics.size();
    CUndoList& history = app_->GetCurrentDocument()->lxDocument->undoList;
    const size_t steps = history.UndoCount();
    Command(*panel, kRuler);
    EXPECT_EQ(page->GetRootGraphic()->subgraphics.size(), before + 1);
    EXPECT_EQ(history.UndoCount(), steps + 1);
    EXPECT_EQ(history.GetUndoTip(), "Insert Special Tools...");
}

TEST_F(DesktopToolPanelsTest, DesktopModeShowsItsPanelAtTheCornerAndMouseModeLetsInputThrough)
{
    CTransparentDialog* panel = app_->GetDesktopToolPanels()->TransparentPanel();
    ASSERT_NE(panel, nullptr);
    Command(*app_->GetMenuDialog(), kDesktopModeCommand);
    ASSERT_TRUE(app_->GetMainFrame()->IsDesktopMode());
    EXPECT_TRUE(panel->IsWindowVisible());
    // The rectangle is left, top, right, bottom: a panel 168 wide and 64 high at the origin.
    EXPECT_EQ(panel->GetWindowRect(), (RECT{0, 0, 168, 64}));

    Command(*panel, CTransparentDialog::IDC_MOUSE_MODE);
    EXPECT_EQ(app_->GetDesktopToolPanels()->m_nMouseModeFlag, 1);
    EXPECT_TRUE(BoardPassesInput());

    // Normal mode is chosen straight from mouse mode, so this one command must hide the panel,
    // clear the mouse flag and let the board take input again. A leftover input flag would leave a
    // board that cannot be clicked.
    Command(*panel, CTransparentDialog::IDC_NORMAL_MODE);
    EXPECT_FALSE(app_->GetMainFrame()->IsDesktopMode());
    EXPECT_FALSE(panel->IsWindowVisible());
    EXPECT_FALSE(BoardPassesInput());
    EXPECT_EQ(app_->GetDesktopToolPanels()->m_nMouseModeFlag, 0);
}

} // namespace
