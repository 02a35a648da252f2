// The three tool sub-panels offscreen over a host that records what they ask of the program:
// which buttons show pressed, what the eraser panel sends to a page server instead of clearing,
// when the background may go during a vote, and which style template becomes current.
#include "canvas/document/CodingObject.h"
#include "canvas/graphics/Graphic.h"
#include "whiteboard/view/toolpanels/CEraserPanel.h"
#include "whiteboard/view/toolpanels/CGraphicTemplateListDialog.h"
#include "whiteboard/view/toolpanels/CSelectPanel.h"
#include "whiteboard/view/toolpanels/ToolPanelHost.h"
#include "whiteboard/view/tools/GraphicTemplates.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class RecordingHost : public ToolPanelHost {
public:
    bool HasMainWindow() override { return mainWindow; }
    CQuorNoteView* CurrentView() override { return nullptr; }
    bool SendEraseCmdToServer(int kind) override
    {
        if (clientPage)
            sent.push_back(kind);
        return clientPage;
    }
    bool VoteMode() override { return voteMode; }
    bool VoteStarted() override { return voteStarted; }
    bool VotePageHasBackground() override { return votePageBackground; }
    bool DesktopMode() override { return false; }
    void SyncPageBrowser() override { }
    void InvalidatePageBrowser() override { }
    void VideoRemoved(Graphic*) override { }
    void MenuSpotlight() override { calls.push_back("spotlight"); }
    void MenuScreenVisor() override { calls.push_back("visor"); }
    void HideVisorOptionPanel() override { }
    GraphicTemplateTable* Templates() override { return &templates; }
    void ShowToolTemplate() override { calls.push_back("tool template"); }

    bool mainWindow = true;
    bool clientPage = true;
    bool voteMode = false, voteStarted = false, votePageBackground = false;
    std::vector<int> sent;
    std::vector<std::string> calls;
    GraphicTemplateTable templates;
};

class ToolPanelsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
    }
    void TearDown() override
    {
        ::ToolId = 0;
        SelectedGraphics.clear();
    }
    template <typename Panel> static void Click(Panel& panel, UINT id)
    {
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 0);
    }
    static std::vector<bool> Pressed(std::initializer_list<const CHoverPNGButton*> buttons)
    {
        std::vector<bool> out;
        for (const CHoverPNGButton* b : buttons)
            out.push_back(b->m_bCheckMode && b->m_bChecked);
        return out;
    }

    RecordingHost host;
};

