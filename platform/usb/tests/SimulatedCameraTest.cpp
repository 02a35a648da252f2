/*
 * Checks the simulated camera by talking to it as a driver would: four-byte commands and
 * inquiries, the status block, descriptor reads and streaming requests. Each test builds its own
 * cameras, so settings, failure counts and the exchange log start fresh. The model number given to
 * the constructor decides which answers and which status block length to expect: 0x31 gives 18
 * bytes and 0x68 gives 41.
 */
#include "platform/usb/SimulatedCamera.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

using usb::SimulatedCamera;

// A refused inquiry fails the test without stopping it, and the caller then compares whatever the
// reply holds.
SimulatedCamera::Reply ask(SimulatedCamera& camera, SimulatedCamera::Bytes4 q)
{
    SimulatedCamera::Reply reply{};
    EXPECT_TRUE(camera.Inquiry(q, reply));
    return reply;
}

struct CommandCase {
    const char* name;
    SimulatedCamera::Bytes4 command;
    SimulatedCamera::Bytes4 inquiry;
    SimulatedCamera::Reply expected;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

class SimulatedCameraCommands : public testing::TestWithParam<CommandCase> { };

TEST_P(SimulatedCameraCommands, InquiryReportsWhatTheCommandChanged)
{
    // A new camera for each case, because relative commands such as brightnessUp are expected to
    // move from the starting settings.
    SimulatedCamera camera(0x68);
    ASSERT_TRUE(camera.Command(GetParam().command));
    EXPECT_EQ(ask(camera, GetParam().inquiry), GetParam().expected);
}

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores. In the replies, two-byte values come high byte first: one step left gives 0xFF,
// 0xFF, which is -1.
INSTANTIATE_TEST_SUITE_P(Table, SimulatedCameraCommands,
    testing::Values(CommandCase{"graphics", {0xA7, 1, 0, 0}, {'7', 0, 0, 0}, {'7', 1, 0, 0, 0, 0}},
        CommandCase{"freeze", {0xA9, 1, 0, 0}, {'9', 0, 0, 0}, {'9', 1, 0, 0, 0, 0}},
        CommandCase{"zoomIn", {0xAA, 0x30, 0, 0}, {':', 0, 0, 0}, {':', 0, 0, 120, 0, 0}},
        CommandCase{"brightnessUp", {0xAB, 0, 0, 0}, {';', 0, 0, 0}, {';', 9, 0, 0, 0, 0}},
        CommandCase{"brightnessAbsolute", {0xAB, 2, 3, 0}, {';', 0, 0, 0}, {';', 3, 0, 0, 0, 0}},
        CommandCase{"rotate", {0xAE, 2, 0, 0}, {'>', 0, 0, 0}, {'>', 2, 0, 0, 0, 0}},
        CommandCase{"negative", {0xB0, 2, 0, 0}, {0x40, 0, 0, 0}, {0x40, 2, 0, 0, 0, 0}},
        CommandCase{"redUp", {0xB1, 2, 0, 0}, {'A', 1, 0, 0}, {'A', 2, 0x02, 0x08, 0, 0}},
        CommandCase{"exposureManualDown", {0xB2, 3, 1, 1}, {'B', 1, 0, 0}, {'B', 3, 39, 0, 0, 0}},
        CommandCase{"panLeft", {0xB5, 0, 0, 0}, {'D', 0, 0, 0}, {'D', 0xFF, 0xFF, 0, 0, 0}},
        CommandCase{"previewMode", {0xC2, 3, 0, 0}, {'a', 0, 0, 0}, {'a', 0, 0x20, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimulatedCamera, ModelTableAnswersIdentityAndFeatures)
{
    SimulatedCamera answering(0x68);
    EXPECT_EQ(ask(answering, {'1', 0, 0, 0})[1], 0x68);
    EXPECT_EQ(ask(answering, {'M', 0, 0, 0}), (SimulatedCamera::Reply{'M', 0x03, 0x2D, 0x04, 0, 0}));
    EXPECT_EQ(ask(answering, {'P', 0, 0, 0}), (SimulatedCamera::Reply{'P', 3, 8, 0, 0, 0}));

    SimulatedCamera silent(0x31);
    // The inquiry still succeeds on this model; only its data bytes are zero.
    EXPECT_EQ(ask(silent, {'M', 0, 0, 0}), (SimulatedCamera::Reply{'M', 0, 0, 0, 0, 0}));
}

TEST(SimulatedCamera, StatusBlockCarriesTheSettings)
{
    SimulatedCamera plain(0x31);
    SimulatedCamera::Settings s;
    s.textGraphics = 1;
    // This value and the -2 below have unequal bytes, so the byte order shows: 0x01, 0x23 and
    // 0xFF, 0xFE.
    s.zoomSize = 0x0123;
    s.panH = -2;
    s.brightness = 11;
    s.power = 1;
    s.flagC = 1;
    plain.SetSettings(s);
    const std::vector<uint8_t> block = plain.StatusBlock();
    ASSERT_EQ(block.size(), 18u);
    EXPECT_EQ(block[0], 0x80);
    EXPECT_EQ(block[2], 0x01);
    EXPECT_EQ(block[3], 0x23);
    EXPECT_EQ(block[6], 0xFF);
    EXPECT_EQ(block[7], 0xFE);
    EXPECT_EQ(block[15], 11);
    EXPECT_EQ(block[17], 0x11);

    SimulatedCamera extended(0x68);
    // The long block has one more byte in front, so short-block offsets move up by one; ext[6]
    // sits at 36 behind it.
    s.ext[6] = 3;
    extended.SetSettings(s);
    const std::vector<uint8_t> long_block = extended.StatusBlock();
    ASSERT_EQ(long_block.size(), 41u);
    EXPECT_EQ(long_block[1], 0x80); // after the leading byte
    EXPECT_EQ(long_block[1 + 36], 3);
}

TEST(SimulatedCamera, AStillRequestMarksTheStatusOfTheNextFrameOnly)
{
    SimulatedCamera camera(0x68);
    // Bit 0x20 of byte 18 marks the still. A short block ends at byte 17, so this check must not
    // be used on one.
    const auto marked = [&camera] { return (camera.StatusBlock()[18] & 0x20) != 0; };
    camera.StartFrame();
    EXPECT_FALSE(marked());
    // The request waits for the next StartFrame, and the StartFrame after that clears the mark.
    ASSERT_TRUE(camera.Command({0xBF, 0, 0, 0}));
    EXPECT_FALSE(marked()) << "the frame on its way when the request came is not the still";
    camera.StartFrame();
    EXPECT_TRUE(marked());
    EXPECT_TRUE(marked()) << "every read of the still frame's status";
    camera.StartFrame();
    EXPECT_FALSE(marked());

    SimulatedCamera plain(0x31);
    ASSERT_TRUE(plain.Command({0xBF, 0, 0, 0}));
    plain.StartFrame();
    EXPECT_EQ(plain.StatusBlock().size(), 18u) << "a short block has no frame flags";
}

TEST(SimulatedCamera, FailuresAndWrongEchoesAreCountedDown)
{
    SimulatedCamera camera;
    SimulatedCamera::Reply reply{};
    // Uses up one exchange, here the command, which must leave the freeze setting as it was.
    camera.FailNext(1);
    EXPECT_FALSE(camera.Command({0xA9, 1, 0, 0}));
    EXPECT_EQ(camera.CurrentSettings().freeze, 0);
    camera.AnswerWithWrongEcho(1);
    ASSERT_TRUE(camera.Inquiry({'9', 0, 0, 0}, reply));
    EXPECT_NE(reply[0], '9');
    ASSERT_TRUE(camera.Inquiry({'9', 0, 0, 0}, reply));
    EXPECT_EQ(reply[0], '9');
    // The failed command is logged too: one command and two inquiries.
    EXPECT_EQ(camera.Exchanges().size(), 3u);
    EXPECT_EQ(camera.Exchanges()[0], (SimulatedCamera::Exchange{false, {0xA9, 1, 0, 0}}));
}

} // namespace

namespace {

TEST(SimulatedCameraDriverReads, DescriptorsFormatListsAndTheReadyHandshake)
{
    SimulatedCamera camera(0x68);
    std::vector<uint8_t> reply;
    EXPECT_FALSE(camera.Descriptor(1, 9, reply)); // no main list yet
    camera.SetFormatLists(std::vector<SimulatedCamera::FormatDescriptor>{{0, 1024, 768}, {1, 640, 480}},
        std::vector<SimulatedCamera::FormatDescriptor>{{0, 1280, 720}});
    struct Case {
        uint16_t value, index;
        bool answered;
        std::vector<uint8_t> reply;
    };
    // Index 9 and 12 give the number of formats in the two lists; 10 and 11 give a single format,
    // with width and height low byte first, so 1024 is 0x00, 0x04. The main list is asked for by
    // position from 0 and the other from 1, which is why value 2 on index 10 and value 0 on index
    // 11 are refused.
    const Case cases[] = {
        {1, 9, true, {2}},
        {0, 10, true, {0, 0x00, 0x04, 0x00, 0x03}},
        {1, 10, true, {1, 0x80, 0x02, 0xE0, 0x01}},
        {2, 10, false, {}},
        {1, 12, true, {1}},
        {1, 11, true, {0, 0x00, 0x05, 0xD0, 0x02}},
        {0, 11, false, {}},
        {1, 13, false, {}},
    };
    for (const Case& c : cases) {
        reply.clear();
        EXPECT_EQ(camera.Descriptor(c.value, c.index, reply), c.answered) << c.value << " " << c.index;
        if (c.answered) {
            EXPECT_EQ(reply, c.reply) << c.value << " " << c.index;
        }
    }

    // With two polls set, the first poll after the opening read gives 1 and the second gives 3.
    camera.SetPollsUntilReady(2);
    ASSERT_TRUE(camera.Descriptor(1, 1, reply));
    EXPECT_EQ(reply, (std::vector<uint8_t>{1, 0}));
    ASSERT_TRUE(camera.Descriptor(0, 1, reply));
    EXPECT_EQ(reply[0], 1);
    ASSERT_TRUE(camera.Descriptor(0, 1, reply));
    EXPECT_EQ(reply[0], 3);

    SimulatedCamera::Settings settings = camera.CurrentSettings();
    settings.largestWidth = 2592;
    settings.largestHeight = 1944;
    settings.specialSizes = true;
    camera.SetSettings(settings);
    EXPECT_EQ(ask(camera, {'Q', 0, 0, 0}), (SimulatedCamera::Reply{'Q', 0x0A, 0x20, 0, 0, 0}));
    EXPECT_EQ(ask(camera, {'R', 0, 0, 0}), (SimulatedCamera::Reply{'R', 0x07, 0x98, 0, 0, 0}));
    EXPECT_EQ(ask(camera, {'N', 0, 0, 0})[2], 0x80);

    // The second argument picks the action: 2 starts or stops the stream by the first argument, 8
    // selects the format, and 5 is refused.
    EXPECT_TRUE(camera.StreamingRequest(1, 2));
    EXPECT_TRUE(camera.Streaming());
    EXPECT_TRUE(camera.StreamingRequest(3, 8));
    EXPECT_EQ(camera.VideoFormat(), 3);
    EXPECT_TRUE(camera.StreamingRequest(0, 2));
    EXPECT_FALSE(camera.Streaming());
    EXPECT_FALSE(camera.StreamingRequest(0, 5));
}

} // namespace
