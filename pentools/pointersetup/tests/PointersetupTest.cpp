// The pointer setup offscreen against the simulated receiver of each model: the slider's range
// and sync (with the first model's correction), Apply, and a missing receiver.
#include "pentools/pointersetup/CPointersetupDlg.h"
#include "pentools/testing/SimulatedReceiverFixture.h"
#include "platform/testing/PumpEvents.h"

#include <gmock/gmock.h>

namespace {

class PointersetupTest : public SimulatedReceiverFixture {
protected:
    // Gives the base fixture a way to drop the dialog, which is held here and uses the receiver
    // held there.
    void CloseDialog() override { dialog.reset(); }
    void Open(hid::ReceiverModel model, BYTE reported)
    {
        UseReceiver(model);
        dialog = std::make_unique<CPointersetupDlg>(Folders());
        ASSERT_TRUE(dialog->Create());
        // Clears what the dialog sent while starting, so the speed checked later can only come
        // from the report or from Apply.
        receiver->ClearLog();
        receiver->EmitEvent(0x10, 0, 1, reported, reported);
        suitetest::PumpUntil([] { return false; }, 50);
    }
    void Command(UINT id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 0); }

    std::unique_ptr<CPointersetupDlg> dialog;
};

TEST_F(PointersetupTest, EachModelsSliderFollowsTheReportAndApplySendsItsPosition)
{
    struct Case {
        hid::ReceiverModel model;
        BYTE reported;
        int positions;
        int position;
        BYTE corrected; // 0: nothing set at once
    };
    // Only the last case corrects: the first model reports 12, the slider goes to position 2 and
    // speed 10 is set at once.
    const Case cases[] = {
        {hid::ReceiverModel::Second, 32, 4, 3, 0},
        {hid::ReceiverModel::Second, 10, 4, 1, 0},
        {hid::ReceiverModel::First, 14, 3, 3, 0},
        {hid::ReceiverModel::First, 12, 3, 2, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.reported));
        Open(c.model, c.reported);
        EXPECT_EQ(dialog->SpeedPositions(), c.positions);
        EXPECT_EQ(dialog->SpeedPosition(), c.position);
        EXPECT_EQ(LastSpeedSet(), c.corrected);
        receiver->EmitEvent(0x10, 0, 1, 3, 3);
        suitetest::PumpUntil([] { return false; }, 30);
        EXPECT_EQ(dialog->SpeedPosition(), c.position) << "later reports are ignored";
    }
    // A new dialog, since the loop ended on the first model. Apply with the slider untouched must
    // send the reported speed back: 32 to position 3 to 32.
    Open(hid::ReceiverModel::Second, 32);
    Command(CPointersetupDlg::IDC_APPLY);
    EXPECT_EQ(LastSpeedSet(), 32);
    // One speed is set for both axes, so the vertical one is checked as well.
    EXPECT_EQ(receiver->State().mouse[0].ySpeed, 32);
    Command(IDOK);
    EXPECT_EQ(dialog->GetResult(), int(IDOK));
    EXPECT_FALSE(dialog->Receiver().IsOpen());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PointersetupTest, WithoutAReceiverTheDialogSaysSoAndCloses)
{
    UseReceiver(hid::ReceiverModel::First);
    // Unplugged before the dialog exists, so its attempt to open the receiver fails.
    receiver->Unplug();
    dialog = std::make_unique<CPointersetupDlg>(Folders());
    ASSERT_TRUE(dialog->Create());
    EXPECT_TRUE(suitetest::PumpUntil([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes, QStringList{"No QuorPen dongles connected, this funciton cannot be executed!"});
    // The box and EndDialog run in one posted call, so the result is set once the box has been
    // seen.
    EXPECT_EQ(dialog->GetResult(), int(IDCANCEL));
}

TEST_F(PointersetupTest, AFailedSpeedIsReported)
{
    // 14, not the receiver's own 10: a stale reply to a lost command would echo that.
    Open(hid::ReceiverModel::First, 14);
    // Set after Open, so only Apply's write fails.
    receiver->SetWritesFail(true);
    Command(CPointersetupDlg::IDC_APPLY);
    EXPECT_EQ(boxes, QStringList{"The pointer speed could not be set."});
}

} // namespace
