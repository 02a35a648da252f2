#include "platform/ks/StreamClass.h"

#include "platform/ks/KsGuids.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usbd/SimulatedCameraDevice.h"
#include "platform/usbd/UsbBus.h"
#include "platform/wdm/Kernel.h"
#include "platform/wdm/PnpManager.h"
#include "platform/wdm/Pool.h"
#include "platform/wdm/Timer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// How the test minidriver behaves.
enum class Mode {
    Plain, // completes every SRB at once
    LateInitialize, // completes SRB_INITIALIZE_DEVICE from a timer 100 ms later
    FailInitialize,
    ShortDescriptor, // asks for a stream descriptor too small for its streams
};

struct MinidriverExtension {
    PDEVICE_OBJECT classDevice;
    PDEVICE_OBJECT physicalDevice;
    KTIMER timer;
    KDPC dpc;
    PHW_STREAM_REQUEST_BLOCK late;
};

Mode gMode = Mode::Plain;
std::vector<SRB_COMMAND> gCommands;
std::vector<KIRQL> gLevels;
std::vector<ULONG> gRequestExtensions; // bytes of SRBExtension seen zeroed

KSDATAFORMAT gFormat{};
PKSDATAFORMAT gFormats[1] = {&gFormat};

void completeLate(PKDPC, PVOID context, PVOID, PVOID)
{
    auto* extension = static_cast<MinidriverExtension*>(context);
    StreamClassDeviceNotification(DeviceRequestComplete, extension, extension->late);
}

VOID receivePacket(PHW_STREAM_REQUEST_BLOCK srb)
{
    gCommands.push_back(srb->Command);
    gLevels.push_back(KeGetCurrentIrql());
    auto* extension = static_cast<MinidriverExtension*>(srb->HwDeviceExtension);
    if (srb->SRBExtension && *static_cast<UCHAR*>(srb->SRBExtension) == 0)
        gRequestExtensions.push_back(srb->Command);
    srb->Status = STATUS_SUCCESS;
    switch (srb->Command) {
    case SRB_INITIALIZE_DEVICE: {
        PORT_CONFIGURATION_INFORMATION& config = *srb->CommandData.ConfigInfo;
        extension->classDevice = config.ClassDeviceObject;
        extension->physicalDevice = config.RealPhysicalDeviceObject;
        config.StreamDescriptorSize = sizeof(HW_STREAM_HEADER)
            + (gMode == Mode::ShortDescriptor ? 1 : 2) * sizeof(HW_STREAM_INFORMATION);
        if (gMode == Mode::FailInitialize)
            srb->Status = STATUS_NO_SUCH_DEVICE;
        if (gMode == Mode::LateInitialize) {
            extension->late = srb;
            KeInitializeTimer(&extension->timer);
            KeInitializeDpc(&extension->dpc, completeLate, extension);
            LARGE_INTEGER due;
            due.QuadPart = -100 * 10000LL;
            KeSetTimer(&extension->timer, due, &extension->dpc);
            return;
        }
        break;
    }
    case SRB_GET_STREAM_INFO: {
        HW_STREAM_DESCRIPTOR& descriptor = *srb->CommandData.StreamBuffer;
        descriptor.StreamHeader.NumberOfStreams = 2;
        descriptor.StreamHeader.SizeOfHwStreamInformation = sizeof(HW_STREAM_INFORMATION);
        HW_STREAM_INFORMATION* streams = &descriptor.StreamInfo;
        if (gMode == Mode::ShortDescriptor)
            break; // writing the second stream would leave the buffer
        for (int i = 0; i < 2; ++i) {
            streams[i].NumberOfPossibleInstances = 1;
            streams[i].DataFlow = KSPIN_DATAFLOW_OUT;
            streams[i].DataAccessible = true;
            streams[i].NumberOfFormatArrayEntries = 1;
            streams[i].StreamFormatsArray = gFormats;
            streams[i].Category = i == 0 ? &PINNAME_VIDEO_CAPTURE : &PINNAME_VIDEO_STILL;
            streams[i].Name = streams[i].Category;
        }
        break;
    }
    case SRB_INITIALIZATION_COMPLETE:
        StreamClassDeviceNotification(DeviceRequestComplete, extension, srb);
        // A second completion of the same SRB is refused.
        StreamClassDeviceNotification(DeviceRequestComplete, extension, srb);
        return;
    default:
        break;
    }
    StreamClassDeviceNotification(DeviceRequestComplete, extension, srb);
}

NTSTATUS minidriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath)
{
    HW_INITIALIZATION_DATA init{};
    init.HwInitializationDataSize = sizeof(init);
    init.HwReceivePacket = receivePacket;
    init.DeviceExtensionSize = sizeof(MinidriverExtension);
    init.PerRequestExtensionSize = 16;
    init.BufferAlignment = 3;
    init.TurnOffSynchronization = true;
    return StreamClassRegisterAdapter(driver, registryPath, &init);
}

