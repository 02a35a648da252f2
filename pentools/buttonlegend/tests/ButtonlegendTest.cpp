// The button legend's two windows offscreen, with a window of this test standing in for the
// button setup: each message's effect on the panel and the notice it sends.
#include "pentools/buttonlegend/CButtonlegendDlg.h"
#include "pentools/common/CopyDataCodec.h"
#include "pentools/common/PenSettingsFiles.h"
#include "pentools/testing/PenToolsFixture.h"
#include "platform/testing/CopyDataRecorder.h"

#include <QWidget>
#include <gmock/gmock.h>

namespace {

// Each test runs both legend windows in this process: messages go to the hidden one, effects are
// read from the panel.
class ButtonlegendTest : public PenToolsFixture {
protected:
    void Open()
    {
        // The recorder bears the setup window's title and exists before the legend windows, so a
        // notice finds it from the start.
        setup = std::make_unique<CopyDataRecorder>(std::nullopt, u"Button Setting");
        panel = std::make_unique<CButtonlegendDlg>(Folders());
        // The panel has to exist first, because the hidden window is given a plain pointer to it.
        hidden = std::make_unique<CButtonlegendDlg>(Folders(), panel.get());
        ASSERT_TRUE(hidden->Create());
        ASSERT_TRUE(panel->Create());
        panel->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // Reverse order of Open: the hidden window goes before the panel it points to.
        hidden.reset();
        panel.reset();
        setup.reset();
        PenToolsFixture::TearDown();
    }
    // The data block only points at the payload, which is enough because SendMessage returns after
    // the message is handled. TRUE is expected even for a payload that is too short, so the reply
    // does not tell whether anything changed.
    void Send(ULONG_PTR code, const std::vector<BYTE>& payload)
    {
        COPYDATASTRUCT data{code, DWORD(payload.size()), payload.data()};
        EXPECT_EQ(hidden->SendMessage(WM_COPYDATA, 0, LPARAM(&data)), TRUE);
    }
    // Reads the label controls and not Functions(), so a number stored without a relabel would
    // show up as a failure.
    QStringList Labels() const
    {
        QStringList labels;
        for (UINT id : CButtonlegendDlg::kNameIds)
            labels << panel->GetDlgItem(id)->GetWindowText();
        return labels;
    }

    std::unique_ptr<CopyDataRecorder> setup;
    std::unique_ptr<CButtonlegendDlg> panel;
    std::unique_ptr<CButtonlegendDlg> hidden;
};

TEST_F(ButtonlegendTest, TheCurrentAssignmentIsShownAndMessageOneRelabelsThePanel)
{
    // Written before Open, so the first labels come from this file: 8 reads "Show slides+End
    // slides" and 13 reads "Rewind".
    WriteFile(PenDatabaseFolder(Install()) / kCurrentSettingFile, ButtonFile("8 9 10 11 12 13"));
    Open();
    EXPECT_EQ(Labels(),
        (QStringList{
            "Show slides+End slides", "Next page", "Previous page", "Black screen", "Play+Pause", "Rewind"}));
    Send(1, AssignmentPayload({0, 19, 17, 1, 2, 3}));
    EXPECT_EQ(Labels(),
        (QStringList{"Blank", "Quor+ Next Page", "Change QuorPen Speed", "Launch Quor+",
            "Show slides+End slides / Play+Pause", "Next page / Forward"}));
    EXPECT_EQ(panel->Functions(), (ButtonAssignment{0, 19, 17, 1, 2, 3})) << "the panel's own numbers";

    // Six numbers of four bytes make 24; one byte less has to leave the first label at the Blank
    // of function 0.
    auto shorter = AssignmentPayload({4, 4, 4, 4, 4, 4});
    shorter.pop_back();
    Send(1, shorter);
    EXPECT_EQ(Labels()[0], "Blank") << "23 bytes are too few for six numbers";
    // The second label read "Quor+ Next Page" until now, so its Blank shows that -1 is replaced by
    // the first name and does not keep the old label.
    Send(1, AssignmentPayload({20, -1, 5, 5, 5, 5}));
    EXPECT_EQ(Labels().mid(0, 3), (QStringList{"Blank", "Blank", "Black screen / Stop"}));
    EXPECT_TRUE(setup->Messages().empty()) << "relabelling is no show or hide";
}

TEST_F(ButtonlegendTest, ShowAndHideRequestsMoveThePanelAndTellTheSetupWindow)
{
    Open();
    struct Case {
        ULONG_PTR code;
        std::vector<BYTE> payload;
        bool visible;
        LPARAM notice;
    };
    // The order matters: each code 2 row repeats the command of the row above it. Value 7 is
    // answered with 5, so the notice carries kShown and not the number sent. In the last row -1
    // stands for no notice, and the panel stays visible from before.
    const Case cases[] = {
        {0, Int32Payload(0), false, 0}, {2, {}, false, 0}, // again by the recorded command
        {0, Int32Payload(7), true, 5}, {2, {}, true, 5}, {0, {1, 0}, true, -1}, // too short: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " with " + std::to_string(c.payload.size()) + " bytes");
        setup->Clear();
        Send(c.code, c.payload);
        EXPECT_EQ(panel->IsWindowVisible(), c.visible);
        const auto notices = setup->WaitForMessages(c.notice < 0 ? 0 : 1, 5000);
        if (c.notice < 0) {
            EXPECT_TRUE(notices.empty());
            continue;
        }
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].lParam, c.notice);
        // The number 9 as four bytes, lowest first.
        EXPECT_THAT(notices[0].payload, ::testing::ElementsAre(9, 0, 0, 0));
    }
    setup->Clear();
    // This goes to the panel itself, so its own record drops to 0 while the hidden window keeps
    // the 5 of its last show request.
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(CButtonlegendDlg::IDC_HIDE, BN_CLICKED), 0);
    EXPECT_FALSE(panel->IsWindowVisible());
    EXPECT_EQ(panel->ShowCommand(), 0);
    EXPECT_EQ(hidden->ShowCommand(), 5);
    ASSERT_EQ(setup->WaitForMessages(1, 5000).size(), 1u);
    EXPECT_EQ(setup->Messages()[0].lParam, 0);
    Send(2, {});
    EXPECT_TRUE(panel->IsWindowVisible()) << "the hidden window's record, which the X button does not touch";
    Send(3, {});
    EXPECT_EQ(panel->GetDlgItem(CButtonlegendDlg::IDC_TITLE)->GetWindowText(), "buttonlegend");
}

TEST_F(ButtonlegendTest, AutoHideTucksThePanelAwayAtOnceAndBringsItBack)
{
    Open();
    auto* box = static_cast<CButton*>(panel->GetDlgItem(CButtonlegendDlg::IDC_AUTO_HIDE));
    const RECT client = panel->GetClientRect();
    box->SetCheck(BST_CHECKED);
    // SetCheck sends no click notice, so the command is sent by hand after the box has its new
    // state.
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(CButtonlegendDlg::IDC_AUTO_HIDE, BN_CLICKED), 0);
    // Eight pixels stay on the screen: a panel 300 wide would have its left edge at -292.
    EXPECT_EQ(panel->GetWindowRect().left, 8 - client.Width());
    EXPECT_TRUE(panel->AutoHide().autoHide);
    box->SetCheck(BST_UNCHECKED);
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(CButtonlegendDlg::IDC_AUTO_HIDE, BN_CLICKED), 0);
    EXPECT_EQ(panel->GetWindowRect().left, 0);
    EXPECT_EQ(panel->SendMessage(WM_NCHITTEST, 0, 0), HTCAPTION) << "the body drags the panel";
}

} // namespace