TEST_F(ToolPanelsTest, TheEraserPanelOpensThinAndPressesTheChosenWidth)
{
    CEraserPanel panel(BOARDAPP_IMAGE_DIR, host);
    ASSERT_TRUE(panel.CreatePanel(nullptr));
    EXPECT_FALSE(panel.IsWindowVisible());
    const RECT r = panel.GetWindowRect();
    EXPECT_EQ(r.right - r.left, 62) << "the background picture sizes the panel";
    const auto pressed = [&] { return Pressed({&panel.m_btnThin, &panel.m_btnMedium, &panel.m_btnThick}); };
    EXPECT_EQ(pressed(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(panel.Commands().Width(), 30);
    EXPECT_EQ(panel.m_btnClearBackground.GetWindowRect().top - r.top, 295);
    EXPECT_EQ(panel.m_btnClearBackground.m_strTooltip, "Clear Background");

    const struct {
        UINT id;
        std::vector<bool> pressed;
        int width;
    } cases[] = {
        {CEraserPanel::IDC_THICK, {false, false, true}, 125},
        {CEraserPanel::IDC_MEDIUM, {false, true, false}, 60},
        {CEraserPanel::IDC_MEDIUM, {false, true, false}, 60},
        {CEraserPanel::IDC_THIN, {true, false, false}, 30},
    };
    for (const auto& c : cases) {
        Click(panel, c.id);
        EXPECT_EQ(pressed(), c.pressed) << c.id;
        EXPECT_EQ(panel.Commands().Width(), c.width) << c.id;
    }
    Click(panel, CEraserPanel::IDC_CLOSE);
    EXPECT_FALSE(panel.IsWindowVisible());
    panel.DestroyWindow();
}

TEST_F(ToolPanelsTest, OnAClientPageTheClearingsGoToTheServerAsEraseKinds)
{
    CEraserPanel panel(BOARDAPP_IMAGE_DIR, host);
    ASSERT_TRUE(panel.CreatePanel(nullptr));
    const struct {
        UINT id;
        std::vector<int> kinds;
    } cases[] = {
        {CEraserPanel::IDC_CLEAR_FREEHANDS, {3}},
        {CEraserPanel::IDC_CLEAR_SHAPES, {2, 1}},
        {CEraserPanel::IDC_CLEAR_BACKGROUND, {0}},
        {CEraserPanel::IDC_CLEAR_PAGE, {4}},
    };
    for (const auto& c : cases) {
        host.sent.clear();
        Click(panel, c.id);
        EXPECT_EQ(host.sent, c.kinds) << c.id;
    }
    panel.DestroyWindow();
}

TEST_F(ToolPanelsTest, DuringVotingTheBackgroundGoesOnlyFromAVotePageWithOneBeforeTheVote)
{
    EraserPanelCommands commands(host);
    const struct {
        bool voteMode, started, background;
        bool sent;
    } cases[] = {
        {false, false, false, true},
        {true, false, true, true},
        {true, true, true, false},
        {true, false, false, false},
    };
    for (const auto& c : cases) {
        host.sent.clear();
        host.voteMode = c.voteMode;
        host.voteStarted = c.started;
        host.votePageBackground = c.background;
        commands.ClearBackground();
        EXPECT_EQ(!host.sent.empty(), c.sent) << c.voteMode << c.started << c.background;
    }
}

TEST_F(ToolPanelsTest, TheSelectPanelPressesItsModeAndLeavesSpotlightAndShadeToTheMenuPanel)
{
    ::ToolId = 2;
    CSelectPanel panel(BOARDAPP_IMAGE_DIR, host);
    ASSERT_TRUE(panel.CreatePanel(nullptr));
    EXPECT_EQ(::ToolId, 0) << "opening the panel makes the select tool current";
    const auto pressed = [&] {
        return Pressed({&panel.m_btnSelect, &panel.m_btnSpotlight, &panel.m_btnVisor});
    };
    EXPECT_EQ(pressed(), (std::vector<bool>{true, false, false}));
    EXPECT_GT(panel.m_btnSelect.m_nWidth, 0) << "the pictures named with an underscore are found";

    for (BYTE mode : {2, 1, 0}) {
        panel.SelectPanelMode() = mode;
        panel.ResetButtons();
        EXPECT_EQ(pressed(), (std::vector<bool>{mode == 0, mode == 1, mode == 2})) << int(mode);
    }
    Click(panel, CSelectPanel::IDC_SPOTLIGHT);
    Click(panel, CSelectPanel::IDC_SCREEN_VISOR);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"spotlight", "visor"}));
    EXPECT_EQ(pressed(), (std::vector<bool>{true, false, false})) << "the menu panel's command sets the mode";

    panel.SelectPanelMode() = 1;
    ::ToolId = 3;
    Click(panel, CSelectPanel::IDC_SELECT);
    EXPECT_EQ(pressed(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(::ToolId, 0);
    panel.DestroyWindow();

    host.mainWindow = false;
    ::ToolId = 2;
    CSelectPanel alone(BOARDAPP_IMAGE_DIR, host);
    ASSERT_TRUE(alone.CreatePanel(nullptr));
    EXPECT_EQ(::ToolId, 2) << "without a main window the tool stays";
    alone.DestroyWindow();
}

TEST_F(ToolPanelsTest, TheTemplateListLeavesExactlyOneTemplateOfTheToolCurrent)
{
    const struct {
        const char* name;
        std::array<BOOL, 4> marked;
        int chosen;
    } cases[] = {
        {"none marked", {0, 0, 0, 0}, 0},
        {"the third marked", {0, 0, 1, 0}, 2},
        {"two marked", {0, 1, 0, 1}, 1},
    };
    CGraphicTemplateListDialog panel(BOARDAPP_IMAGE_DIR, host);
    ASSERT_TRUE(panel.CreatePanel(nullptr));
    const auto pressed = [&] {
        std::vector<bool> out;
        for (const CTemplateButton& b : panel.m_btnTemplates)
            out.push_back(b.m_bCheckMode && b.m_bChecked);
        return out;
    };
    ::ToolId = 4;
    host.templates.rows[1] = DefaultTemplates(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.templates.rows[4] = DefaultTemplates(4);
        for (size_t i = 0; i < 4; ++i)
            host.templates.rows[4][i].current = c.marked[i];
        host.templates.rows[1][3].current = 1;
        host.calls.clear();
        panel.SelectCurrentTemplate();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(host.templates.rows[4][size_t(i)].current, i == c.chosen ? 1 : 0) << i;
            EXPECT_EQ(pressed()[size_t(i)], i == c.chosen) << i;
            EXPECT_EQ(panel.m_btnTemplates[size_t(i)].m_nToolId, 4);
        }
        EXPECT_EQ(host.templates.rows[1][3].current, 1) << "another tool's row is left alone";
        EXPECT_EQ(host.calls, (std::vector<std::string>{"tool template"}));
    }

    Click(panel, CGraphicTemplateListDialog::IDC_TEMPLATE0 + 3);
    EXPECT_EQ(host.templates.rows[4][3].current, 1);
    EXPECT_EQ(host.templates.rows[4][1].current, 0);
    EXPECT_EQ(pressed(), (std::vector<bool>{false, false, false, true}));
    const RECT r = panel.m_btnTemplates[1].GetWindowRect();
    EXPECT_EQ(r.top - panel.GetWindowRect().top, 81);
    EXPECT_EQ(panel.m_btnTemplates[1].m_rcPreview.right, 75);
    panel.DestroyWindow();
}

} // namespace