class StreamClass : public ::testing::Test {
protected:
    StreamClass()
    {
        gCommands.clear();
        gLevels.clear();
        gRequestExtensions.clear();
        device_ = std::make_unique<usbd::SimulatedCameraDevice>(camera_, usbd::CameraTransport::Bulk, 0x0301);
        pdo_ = bus_.Plug(*device_, u"USB\\VID_2C3A&PID_0301\\1");
        wdm::LoadDriver(minidriverEntry, u"streamtest", &driver_);
        wdm::AddDevice(driver_, pdo_);
    }
    ~StreamClass() override
    {
        wdm::RemoveDevice(pdo_);
        bus_.Unplug(pdo_);
        wdm::UnloadDriver(driver_);
        gMode = Mode::Plain;
    }
    static wdm::KernelOptions options()
    {
        wdm::KernelOptions options;
        options.scheduling = wdm::Scheduling::Deterministic;
        return options;
    }

    wdm::Kernel kernel_{options()};
    usb::SimulatedCamera camera_;
    usbd::UsbBus bus_;
    std::unique_ptr<usbd::SimulatedCameraDevice> device_;
    PDEVICE_OBJECT pdo_ = nullptr;
    PDRIVER_OBJECT driver_ = nullptr;
};

TEST_F(StreamClass, StartsTheAdapterInOrderAndUninitialisesItAtRemoval)
{
    const LONG refused = ks::RefusedNotifications();
    ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    EXPECT_EQ(gCommands,
        (std::vector<SRB_COMMAND>{SRB_INITIALIZE_DEVICE, SRB_GET_STREAM_INFO, SRB_INITIALIZATION_COMPLETE}));
    EXPECT_EQ(gLevels, (std::vector<KIRQL>(3, PASSIVE_LEVEL)));
    EXPECT_EQ(gRequestExtensions.size(), 3u); // each SRB with its zeroed extension
    EXPECT_EQ(ks::RefusedNotifications(), refused + 1);

    PDEVICE_OBJECT classDevice = pdo_->AttachedDevice;
    auto* extension = static_cast<MinidriverExtension*>(ks::MinidriverExtension(classDevice));
    EXPECT_EQ(extension->classDevice, classDevice);
    EXPECT_EQ(extension->physicalDevice, pdo_);
    const HW_STREAM_DESCRIPTOR* descriptor = ks::StreamDescriptor(classDevice);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->StreamHeader.NumberOfStreams, 2u);
    EXPECT_EQ((&descriptor->StreamInfo)[1].Category, &PINNAME_VIDEO_STILL);

    ASSERT_EQ(wdm::RemoveDevice(pdo_), STATUS_SUCCESS);
    EXPECT_EQ(gCommands.back(), SRB_UNINITIALIZE_DEVICE);
}

TEST_F(StreamClass, WaitsForASrbTheMinidriverCompletesLater)
{
    gMode = Mode::LateInitialize;
    LARGE_INTEGER before, after;
    KeQuerySystemTime(&before);
    ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    KeQuerySystemTime(&after);
    EXPECT_EQ(after.QuadPart - before.QuadPart, 100 * 10000LL);
    EXPECT_EQ(gCommands.size(), 3u);
}

TEST_F(StreamClass, AFailedStartGoesNoFurther)
{
    struct Case {
        Mode mode;
        NTSTATUS status;
        std::vector<SRB_COMMAND> commands;
    };
    const Case cases[] = {
        {Mode::FailInitialize, STATUS_NO_SUCH_DEVICE, {SRB_INITIALIZE_DEVICE}},
        // Two streams announced in room for one: refused, and the adapter uninitialised.
        {Mode::ShortDescriptor, STATUS_INVALID_PARAMETER,
            {SRB_INITIALIZE_DEVICE, SRB_GET_STREAM_INFO, SRB_UNINITIALIZE_DEVICE}},
    };
    for (const Case& c : cases) {
        gMode = c.mode;
        gCommands.clear();
        EXPECT_EQ(wdm::StartDevice(pdo_), c.status);
        EXPECT_EQ(gCommands, c.commands);
        EXPECT_EQ(ks::StreamDescriptor(pdo_->AttachedDevice), nullptr);
    }
}

TEST(StreamClassRegistration, RefusesInitialisationDataOfAnotherSize)
{
    wdm::Kernel kernel;
    PDRIVER_OBJECT driver = nullptr;
    const auto entry = [](PDRIVER_OBJECT object, PUNICODE_STRING path) -> NTSTATUS {
        HW_INITIALIZATION_DATA init{};
        init.HwInitializationDataSize = sizeof(init) - 4;
        init.HwReceivePacket = receivePacket;
        return StreamClassRegisterAdapter(object, path, &init);
    };
    EXPECT_EQ(wdm::LoadDriver(entry, u"streamshort", &driver), STATUS_INVALID_PARAMETER_2);
}

} // namespace
