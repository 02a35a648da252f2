/*
 * Checks the command methods that send one report, wait a fixed time and read one reply, against a
 * simulated receiver on a simulated clock. Two tables drive the parameterized tests: one pairs
 * each call with the exact report it must send, the other lists calls that the second receiver
 * model must refuse. The single tests after them set the receiver's state first, then open the
 * fixture, run commands and compare the results, the sent log and the clock. That order matters
 * where the model is involved, because opening already asks for it and the answer is kept.
 */
#include "pen/tests/ReceiverFixture.h"

#include <functional>

namespace {

using Report = hid::ReceiverReport;

// One row of the table: a call, and the single report it must put on the wire.
struct ClassicCase {
    // Becomes the last part of the test name, so it must be unique within its table and made of
    // letters and digits.
    const char* name;
    // Must return 1 on success and 0 on failure. A method with another convention is converted in
    // its row: GroupVoting turns state 0 into 1 and anything else, including the failure value 3,
    // into 0.
    std::function<int(QuorPlus_HID&, HID_DEVICE*)> run;
    // Trailing bytes that a row does not list are zero, so the comparison also proves that unused
    // parameters are sent as zero.
    Report sent;
    // GoogleTest finds this by argument type and prints the name; otherwise it would dump the raw
    // bytes of the struct.
    friend void PrintTo(const ClassicCase& c, std::ostream* os) { *os << c.name; }
};

// Each command as the receiver sees it: report id 4, then command bytes 0 to 6.
const ClassicCase kClassicCases[] = {
    {"BindingRequest",
        [](QuorPlus_HID& h, HID_DEVICE*) {
            BYTE o;
            return h.HIDBindingRequest(7, &o);
        },
        {4, 0x03, 7}},
    {"QueryStatus",
        [](QuorPlus_HID& h, HID_DEVICE*) {
            BYTE a, b;
            return h.HIDQueryStatus(&a, &b);
        },
        {4, 0x04}},
    {"RemoveBoundDevice",
        [](QuorPlus_HID& h, HID_DEVICE*) {
            BYTE o;
            return h.HIDRemoveBoundDevice(7, &o);
        },
        {4, 0x05, 7}},
    {"VersionNumber",
        [](QuorPlus_HID& h, HID_DEVICE*) {
            BYTE a, b;
            return h.HIDVersionNumber(&a, &b);
        },
        {4, 0x02}},
    {"SetNameLength",
        [](QuorPlus_HID& h, HID_DEVICE*) {
            BYTE o;
            return h.HIDSetNameLength(3, 5, &o);
        },
        {4, 0x08, 3, 5}},
    {"SetNameString",
        [](QuorPlus_HID& h, HID_DEVICE*) {
            // Offset 4 skips "Alex", and one report has room for four characters, so "ande" is
            // sent and the final "r" is not.
            BYTE o;
            return h.HIDSetNameString(3, 4, QStringLiteral("Alexander"), &o);
        },
        {4, 0x09, 3, 4, 'a', 'n', 'd', 'e'}},
    {"SetNameStringPastTheEnd",
        [](QuorPlus_HID& h, HID_DEVICE*) {
            // Offset 2 leaves a single "n"; the other three character bytes must be zero rather
            // than read from beyond the string.
            BYTE o;
            return h.HIDSetNameString(3, 2, QStringLiteral("Ann"), &o);
        },
        {4, 0x09, 3, 2, 'n', 0, 0, 0}},
    {"GetNameLength",
        [](QuorPlus_HID& h, HID_DEVICE*) {
            BYTE o;
            return h.HIDGetNameLength(3, &o);
        },
        {4, 0x0A, 3}},
    {"VersionofDongle",
        [](QuorPlus_HID& h, HID_DEVICE*) {
            BYTE a, b, c;
            return h.HIDVersionofDongle(&a, &b, &c);
        },
        {4, 0x0D}},
    {"EnableMouse", [](QuorPlus_HID& h, HID_DEVICE*) { return h.HIDEnabledisableMouse(2, 1, 14); },
        {4, 0x10, 2, 1, 0, 14}},
    {"DisableMouse", [](QuorPlus_HID& h, HID_DEVICE*) { return h.HIDEnabledisableMouse(2, 2, 14); },
        {4, 0x10, 2, 2, 0, 0}},
    {"SetMouseSpeed", [](QuorPlus_HID& h, HID_DEVICE*) { return h.HIDSetMouseSpeed(0, 12); },
        {4, 0x10, 0, 1, 1, 12, 0}},
    {"GetMouseSpeed",
        [](QuorPlus_HID& h, HID_DEVICE*) {
            BYTE s;
            return h.HIDGetMouseSpeed(0, &s);
        },
        {4, 0x10, 0, 1, 2}},
    {"VotingControl", [](QuorPlus_HID& h, HID_DEVICE*) { return h.HIDVotingControl(5, 2, 4); },
        {4, 0x11, 5, 2, 4}},
    {"VersionofPen", [](QuorPlus_HID& h, HID_DEVICE*) { return h.HIDVersionofPen(5); }, {4, 0x12, 5}},
    {"StartVoting", [](QuorPlus_HID& h, HID_DEVICE*) { return h.HIDStartVoting(); }, {4, 0x21, 6}},
    {"ResettoStandby", [](QuorPlus_HID& h, HID_DEVICE*) { return h.HIDResettoStandby(); }, {4, 0x21, 7}},
    {"GroupVoting",
        [](QuorPlus_HID& h, HID_DEVICE*) { return h.HIDSetGroupVotingControl(2, 1, 0x3F, 4) == 0 ? 1 : 0; },
        {4, 0x21, 2, 1, 0x3F, 4}},
    {"Command",
        [](QuorPlus_HID& h, HID_DEVICE*) {
            // c[0] is the command code and lands in report byte 1, so the seven bytes fill the
            // report behind its id.
            BYTE c[7] = {0x0D, 1, 2, 3, 4, 5, 6}, o[7];
            return h.HIDCommand(c, o);
        },
        {4, 0x0D, 1, 2, 3, 4, 5, 6}},
    {"GetNameString",
        [](QuorPlus_HID& h, HID_DEVICE*) {
            // The string passed in must already have its length, because the reply is copied into
            // the room it offers.
            QString name = "....";
            BYTE n;
            return h.HIDGetNameString(3, 1, &n, name);
        },
        {4, 0x0B, 3, 1}},
    // The forms with explicit collections: the reply collection, the command collection, the
    // reply's report id.
    {"EchoExplicit",
        [](QuorPlus_HID& h, HID_DEVICE* d) {
            // d + 2 is the reply collection and d + 3 the command collection, in the order in
            // which the fixture's devices are listed.
            BYTE data[6] = {6, 5, 4, 3, 2, 1}, out[6];
            return h.HIDEcho(d + 2, d + 3, 3, data, out);
        },
        {4, 0x01, 6, 5, 4, 3, 2, 1}},
    {"EntryCountExplicit",
        [](QuorPlus_HID& h, HID_DEVICE* d) {
            BYTE n;
            return h.HIDGetEntryNUMInTable(d + 2, d + 3, 3, &n);
        },
        {4, 0x06}},
    {"EntriesExplicit",
        [](QuorPlus_HID& h, HID_DEVICE* d) {
            BYTE n;
            DWORD v;
            return h.HIDEmurateEntry(d + 2, d + 3, 3, 0, &n, &v);
        },
        {4, 0x07, 0}},
    {"BindingRequestExplicit",
        [](QuorPlus_HID& h, HID_DEVICE* d) {
            BYTE o;
            return h.HIDBindingRequest(d + 2, d + 3, 3, 9, &o);
        },
        {4, 0x03, 9}},
};

class ClassicCommand : public testing::TestWithParam<ClassicCase> { };

// Runs each row against a receiver that answers, and checks the bytes, the wait and the number of
// reads together.
TEST_P(ClassicCommand, SendsItsBytesWaitsAndChecksTheReply)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    // Sleeps logged up to here belong to opening, so only the later ones are compared.
    size_t sleepsBefore = f.receiver.Clock().Sleeps().size();
    EXPECT_EQ(GetParam().run(*f.hid, f.devices), 1);
    ASSERT_EQ(f.Sent().size(), 1u);
    EXPECT_EQ(f.Sent()[0], GetParam().sent);
    std::vector<DWORD> sleeps(
        f.receiver.Clock().Sleeps().begin() + long(sleepsBefore), f.receiver.Clock().Sleeps().end());
    // Exactly one wait of 200 ms is allowed, so a command that polled or tried again would fail
    // here.
    EXPECT_EQ(sleeps, std::vector<DWORD>{200});
    EXPECT_EQ(f.receiver.ReplyReads(), 1);
}

