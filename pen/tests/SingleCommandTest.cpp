/*
 * Checks the commands that QuorPlus_HID writes to the receiver and how it waits for the answer. A
 * command is written, then the reply is polled every 10 ms; after 20 polls without a match it is
 * written again, up to three times in all. The tables list each call with the exact report it must
 * send, and the simulated receiver's log, read counter and clock show how the call got its result.
 * Further tests cover replies with a wrong parameter, refused calls, the stored product version
 * and voting info, which one call splits over several commands.
 */
#include "pen/tests/ReceiverFixture.h"

#include <functional>

namespace {

using Report = hid::ReceiverReport;

// A call, wrapped so that its result is an int, and the one report it must send. Bytes not listed
// in the report are left at their default.
struct SingleCase {
    const char* name;
    std::function<int(QuorPlus_HID&)> run;
    Report sent;
    friend void PrintTo(const SingleCase& c, std::ostream* os) { *os << c.name; }
};

const SingleCase kSingleCases[] = {
    {"EntryCount",
        [](QuorPlus_HID& h) {
            // The value read is of no interest here; the variable only gives the call somewhere to
            // write.
            BYTE n;
            return h.HIDGetEntryNUMInTable(&n);
        },
        {4, 0x06}},
    {"Entries",
        [](QuorPlus_HID& h) {
            BYTE n;
            DWORD v;
            return h.HIDEmurateEntry(2, &n, &v);
        },
        {4, 0x07, 2}},
    {"LaserLevel", [](QuorPlus_HID& h) { return h.HIDStelkSetLaserLevel(3, 1); },
        {4, 0x13, 3, 0x03, 0x00, 1}},
    {"PauseMouse", [](QuorPlus_HID& h) { return h.HIDStelkPauseMouse(3); }, {4, 0x41, 3}},
    {"ResumeMouse", [](QuorPlus_HID& h) { return h.HIDStelkResumeMouse(3); }, {4, 0x41, 3}},
    {"RequestPenStatus", [](QuorPlus_HID& h) { return h.HIDStelkRequestPenStatus(3); }, {4, 0x41, 3}},
    {"StartRollcall", [](QuorPlus_HID& h) { return h.HIDStelkStartRollcall(); }, {4, 0x43, 0x01}},
    {"EndRollcall", [](QuorPlus_HID& h) { return h.HIDStelkEndRollcall(); }, {4, 0x43, 0x00}},
    {"PenLED", [](QuorPlus_HID& h) { return h.HIDStelkSetPenLED(3, 0x21, 0x22); },
        {4, 0x44, 3, 0x00, 0x21, 0x22}},
    {"ReleasePenLED", [](QuorPlus_HID& h) { return h.HIDStelkReleasePenLEDSetting(3); }, {4, 0x44, 3, 0x01}},
    {"StartVoting", [](QuorPlus_HID& h) { return h.HIDStelkStartVoting(3); }, {4, 0x47, 3}},
    {"StopVoting", [](QuorPlus_HID& h) { return h.HIDStelkStopVoting(3); }, {4, 0x48, 3}},
    {"HighSpeedOn", [](QuorPlus_HID& h) { return h.HIDEnableHighSpeedMode(3, 9); },
        {4, 0x4C, 3, 0x01, 9, 0x03}},
    {"HighSpeedOff", [](QuorPlus_HID& h) { return h.HIDDisableHighSpeedMode(3); }, {4, 0x4C, 3}},
    {"CustomButtonOn", [](QuorPlus_HID& h) { return h.HIDStelkEnableCustomTPenButton(TRUE); },
        {4, 0x50, 0xFF, 0x01}},
    {"CustomButtonOff", [](QuorPlus_HID& h) { return h.HIDStelkEnableCustomTPenButton(FALSE); },
        {4, 0x50, 0xFF}},
};

class SingleCommand : public testing::TestWithParam<SingleCase> { };

TEST_P(SingleCommand, IsSentOnceAndMatchedOnTheFirstPoll)
{
    ReceiverFixture f(hid::ReceiverModel::Second);
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(GetParam().run(*f.hid), 1);
    EXPECT_EQ(f.Sent(), std::vector<Report>{GetParam().sent});
    // A single read means that the first reply already matched and no further poll followed.
    EXPECT_EQ(f.receiver.ReplyReads(), 1);
}

TEST_P(SingleCommand, UnansweredTakesThreeTriesOfTwentyPolls)
{
    // Silent from the start: a reply left from earlier would pass a match length of 1.
    ReceiverFixture f(hid::ReceiverModel::Second);
    f.receiver.SetSilent(true);
    ASSERT_TRUE(f.Open());
    // Taken after Open, because the version query in there goes unanswered as well and moves the
    // clock.
    DWORD start = f.receiver.Clock().Now();
    EXPECT_EQ(GetParam().run(*f.hid), 0);
    EXPECT_EQ(f.Sent(), std::vector<Report>(3, GetParam().sent));
    // Three tries of 20 polls make 60 reads, and at 10 ms each the clock moves by 600.
    EXPECT_EQ(f.receiver.ReplyReads(), 60);
    EXPECT_EQ(f.receiver.Clock().Now() - start, 600u);
}

INSTANTIATE_TEST_SUITE_P(Commands, SingleCommand, testing::ValuesIn(kSingleCases),
    [](const testing::TestParamInfo<SingleCase>& info) { return std::string(info.param.name); });

TEST(SingleCommands, EachPollWaitsTenMillisecondsAndResendsAfterTwenty)
{
    ReceiverFixture f(hid::ReceiverModel::Second);
    ASSERT_TRUE(f.Open());
    f.receiver.SetSilent(true);
    // Remembers how many waits Open caused, so that only those of the command are compared below.
    size_t before = f.receiver.Clock().Sleeps().size();
    f.hid->HIDStelkStartVoting(2);
    const auto& sleeps = f.receiver.Clock().Sleeps();
    EXPECT_EQ(std::vector<DWORD>(sleeps.begin() + long(before), sleeps.end()), std::vector<DWORD>(60, 10));
    const auto& commands = f.receiver.Commands();
    ASSERT_EQ(commands.size(), 3u);
    // A resend follows 20 waits of 10 ms, hence 200 between two writes.
    EXPECT_EQ(commands[1].time - commands[0].time, 200u);
    EXPECT_EQ(commands[2].time - commands[1].time, 200u);
}

TEST(SingleCommands, WrongParameterIsPolledPastUntilTheResentCommandIsEchoed)
{
    ReceiverFixture f(hid::ReceiverModel::Second);
    ASSERT_TRUE(f.Open());
    f.receiver.AnswerWithWrongParameter(1);
    EXPECT_EQ(f.hid->HIDStelkStartVoting(2), 1);
    EXPECT_EQ(f.receiver.Commands().size(), 2u);
    // The first write is echoed with a wrong parameter and uses up its 20 polls; the second is
    // matched on its first, which makes 21.
    EXPECT_EQ(f.receiver.ReplyReads(), 21);
}

TEST(SingleCommands, ShortMatchLengthsAcceptTheWrongParameter)
{
    // 0x06 checks nothing but the report id, 0x07 the code only.
    ReceiverFixture f(hid::ReceiverModel::Second);
    f.receiver.State().boundPens = {5, 6, 7};
    ASSERT_TRUE(f.Open());
    // Two wrong replies: one is used up by the 0x06 call and the other by the first 0x07 call. The
    // last call gets a correct one.
    f.receiver.AnswerWithWrongParameter(2);
    BYTE count = 0;
    EXPECT_EQ(f.hid->HIDGetEntryNUMInTable(&count), 1);
    // The wrong parameter is accepted as the count: three bound pens, altered by 0x5A, arrive as
    // 0x59.
    EXPECT_EQ(count, 3 ^ 0x5A);
    BYTE n = 0;
    DWORD ids = 0;
    EXPECT_EQ(f.hid->HIDEmurateEntry(1, &n, &ids), 1);
    // One write for each of the two calls, so neither wrong reply caused a resend.
    EXPECT_EQ(f.receiver.Commands().size(), 2u);
    EXPECT_EQ(f.hid->HIDEmurateEntry(1, &n, &ids), 1);
    EXPECT_EQ(n, 2);
    // Starting from entry 1 leaves pens 6 and 7. They are packed with the first in the lowest
    // byte, which gives 0x0706.
    EXPECT_EQ(ids, 0x0706u);
}

TEST(SingleCommands, FailedWriteEndsAtOnce)
{
    ReceiverFixture f(hid::ReceiverModel::Second);
    ASSERT_TRUE(f.Open());
    f.receiver.SetWritesFail(true);
    DWORD start = f.receiver.Clock().Now();
    EXPECT_EQ(f.hid->HIDStelkStartVoting(2), 0);
    // When the write itself fails there is no reply to wait for, so the call neither polls, sleeps
    // nor tries again.
    EXPECT_EQ(f.receiver.ReplyReads(), 0);
    EXPECT_EQ(f.receiver.Clock().Now(), start);
}

TEST(SingleCommands, ProductVersionIsAskedOnceAndDefaultsToTheFirstModel)
{
    struct Case {
        hid::ReceiverModel model;
        bool answers;
        int version;
        size_t commands;
    };
    for (Case c : {Case{hid::ReceiverModel::Second, true, 2, 1}, Case{hid::ReceiverModel::First, true, 1, 1},
             Case{hid::ReceiverModel::First, false, 1, 3}}) {
        ReceiverFixture f(c.model);
        f.receiver.State().answersVersionQuery = c.answers;
        ASSERT_TRUE(f.Open());
        // Open has already asked for the version. Setting the input device again drops the stored
        // one, so the next call has to ask anew; without this the log would stay empty.
        f.hid->SetInputDeviceIndex(0x60, 0xFF04);
        EXPECT_EQ(f.hid->HIDGetProductVersion(), c.version);
        // The second call is answered from the stored version. That holds for the default of 1
        // too: the unanswered case shows three writes, not six.
        EXPECT_EQ(f.hid->HIDGetProductVersion(), c.version);
        EXPECT_EQ(f.Sent(), std::vector<Report>(c.commands, Report{4, 0x30}));
    }
}

TEST(SingleCommands, LaserLevelAboveOneSendsNothing)
{
    ReceiverFixture f(hid::ReceiverModel::Second);
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.hid->HIDStelkSetLaserLevel(1, 2), 0);
    // The empty log tells a refused level from an unanswered command, as both return 0.
    EXPECT_TRUE(f.receiver.Commands().empty());
}

