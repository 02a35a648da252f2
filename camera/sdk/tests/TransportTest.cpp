/*
 * Pins down the bytes each transport puts on the wire for the same two controller calls,
 * SetCommand and InquiryCommand. The channel packs them into vendor request blocks, the property
 * transport into property buffers, and the register interface into address and data writes. Each
 * test attaches a controller first, since that is what selects the transport, then compares the
 * recorded requests and the result. A reply counts only if it echoes the inquiry code.
 */
#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/tests/CameraRig.h"
#include "platform/base/ByteOrder.h"
#include "platform/capture/CameraProperty.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using Path = capture::SimulatedCaptureDevices::CommandPath;
using Controller = ZynDocCamController;

TEST(ChannelTransport, CommandsAndInquiriesAreVendorRequests)
{
    CameraRig rig;
    auto camera = rig.AddChannelCamera(0x68);
    Controller controller;
    ASSERT_EQ(controller.AttachDevice(0, 1), 1);
    // Setting up may already have sent requests, so new ones are counted from here.
    const size_t before = rig.ChannelDevice()->Requests().size();

    EXPECT_EQ(controller.SetCommand(0xA9, 1, 0, 0), 1);
    BYTE reply[6] = {};
    EXPECT_EQ(controller.InquiryCommand('9', '9', reply, 0, 0, 0), 1);
    const auto requests = rig.ChannelDevice()->Requests();
    ASSERT_EQ(requests.size(), before + 2);
    // The last four bytes are the command and its three parameters as passed in. A command and an
    // inquiry differ in the first and fifth bytes of the block.
    EXPECT_EQ(requests[before],
        (usb::VendorRequestBlock{0x00, 0x02, 0x03, 0x00, 0x01, 0x00, 0xA9, 0x01, 0x00, 0x00}));
    EXPECT_EQ(requests[before + 1],
        (usb::VendorRequestBlock{0x01, 0x02, 0x03, 0x00, 0x02, 0x00, '9', 0x00, 0x00, 0x00}));
    EXPECT_EQ(reply[0], '9');
    EXPECT_EQ(reply[1], 1);
}

TEST(ChannelTransport, ReplyThatDoesNotEchoIsNotCached)
{
    CameraRig rig;
    auto camera = rig.AddChannelCamera(0x68);
    Controller controller;
    ASSERT_EQ(controller.AttachDevice(0, 1), 1);
    auto settings = camera->CurrentSettings();
    settings.freeze = 1;
    camera->SetSettings(settings);
    // Only the next answer is spoiled. The first read therefore returns the old cached 0 although
    // the camera is frozen, and the second one gets a proper echo and updates the cache to 1.
    camera->AnswerWithWrongEcho(1);
    EXPECT_EQ(controller.GetFreezeConfig(), 0);
    EXPECT_EQ(controller.m_freeze, 0);
    EXPECT_EQ(controller.GetFreezeConfig(), 1);
    EXPECT_EQ(controller.m_freeze, 1);
}

TEST(ChannelTransport, FailedCommandIsReported)
{
    CameraRig rig;
    auto camera = rig.AddChannelCamera(0x68);
    Controller controller;
    ASSERT_EQ(controller.AttachDevice(0, 1), 1);
    camera->FailNext(1);
    EXPECT_EQ(controller.Freeze(1), 0);
}

class PropertyTransport : public PropertyCameraTest { };

// The request holds the 16-byte property set, the property number at offset 16, the get or set
// flag at 20 and the value at 24. The first command byte is the lowest: 0xAA, 0x30, 0, 0 is read
// back as 0x000030AA.
TEST_F(PropertyTransport, CommandValueIsOneLittleEndianNumber)
{
    EXPECT_EQ(controller->SetCommand(0xAA, 0x30, 0, 0), 1);
    const auto request = rig.Capture().PropertyRequests().back();
    ASSERT_EQ(request.size(), capture::kPropertyBufferSize);
    EXPECT_TRUE(std::equal(capture::kCameraCommandPropertySet.begin(),
        capture::kCameraCommandPropertySet.end(), request.begin()));
    EXPECT_EQ(readLE32(request.data() + 16), capture::kPropertyCommand);
    EXPECT_EQ(readLE32(request.data() + 20), capture::kPropertySet);
    EXPECT_EQ(readLE32(request.data() + 24), 0x000030AAu);
    EXPECT_EQ(camera->CurrentSettings().zoomSize, 120);
}

