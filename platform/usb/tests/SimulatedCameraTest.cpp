#include "platform/usb/SimulatedCamera.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using usb::SimulatedCamera;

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

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

class SimulatedCameraCommands : public testing::TestWithParam<CommandCase> { };

TEST_P(SimulatedCameraCommands, InquiryReportsWhatTheCommandChanged)
{
    SimulatedCamera camera(0x68);
    ASSERT_TRUE(camera.Command(GetParam().command));
    EXPECT_EQ(ask(camera, GetParam().inquiry), GetParam().expected);
}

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
    EXPECT_EQ(ask(silent, {'M', 0, 0, 0}), (SimulatedCamera::Reply{'M', 0, 0, 0, 0, 0}));
}

TEST(SimulatedCamera, StatusBlockCarriesTheSettings)
{
    SimulatedCamera plain(0x31);
    SimulatedCamera::Settings s;
    s.textGraphics = 1;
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
    s.ext[6] = 3;
    extended.SetSettings(s);
    const std::vector<uint8_t> long_block = extended.StatusBlock();
    ASSERT_EQ(long_block.size(), 41u);
    EXPECT_EQ(long_block[1], 0x80); // after the leading byte
    EXPECT_EQ(long_block[1 + 36], 3);
}

TEST(SimulatedCamera, FailuresAndWrongEchoesAreCountedDown)
{
    SimulatedCamera camera;
    SimulatedCamera::Reply reply{};
    camera.FailNext(1);
    EXPECT_FALSE(camera.Command({0xA9, 1, 0, 0}));
    EXPECT_EQ(camera.CurrentSettings().freeze, 0);
    camera.AnswerWithWrongEcho(1);
    ASSERT_TRUE(camera.Inquiry({'9', 0, 0, 0}, reply));
    EXPECT_NE(reply[0], '9');
    ASSERT_TRUE(camera.Inquiry({'9', 0, 0, 0}, reply));
    EXPECT_EQ(reply[0], '9');
    EXPECT_EQ(camera.Exchanges().size(), 3u);
    EXPECT_EQ(camera.Exchanges()[0], (SimulatedCamera::Exchange{false, {0xA9, 1, 0, 0}}));
}

} // namespace