TEST(SingleCommands, NeedsEightByteReports)
{
    ReceiverFixture f(hid::ReceiverModel::Second);
    ASSERT_TRUE(f.Open());
    // Replaces the 8 set by Open. The length is checked ahead of the write, so nothing reaches the
    // receiver.
    f.hid->SetBufferSize(4);
    EXPECT_EQ(f.hid->HIDStelkStartVoting(1), 0);
    EXPECT_TRUE(f.receiver.Commands().empty());
}

// The 13 bytes are three groups of four and a final byte, of which only the low four bits count:
// 0x70 alone sends nothing. The control bytes in the table fit upper value << 6, group index << 4
// and lower value, so the second group has 0x80 + 0x10 + 0x05 = 0x95. The final byte follows with
// the last sent group's control byte plus 2, such as 0x97, or with 0x03 when no group was sent.
struct VotingInfoCase {
    const char* name;
    std::array<BYTE, 13> info;
    std::vector<Report> sent;
    friend void PrintTo(const VotingInfoCase& c, std::ostream* os) { *os << c.name; }
};

// Pen 9, upper value 2, lower value 5: control byte 0x85.
const VotingInfoCase kVotingInfoCases[] = {
    {"AllZero", {}, {}},
    {"OnlyFinalByte", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x07}, {{4, 0x46, 9, 0x03, 0x07}}},
    {"FinalByteHighBitsOnly", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x70}, {}},
    {"FirstGroup", {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {{4, 0x46, 9, 0x85, 1, 2, 3, 4}}},
    {"SecondGroupAndFinal", {0, 0, 0, 0, 5, 0, 0, 6, 0, 0, 0, 0, 0x01},
        {{4, 0x46, 9, 0x95, 5, 0, 0, 6}, {4, 0x46, 9, 0x97, 0x01}}},
    {"AllGroups", {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0x0F},
        {{4, 0x46, 9, 0x85, 1, 1, 1, 1}, {4, 0x46, 9, 0x95, 2, 2, 2, 2}, {4, 0x46, 9, 0xA5, 3, 3, 3, 3},
            {4, 0x46, 9, 0xA7, 0x0F}}},
};