// The receiver falls silent only after opening, so it is the command itself that goes unanswered.
TEST_P(ClassicCommand, FailsWhenTheReceiverDoesNotAnswer)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    f.receiver.SetSilent(true);
    EXPECT_EQ(GetParam().run(*f.hid, f.devices), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, ClassicCommand, testing::ValuesIn(kClassicCases),
    [](const testing::TestParamInfo<ClassicCase>& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::function<int(QuorPlus_HID&)> run;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

// Calls that must return 0 on the second model without sending anything.
const RefusedCase kRefusedOnSecondModel[] = {
    {"StartVoting", [](QuorPlus_HID& h) { return h.HIDStartVoting(); }},
    {"ResettoStandby", [](QuorPlus_HID& h) { return h.HIDResettoStandby(); }},
    {"VotingControl", [](QuorPlus_HID& h) { return h.HIDVotingControl(1, 1, 4); }},
    {"VersionNumber",
        [](QuorPlus_HID& h) {
            // The 9 is a marker: if the refused call wrote to a, the added comparison would make
            // the result nonzero.
            BYTE a = 9, b = 9;
            return h.HIDVersionNumber(&a, &b) + (a != 9);
        }},
    {"GroupVoting", [](QuorPlus_HID& h) { return int(h.HIDSetGroupVotingControl(1, 0, 1, 4)); }},
};

class RefusedOnSecondModel : public testing::TestWithParam<RefusedCase> { };

TEST_P(RefusedOnSecondModel, SendsNothing)
{
    ReceiverFixture f(hid::ReceiverModel::Second);
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(GetParam().run(*f.hid), 0);
    // The result alone is not enough, since 0 from the group voting call is also a valid state.
    // The empty log shows that nothing was sent.
    EXPECT_TRUE(f.receiver.Commands().empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, RefusedOnSecondModel, testing::ValuesIn(kRefusedOnSecondModel),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Voting starts on anything not known to be the second model: a receiver that leaves the version
// query unanswered counts as the first.
TEST(ClassicCommands, VersionQueryDecidesWhetherVotingStarts)
{
    struct Case {
        hid::ReceiverModel model;
        bool answersVersion;
        int started;
    };
    for (Case c : {Case{hid::ReceiverModel::Second, true, 0}, Case{hid::ReceiverModel::First, true, 1},
             Case{hid::ReceiverModel::First, false, 1}}) {
        ReceiverFixture f(c.model);
        // Has to be set before Open, which sends the version query and keeps the outcome.
        f.receiver.State().answersVersionQuery = c.answersVersion;
        ASSERT_TRUE(f.Open());
        EXPECT_EQ(f.hid->HIDStartVoting(), c.started);
        EXPECT_EQ(f.receiver.State().votingStarted, c.started == 1);
    }
}

// Byte 5 of the report is the speed and byte 6 the Y speed. The first model gets 0 in byte 6 even
// when 12 is passed; the second gets the value given, 7 for 7, and a Y speed of 0 is replaced by
// the speed, 12.
TEST(ClassicCommands, MouseSpeedCarriesTheYSpeedOnTheSecondModel)
{
    struct Case {
        hid::ReceiverModel model;
        BYTE ySpeed;
        Report sent;
    };
    for (Case c : {Case{hid::ReceiverModel::First, 12, {4, 0x10, 0, 1, 1, 12, 0, 0}},
             Case{hid::ReceiverModel::Second, 12, {4, 0x10, 0, 1, 1, 12, 12, 0}},
             Case{hid::ReceiverModel::Second, 7, {4, 0x10, 0, 1, 1, 12, 7, 0}},
             Case{hid::ReceiverModel::Second, 0, {4, 0x10, 0, 1, 1, 12, 12, 0}}}) {
        ReceiverFixture f(c.model);
        ASSERT_TRUE(f.Open());
        EXPECT_EQ(f.hid->HIDSetMouseSpeed(0, 12, c.ySpeed), 1);
        EXPECT_EQ(f.Sent().back(), c.sent);
        BYTE speed = 0;
        EXPECT_EQ(f.hid->HIDGetMouseSpeed(0, &speed), 1);
        // The query gives back the speed from byte 5, so it reads 12 even where the Y speed was 7.
        EXPECT_EQ(speed, 12);
    }
}

TEST(ClassicCommands, ResultsComeFromTheirReplyBytes)
{
    ReceiverFixture f;
    f.receiver.State().dongleVersion = {4, 5, 6};
    f.receiver.State().boundPens = {11, 12, 13, 14, 15};
    ASSERT_TRUE(f.Open());
    BYTE a = 0, b = 0, c = 0;
    EXPECT_EQ(f.hid->HIDVersionofDongle(&a, &b, &c), 1);
    EXPECT_EQ((std::array<BYTE, 3>{a, b, c}), (std::array<BYTE, 3>{4, 5, 6}));

    BYTE count = 0;
    DWORD ids = 0;
    // Index 1 skips pen 11 and leaves four pens, 12 to 15. Their numbers are packed lowest byte
    // first: 0x0C, 0x0D, 0x0E, 0x0F.
    EXPECT_EQ(f.hid->HIDEmurateEntry(f.devices + 2, f.devices + 3, 3, 1, &count, &ids), 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(ids, 0x0F0E0D0Cu);

    BYTE removed = 0;
    EXPECT_EQ(f.hid->HIDRemoveBoundDevice(12, &removed), 1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(f.receiver.State().boundPens, (std::vector<BYTE>{11, 13, 14, 15}));
}

// The length of the string passed in limits the copy, while count tells how many characters the
// reply carried. At offset 4 the reply holds "adet": count is 4, but only "ad" fits into six
// places. At offset 8 only "te" is left, so count is 2 and nothing fits.
TEST(ClassicCommands, NameStringCopiesOnlyWhatFits)
{
    ReceiverFixture f;
    f.receiver.State().penNames[3] = u"Bernadette";
    ASSERT_TRUE(f.Open());
    struct Case {
        int offset;
        QString before;
        QString after;
        BYTE count;
    };
    for (const Case& c : {Case{0, "......", "Bern..", 4}, Case{4, "......", "....ad", 4},
             Case{8, "......", "......", 2}, Case{2, "...", "..r", 4}}) {
        QString name = c.before;
        BYTE count = 0;
        EXPECT_EQ(f.hid->HIDGetNameString(3, c.offset, &count, name), 1);
        EXPECT_EQ(name, c.after) << c.offset;
        EXPECT_EQ(count, c.count);
    }
    QString name = "xx";
    BYTE count = 0;
    // Cleared so that the empty log below shows that a negative offset is refused before anything
    // is sent.
    f.receiver.ClearLog();
    EXPECT_EQ(f.hid->HIDGetNameString(3, -1, &count, name), 0);
    EXPECT_EQ(f.hid->HIDSetNameString(3, -1, name, &count), 0);
    EXPECT_TRUE(f.receiver.Commands().empty());
}

// The read after the wait finds the answer to the status query, whose command code is not that of
// the binding request, so the call must fail rather than take its bytes.
TEST(ClassicCommands, LateAnswerToAnEarlierCommandFailsTheCheck)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    BYTE a = 0, b = 0;
    EXPECT_EQ(f.hid->HIDQueryStatus(&a, &b), 1);
    // The reply to the next command comes after the 200 ms wait: the old reply is read.
    f.receiver.SetReplyDelay(300);
    BYTE out = 0;
    EXPECT_EQ(f.hid->HIDBindingRequest(3, &out), 0);
}

TEST(ClassicCommands, UnansweredCommandWritesZerosToItsResults)
{
    ReceiverFixture f;
    // Silent before Open, so the version query fails too. The receiver then counts as the first
    // model and the commands are still sent.
    f.receiver.SetSilent(true);
    ASSERT_TRUE(f.Open());
    // Starting from 7 shows that a failed call overwrites its results with 0 instead of leaving
    // them alone.
    BYTE a = 7, b = 7;
    EXPECT_EQ(f.hid->HIDQueryStatus(&a, &b), 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // This method reports failure as 3, since 0 is one of its states.
    EXPECT_EQ(f.hid->HIDSetGroupVotingControl(1, 0, 1, 4), 3);
}

// States 0 to 2 come back unchanged, while 3 and 9 both read as 3, the same value an unanswered
// call gives.
TEST(ClassicCommands, GroupVotingStateAboveTwoReadsAsThree)
{
    for (BYTE state : {0, 1, 2, 3, 9}) {
        ReceiverFixture f;
        f.receiver.State().groupVotingState = state;
        ASSERT_TRUE(f.Open());
        EXPECT_EQ(f.hid->HIDSetGroupVotingControl(1, 0, 1, 4), std::min<BYTE>(state, 3));
    }
}

// The pen echo neither waits nor reads: the clock stands still and no reply is fetched.
TEST(ClassicCommands, PenEchoOnlySends)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    BYTE data[3] = {0xA, 0xB, 0xC};
    DWORD before = f.receiver.Clock().Now();
    f.hid->HIDSendPenEcho(4, data);
    EXPECT_EQ(f.Sent(), std::vector<Report>{(Report{4, 0x0F, 4, 0xA, 0xB, 0xC, 0, 0})});
    EXPECT_EQ(f.receiver.Clock().Now(), before);
    EXPECT_EQ(f.receiver.ReplyReads(), 0);
}

} // namespace