// One inquiry costs two requests, and their order matters: the code is first written to the
// inquiry property, and only then can the answer be fetched from the reply property.
TEST_F(PropertyTransport, InquirySetsThenGetsTheReply)
{
    const size_t before = rig.Capture().PropertyRequests().size();
    BYTE reply[6] = {};
    ASSERT_EQ(controller->InquiryCommand('1', '1', reply, 0, 0, 0), 1);
    const auto requests = rig.Capture().PropertyRequests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_EQ(readLE32(requests[before].data() + 16), capture::kPropertyInquiry);
    EXPECT_EQ(readLE32(requests[before].data() + 24), uint32_t('1'));
    EXPECT_EQ(readLE32(requests[before + 1].data() + 16), capture::kPropertyReply);
    EXPECT_EQ(readLE32(requests[before + 1].data() + 20), capture::kPropertyGet);
    EXPECT_EQ(reply[1], 0x61);
    EXPECT_EQ(controller->GetDeviceIoInterface() != nullptr, true);
}

// Row 1 is the one with a path, but the device behind it offers no property channel. Attaching
// still succeeds, so a return of 1 from AttachDevice does not promise that commands will work; the
// failure shows at the first command.
TEST(PropertyTransportOnLinux, PathWithoutPropertyChannelFails)
{
    CameraRig rig;
    rig.UseDeviceEnum("DeviceEnum-names.ini");
    rig.Capture().Add(u"USB Document Camera", 0x2C3A, 0x0101, std::make_shared<usb::SimulatedCamera>(),
        Path::None, "HD Document Camera Device");
    Controller controller;
    ASSERT_EQ(controller.AttachDevice(1, 1), 1);
    EXPECT_EQ(controller.SetCommand(0xA9, 1, 0, 0), 0);
    EXPECT_EQ(controller.GetDeviceIoInterface(), nullptr);
}

class RegisterTransport : public testing::Test {
protected:
    void SetUp() override
    {
        rig.UseDeviceEnum("DeviceEnum-names.ini");
        rig.Capture().Add(u"Visual Presenter", 0x1234, 0x0684, camera, Path::RegisterInterface);
        controller = std::make_unique<Controller>();
        ASSERT_EQ(Controller::GetDevices(), 1);
        ASSERT_EQ(controller->AttachDevice(0, 1), 1);
    }

    size_t Writes() { return rig.Capture().RegisterWrites().size(); }

    CameraRig rig;
    std::shared_ptr<usb::SimulatedCamera> camera = std::make_shared<usb::SimulatedCamera>(0x31);
    // Declared last so that it is destroyed first, while the rig and the camera it talks to still
    // exist.
    std::unique_ptr<Controller> controller;
};

// The four command bytes are split in pairs, high byte first: 0xB1 and 2 form the address 0xB102,
// 0x12 and 0x34 the data 0x1234.
TEST_F(RegisterTransport, CommandIsAWriteOfAddressAndData)
{
    EXPECT_EQ(controller->SetCommand(0xB1, 2, 0x12, 0x34), 1);
    EXPECT_EQ(rig.Capture().RegisterWrites().back(), (std::pair<uint32_t, uint32_t>{0xB102, 0x1234}));
}

// Every attempt repeats the write, and five is the total, not the number of extra tries. Four
// wrong answers still succeed on the fifth write, five wrong answers return 0 with no sixth write,
// and a correct first answer costs a single write.
TEST_F(RegisterTransport, WrongEchoIsRetriedUpToFiveWrites)
{
    struct Case {
        int wrongAnswers;
        int result;
        size_t writes;
    };
    for (const Case& c : {Case{4, 1, 5}, Case{5, 0, 5}, Case{0, 1, 1}}) {
        SCOPED_TRACE(c.wrongAnswers);
        const size_t before = Writes();
        camera->AnswerWithWrongEcho(c.wrongAnswers);
        BYTE reply[6] = {};
        EXPECT_EQ(controller->InquiryCommand('1', '1', reply, 0, 0, 0), c.result);
        EXPECT_EQ(Writes() - before, c.writes);
    }
}

} // namespace
