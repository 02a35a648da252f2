/*
 * Checks how GetHIDData turns raw reports into an event kind and stored values that the getters
 * return afterwards. The table-driven part sends one report per case into a newly opened receiver,
 * compares the kind, then runs the case's own reader on the object. The remaining tests cover
 * voting answers, whose meaning depends on two bytes together, handles and reports that are
 * unusual, and the copying of a whole packet into a caller's buffer.
 */
#include "pen/tests/ReceiverFixture.h"

#include <functional>

namespace {

using Kind = ReceiverEventKind;

// One report with its expected kind and values. The name becomes part of the test's name, so it
// may hold only letters, digits and underscores and must be unique in the table.
struct ParseCase {
    const char* name;
    std::vector<BYTE> report;
    Kind kind;
    // Reads the stored value the report set, to compare with expected.
    std::function<std::vector<int>(const QuorPlus_HID&)> read;
    std::vector<int> expected;
    // GoogleTest finds this through the argument's type and prints the name instead of the bytes
    // of the struct.
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

// Returns a vector so that it can serve directly as the reader of a case as well as inside other
// readers.
std::vector<int> Pen(const QuorPlus_HID& h)
{
    BYTE pen = 0;
    h.GetCurrentPenID(&pen);
    return {pen};
}

const ParseCase kParseCases[] = {
    {"Battery", {5, 0x35, 4, 3, 1, 0, 0, 0}, Kind::PenStatus,
        [](const QuorPlus_HID& h) {
            BYTE b, s;
            // Asks for pen 9 although pen 4 sent the report, and still gets 3: the getter gives
            // the last stored value whichever pen is named.
            h.GetHIDBatteryStatus(9, &b);
            h.GetHIDCurrentPenStatus(&s);
            return std::vector<int>{Pen(h)[0], b, s};
        },
        {4, 3, 1}},
    {"StelkStatus", {5, 0x41, 4, 2, 1, 7, 8, 0}, Kind::PenStatus,
        [](const QuorPlus_HID& h) {
            BYTE b, s, v, r;
            h.GetHIDBatteryStatus(0, &b);
            h.GetHIDCurrentPenStatus(&s);
            h.GetStelkVotingModuleStatus(0, &v);
            h.GetStelkRollCallStatus(0, &r);
            return std::vector<int>{b, s, v, r};
        },
        {2, 1, 7, 8}},
    {"Echo", {5, 0x0F, 4, 0xA, 0xB, 0xC, 0, 0}, Kind::PenEcho,
        [](const QuorPlus_HID& h) {
            BYTE a, b, c;
            h.GetPenEcho(0, &a, &b, &c);
            return std::vector<int>{a, b, c};
        },
        {0xA, 0xB, 0xC}},
    {"MouseMode", {5, 0x10, 4, 1, 12, 15, 0, 0}, Kind::MouseMode,
        [](const QuorPlus_HID& h) {
            // Mode and the two speeds come from bytes 3, 4 and 5 of the report. Only a mode byte
            // of 1 counts as on; the next case sends 2 and reads 0.
            return std::vector<int>{
                h.GetHIDPenMouseMode(0), h.GetHIDPenMouseSpeed(0), h.GetHIDPenYMouseSpeed(0)};
        },
        {1, 12, 15}},
    {"MouseModeTwoIsNotOn", {5, 0x10, 4, 2, 12, 15, 0, 0}, Kind::MouseMode,
        [](const QuorPlus_HID& h) { return std::vector<int>{h.GetHIDPenMouseMode(0)}; }, {0}},
    {"StudentTeacherOn", {5, 0x42, 4, 1, 0, 0, 0, 0}, Kind::StudentTeacher,
        [](const QuorPlus_HID& h) {
            // A student-teacher report sets the same stored mouse mode as a mouse-mode report
            // does.
            return std::vector<int>{Pen(h)[0], h.GetHIDPenMouseMode(0)};
        },
        {4, 1}},
    {"ClickedButton", {5, 0x14, 0, 0x08, 0, 0, 0, 0}, Kind::ClickedButton,
        [](const QuorPlus_HID& h) { return std::vector<int>{h.GetHIDPenClickedButton(0)}; }, {0x08}},
    {"StelkButton", {5, 0x51, 0, 2, 0, 0, 0, 0}, Kind::StelkButtonEvent,
        [](const QuorPlus_HID& h) { return std::vector<int>{h.GetHIDStelkButtonEvent(0)}; }, {2}},
    {"TailButton", {5, 0x17, 6, 1, 0, 0, 0, 0}, Kind::TailButton,
        [](const QuorPlus_HID& h) {
            return std::vector<int>{Pen(h)[0], h.GetHIDPenTailButtonIsPressed(0)};
        },
        {6, 1}},
    {"PenVersion", {5, 0x12, 6, 1, 2, 3, 0, 0}, Kind::PenVersion,
        [](const QuorPlus_HID& h) {
            BYTE a, b, c;
            h.GetHIDPenVersion(&a, &b, &c);
            return std::vector<int>{a, b, c};
        },
        {1, 2, 3}},
    {"StelkVote", {5, 0x47, 6, 0x21, 2, 0x05, 0, 0}, Kind::StelkVotingAnswer,
        [](const QuorPlus_HID& h) {
            BYTE id, type, number;
            h.GetHIDStelkVotingID(0, &id);
            h.GetHIDStelkVotingQType(0, &type);
            h.GetHIDVotingNumber(0, &number);
            return std::vector<int>{Pen(h)[0], id, type, number};
        },
        {6, 0x21, 2, 0x05}},
    {"StudentPenMotion", {2, 0x01, 0xFB, 0x07, 0, 3, 0, 0}, Kind::PenMotion,
        [](const QuorPlus_HID& h) {
            // Motion reports carry the pen in byte 5, not in byte 2 like the reports with id 5.
            // Here 0xFB is read as the signed value -5.
            signed char dx, dy;
            BYTE buttons;
            h.GetHIDXYData(0, &dx, &dy);
            h.GetHIDButtonStatus(0, &buttons);
            return std::vector<int>{Pen(h)[0], dx, dy, buttons};
        },
        {3, -5, 7, 1}},
    {"UnlistedSubCodeKeepsThePen", {5, 0x33, 9, 1, 1, 1, 1, 0}, Kind::Nothing, Pen, {0x2A}},
    {"UnlistedReportId", {7, 0x35, 9, 1, 1, 0, 0, 0}, Kind::Nothing, Pen, {0x2A}},
};

class ReportParsing : public testing::TestWithParam<ParseCase> { };

TEST_P(ReportParsing, StoresTheValuesAndTellsTheKind)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    // A known pen id before, so that an unlisted report shows it left the id alone.
    ASSERT_EQ(f.Parse({5, 0x14, 0x2A, 0, 0, 0, 0, 0}), Kind::ClickedButton);
    // For the two unlisted cases the reader must still find 0x2A, not the 9 in their own pen byte.
    EXPECT_EQ(f.Parse(GetParam().report), GetParam().kind);
    EXPECT_EQ(GetParam().read(*f.hid), GetParam().expected);
    // Holds for the motion case too, since its pen 3 has no slot and so never drives the pointer.
    EXPECT_TRUE(f.pointer.Inputs().empty());
}

INSTANTIATE_TEST_SUITE_P(Reports, ReportParsing, testing::ValuesIn(kParseCases),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Each case gives two answer bytes and what they become. First bytes 1 and 3 are the mode
// themselves and the second byte is ignored. For 4 to 6, a second byte of 0x81 gives mode 4
// without a number, while the other values here give the first byte plus one and are stored as the
// number: 0x05 with 0x02 becomes mode 6, number 2. First bytes 0 and 9 give mode 0.
TEST(Reports, VotingAnswerModeAndNumber)
{
    struct Case {
        BYTE a, b;
        BYTE mode, number;
    };
    // The number stays 0x33 where the answer gives none.
    const Case cases[] = {{1, 9, 1, 0x33}, {3, 9, 3, 0x33}, {0x04, 0x81, 4, 0x33}, {0x05, 0x81, 4, 0x33},
        {0x06, 0x81, 4, 0x33}, {0x04, 0x02, 5, 0x02}, {0x05, 0x02, 6, 0x02}, {0x06, 0x07, 7, 0x07},
        {0x09, 0x00, 0, 0x33}, {0x00, 0x81, 0, 0x33}};
    for (const Case& c : cases) {
        // A new receiver per case keeps the mode and number of one case from showing up in the
        // next.
        ReceiverFixture f;
        ASSERT_TRUE(f.Open());
        // Plants 0x33 as the stored number through byte 5 of a vote report, so that an answer
        // without a number can be seen to leave it alone.
        ASSERT_EQ(f.Parse({5, 0x47, 1, 0, 0, 0x33, 0, 0}), Kind::StelkVotingAnswer);
        EXPECT_EQ(f.Parse({5, 0x11, 4, c.a, c.b, 0, 0, 0}), Kind::VotingAnswer);
        BYTE mode = 0, number = 0;
        f.hid->GetHIDVotingMode(4, &mode);
        f.hid->GetHIDVotingNumber(4, &number);
        // The casts make the failure message show numbers; a BYTE would be printed as a character.
        EXPECT_EQ(mode, c.mode) << int(c.a) << "," << int(c.b);
        EXPECT_EQ(number, c.number) << int(c.a) << "," << int(c.b);
    }
}

TEST(Reports, ShortOrForeignPacketsAreNothing)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    // Neither handle belongs to an input the receiver delivered, so there is no packet to parse.
    EXPECT_EQ(f.hid->GetHIDData(hid::HRAWINPUT(12345)), Kind::Nothing);
    EXPECT_EQ(f.hid->GetHIDData(hid::HRAWINPUT(0)), Kind::Nothing);
    // Reports shorter than the collection's 8 bytes are padded by the hub, so parse as zeros.
    EXPECT_EQ(f.Parse({5, 0x14}), Kind::ClickedButton);
    // The button byte was not sent, and the padding makes it 0.
    EXPECT_EQ(f.hid->GetHIDPenClickedButton(0), 0);
}

TEST(Reports, PacketCopyNeedsRoomForTheWholePacket)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    f.receiver.EmitEvent(0x14, 0, 0x04);
    ASSERT_EQ(f.window.inputs.size(), 1u);
    BYTE packet[64] = {};
    // The packet is 32 bytes long. One byte too few yields 0 instead of a cut-off copy, so a
    // caller can tell failure from the returned size.
    EXPECT_EQ(f.hid->GetHIDData(f.window.inputs[0], packet, 31), 0u);
    EXPECT_EQ(f.hid->GetHIDData(f.window.inputs[0], packet, sizeof packet), 32u);
    EXPECT_EQ(packet[hid::RAWINPUT_REPORT_OFFSET + 0], 5);
    // The report starts at the offset within the packet, and the event's value sits in its byte 3,
    // the place where the parser reads the clicked button.
    EXPECT_EQ(packet[hid::RAWINPUT_REPORT_OFFSET + 3], 0x04);
}

} // namespace
