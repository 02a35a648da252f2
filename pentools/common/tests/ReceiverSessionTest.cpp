// The speed tools' receiver session against the simulated receiver of either model, and the
// tables by which a reported speed puts each tool's control.
#include "pentools/common/ReceiverSession.h"

#include "pentools/common/PointerSpeeds.h"
#include "platform/testing/PumpEvents.h"

#include <gmock/gmock.h>

namespace {

// Runs each test once per receiver model. The receiver is declared before the services taken from
// it, so it is destroyed after them, and a session made in a test body finds these services in
// place.
class ReceiverSessionTest : public ::testing::TestWithParam<hid::ReceiverModel> {
protected:
    hid::SimulatedReceiver receiver{GetParam()};
    hid::ScopedHidServices use{receiver.Services(nullptr)};
};

TEST_P(ReceiverSessionTest, OpensBothCollectionsSetsTheSpeedAndSyncsOnceFromTheFirstReport)
{
    ReceiverSession session;
    std::vector<BYTE> synced;
    session.onFirstSpeed = [&](BYTE speed) { synced.push_back(speed); };
    ASSERT_TRUE(session.Open(true));
    EXPECT_EQ(session.ProductVersion(), GetParam() == hid::ReceiverModel::Second ? 2 : 1);
    EXPECT_TRUE(session.RequestSpeed());
    ASSERT_TRUE(session.SetSpeed(14));
    EXPECT_EQ(receiver.State().mouse[0].speed, 14);
    // Byte 6 of the command is where the models differ: 14 again on the second, 0 on the first.
    EXPECT_EQ(receiver.Commands().back().report[6], GetParam() == hid::ReceiverModel::Second ? 14 : 0)
        << "the second model takes the speed twice";

    // Pen 3 reports first and must not use up the one callback; 12 from pen 0 does, and the 16
    // after it is ignored.
    receiver.EmitEvent(0x10, 3, 1, 8, 8); // another pen
    receiver.EmitEvent(0x10, 0, 1, 12, 12);
    receiver.EmitEvent(0x10, 0, 1, 16, 16);
    EXPECT_TRUE(suitetest::PumpUntil([&] { return !synced.empty(); }));
    // The condition is never true, so this just pumps for its time limit of 50 and gives a wrong
    // second callback the chance to arrive.
    suitetest::PumpUntil([] { return false; }, 50);
    EXPECT_THAT(synced, ::testing::ElementsAre(12)) << "the teacher pen's first report only";

    receiver.SetWritesFail(true);
    EXPECT_FALSE(session.SetSpeed(3)) << "a failed command is told to the caller";
}

TEST_P(ReceiverSessionTest, WithoutTheReceiverNothingOpensAndARemovalIsNoticed)
{
    ReceiverSession session;
    bool removed = false;
    session.onRemoved = [&] { removed = true; };
    ASSERT_TRUE(session.Open(true));
    receiver.Unplug();
    // The removal is posted to the UI thread, so events must be pumped before it shows. The
    // session closes itself before calling back, hence the closed state right after.
    EXPECT_TRUE(suitetest::PumpUntil([&] { return removed; }));
    EXPECT_FALSE(session.IsOpen());
    // With the receiver unplugged the collections are not found, and the failed opening must leave
    // the session closed.
    EXPECT_FALSE(session.Open());
    EXPECT_FALSE(session.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(BothModels, ReceiverSessionTest,
    ::testing::Values(hid::ReceiverModel::First, hid::ReceiverModel::Second));

TEST(PointerSpeedTables, AReportedSpeedPutsEachToolsControl)
{
    struct Case {
        BYTE speed;
        int penSetup;
        int firstModel;
        int secondModel;
        std::optional<int> button;
    };
    // Unlisted speeds show each control's fallback: 10 puts the pen setup at 2, 4 puts both
    // pointer setup sliders at 1, and neither 4 nor 12 presses a button.
    const Case cases[] = {
        {4, 1, 1, 1, std::nullopt},
        {12, 3, 2, 1, std::nullopt}, // the first model's 12 is corrected to 10
        {10, 2, 2, 1, 2},
        {3, 2, 1, 1, 1},
        {14, 2, 3, 1, 3},
        {16, 4, 1, 2, std::nullopt},
        {32, 2, 1, 3, std::nullopt},
        {64, 2, 1, 4, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.speed));
        EXPECT_EQ(PenSetupPosition(c.speed), c.penSetup);
        EXPECT_EQ(SyncPointerSetup(false, c.speed).position, c.firstModel);
        EXPECT_EQ(SyncPointerSetup(true, c.speed).position, c.secondModel);
        EXPECT_EQ(PointerSpeedButtonFor(c.speed), c.button);
    }
    EXPECT_EQ(SyncPointerSetup(false, 12).correction, BYTE(10));
    // The second model gets no correction for 12; its slider just goes to position 1.
    EXPECT_FALSE(SyncPointerSetup(true, 12).correction);
    EXPECT_THAT(PenSetupSpeeds(), ::testing::ElementsAre(4, 8, 12, 16));
    EXPECT_THAT(PointerSetupSpeeds(false), ::testing::ElementsAre(3, 10, 14));
    EXPECT_THAT(PointerSetupSpeeds(true), ::testing::ElementsAre(8, 16, 32, 64));
    EXPECT_EQ(PointerSpeedValue(1), 3);
    EXPECT_EQ(PointerSpeedValue(3), 14);
}

} // namespace