class VotingInfo : public testing::TestWithParam<VotingInfoCase> { };

TEST_P(VotingInfo, SendsTheGroupsThatAreNotZeroThenTheFinalByte)
{
    ReceiverFixture f(hid::ReceiverModel::Second);
    ASSERT_TRUE(f.Open());
    // The result is 1 even where every group is zero and no command is needed.
    EXPECT_EQ(f.hid->HIDStelkSetVotingInfo(9, 2, 5, GetParam().info.data()), 1);
    EXPECT_EQ(f.Sent(), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Commands, VotingInfo, testing::ValuesIn(kVotingInfoCases),
    [](const testing::TestParamInfo<VotingInfoCase>& info) { return std::string(info.param.name); });

TEST(SingleCommands, VotingInfoStopsAtTheFirstUnansweredGroup)
{
    ReceiverFixture f(hid::ReceiverModel::Second);
    ASSERT_TRUE(f.Open());
    f.receiver.SetSilent(true);
    // The second group and the final byte are not zero either, so each would be sent if the call
    // went on after the failure.
    std::array<BYTE, 13> info{1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0, 1};
    EXPECT_EQ(f.hid->HIDStelkSetVotingInfo(9, 2, 5, info.data()), 0);
    // All three writes are tries of the first group.
    EXPECT_EQ(f.Sent(), std::vector<Report>(3, Report{4, 0x46, 9, 0x85, 1, 1, 1, 1}));
}

} // namespace
