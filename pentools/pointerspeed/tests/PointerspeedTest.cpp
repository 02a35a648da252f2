// The pointer speed tool offscreen against the simulated receiver: the button the receiver's
// report presses, Apply and OK only with a clicked speed and a receiver, removal, the messages
// it ignores, and its captions.
#include "pentools/pointerspeed/CPointerspeedDlg.h"
#include "pentools/testing/SimulatedReceiverFixture.h"
#include "platform/testing/PumpEvents.h"
#include "platform/ui/ProgramFonts.h"

#include <QFontMetrics>
#include <gmock/gmock.h>

namespace {

// Each test drives the dialog through window messages and then reads two things: the dialog's own
// state, and the log of commands the simulated receiver got.
class PointerspeedTest : public SimulatedReceiverFixture {
protected:
    // The base calls this before it replaces or destroys the receiver, so the dialog never
    // outlives the receiver its session uses.
    void CloseDialog() override { dialog.reset(); }
    // With reported left at 0 no speed report is sent; plugged false removes the receiver before
    // the dialog is created, so it opens without one.
    void Open(BYTE reported = 0, bool plugged = true)
    {
        UseReceiver(hid::ReceiverModel::First);
        if (!plugged)
            receiver->Unplug();
        dialog = std::make_unique<CPointerspeedDlg>(Folders());
        ASSERT_TRUE(dialog->Create());
        // Forgets what the dialog sent while opening, so LastSpeedSet sees only the commands of
        // the test's own steps.
        receiver->ClearLog();
        if (reported)
            receiver->EmitEvent(0x10, 0, 1, reported, reported);
        // The condition is never true, so this runs events for the whole 50 ms and gives the
        // report time to reach the dialog.
        suitetest::PumpUntil([] { return false; }, 50);
    }
    void Command(UINT id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 0); }

    std::unique_ptr<CPointerspeedDlg> dialog;
};

TEST_F(PointerspeedTest, TheReportPressesItsButtonAndApplySendsTheClickedOne)
{
    Open();
    EXPECT_EQ(dialog->PressedButton(), 2) << "Normal at start";
    dialog.reset();
    Open(14);
    EXPECT_TRUE(dialog->ReceiverPresent());
    EXPECT_EQ(dialog->PressedButton(), 3);
    // Shown and chosen are separate states: a report moves only the pressed button, a click sets
    // both.
    EXPECT_FALSE(dialog->ChosenSpeed()) << "the report chooses nothing";
    Command(CPointerspeedDlg::IDC_NORMAL);
    EXPECT_EQ(dialog->PressedButton(), 2);
    Command(CPointerspeedDlg::IDC_APPLY);
    // The receiver reported 14 (Fast), so a 10 here can only come from the click on Normal.
    EXPECT_EQ(LastSpeedSet(), 10);
    dialog.reset();
    Open(12);
    EXPECT_FALSE(dialog->PressedButton()) << "12 is none of the three";
}

// As the tool always did: OK without a click leaves the receiver as it is, whatever is shown.
TEST_F(PointerspeedTest, OkWithoutAClickedSpeedChangesNothing)
{
    Open(3);
    EXPECT_EQ(dialog->PressedButton(), 1);
    Command(IDOK);
    EXPECT_EQ(dialog->GetResult(), int(IDOK));
    // LastSpeedSet gives 0 when the log holds no speed command, so this means nothing was sent.
    EXPECT_EQ(LastSpeedSet(), 0);
}

TEST_F(PointerspeedTest, WithoutAReceiverOrAfterItsRemovalNoSpeedIsSent)
{
    Open(0, false);
    EXPECT_FALSE(dialog->ReceiverPresent());
    EXPECT_TRUE(dialog->IsWindowVisible() || dialog->GetResult() == 0) << "it opens all the same";
    Command(CPointerspeedDlg::IDC_FAST);
    Command(CPointerspeedDlg::IDC_APPLY);
    EXPECT_EQ(LastSpeedSet(), 0);
    EXPECT_TRUE(boxes.isEmpty());

    dialog.reset();
    Open();
    ASSERT_TRUE(dialog->ReceiverPresent());
    receiver->Unplug();
    // The dialog learns of the removal through events, so they must run before its state is
    // checked.
    EXPECT_TRUE(suitetest::PumpUntil([&] { return !dialog->ReceiverPresent(); })) << "removal is noticed";
    Command(CPointerspeedDlg::IDC_SLOW);
    Command(CPointerspeedDlg::IDC_APPLY);
    EXPECT_EQ(LastSpeedSet(), 0);
}

TEST_F(PointerspeedTest, TheWhiteboardsMessagesAreAcceptedAndTheCaptionsFit)
{
    ProgramFonts::UseImageFontSetup(PENTOOLS_IMAGE_DIR);
    Open();
    // The second code, 3, would press Fast if it were taken for a button number.
    for (ULONG_PTR code : {ULONG_PTR(123), ULONG_PTR(3)}) {
        COPYDATASTRUCT data{code, 0, nullptr};
        EXPECT_EQ(dialog->SendMessage(WM_COPYDATA, 0, LPARAM(&data)), TRUE);
    }
    EXPECT_EQ(dialog->PressedButton(), 2) << "ignored";
    for (UINT id : std::vector<UINT>{CPointerspeedDlg::IDC_SLOW, CPointerspeedDlg::IDC_NORMAL,
             CPointerspeedDlg::IDC_FAST, IDOK, IDCANCEL, CPointerspeedDlg::IDC_APPLY}) {
        const auto* texts = dynamic_cast<const ShowsTexts*>(dialog->GetDlgItem(id));
        ASSERT_NE(texts, nullptr);
        const auto shown = texts->ShownTexts();
        ASSERT_EQ(shown.size(), 1u) << id;
        EXPECT_FALSE(shown[0].text.isEmpty()) << id;
        // Measured in the font the control itself shows, against the box it draws the text in.
        EXPECT_LE(QFontMetrics(shown[0].font).horizontalAdvance(shown[0].text), shown[0].box.width()) << id;
    }
}

} // namespace
