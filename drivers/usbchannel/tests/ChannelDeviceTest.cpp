// The channel's devices as the system drives them: their names, create before start, the
// isochronous stream, removal with a request in flight, power and capabilities.

#include "drivers/usbchannel/tests/ChannelTestBench.h"
#include "platform/base/ByteOrder.h"
#include "platform/usb/ChannelBlocks.h"
#include "platform/wdm/PnpManager.h"
#include "platform/wdm/Pool.h"

#include <list>
#include <string>

namespace {

using channeltest::Bytes;
using channeltest::Reply;

// Drives channel devices through what the system does to them, from add, start, stop and removal
// to power changes and capability queries, and checks the result through open handles and the
// device extension. Each test plugs its camera itself, since one of them needs it not yet started.
// Time is simulated: the clock moves in units of 100 ns, so 10000 is one millisecond, the length
// of a USB frame, and isochronous transfers come back only as a test advances it. Tests that take
// the bench's camera away themselves also unplug it and clear pdo_.
class ChannelDevice : public channeltest::ChannelBench {
protected:
    static Bytes iso(const usb::IsoRequest& request)
    {
        const auto block = usb::EncodeIsoRequest(request);
        return {block.begin(), block.end()};
    }
};

TEST_F(ChannelDevice, EachCameraTakesTheFirstFreeNameAndANinthGetsNone)
{
    Plug();
    // A list keeps its elements in place as it grows, where a vector would move the devices
    // already handed to the bus.
    std::list<usbd::SimulatedUsbDevice> devices;
    std::vector<PDEVICE_OBJECT> pdos;
    // The bench's own camera holds number 0, so these seven take 1 to 7 and pdos[1] is TarvexUSB2.
    for (int n = 1; n < 8; ++n) {
        devices.emplace_back(DeviceDescriptor(), Configuration());
        const std::u16string id = u"USB\\VID_2C3A&PID_0101\\" + std::u16string(1, char16_t(u'1' + n));
        pdos.push_back(bus_.Plug(devices.back(), id));
        ASSERT_EQ(wdm::AddDevice(driver_, pdos.back()), STATUS_SUCCESS) << n;
        ASSERT_EQ(wdm::StartDevice(pdos.back()), STATUS_SUCCESS) << n;
    }
    std::unique_ptr<wdm::DeviceFile> third;
    EXPECT_EQ(wdm::DeviceFile::Open(u"\\\\.\\TarvexUSB2", third), STATUS_SUCCESS);
    EXPECT_EQ(std::u16string(usbchannel::ExtensionOf(pdos[1]->AttachedDevice).linkName),
        u"\\DosDevices\\TarvexUSB2");
    // The handle is closed before its device is removed further down.
    third.reset();
    devices.emplace_back(DeviceDescriptor(), Configuration());
    PDEVICE_OBJECT ninth = bus_.Plug(devices.back(), u"USB\\VID_2C3A&PID_0101\\9");
    // AddDevice itself fails when all eight names are taken, so there is nothing to remove, only
    // to unplug.
    EXPECT_FALSE(NT_SUCCESS(wdm::AddDevice(driver_, ninth)));
    bus_.Unplug(ninth);
    // A camera gone frees its name for the next.
    EXPECT_EQ(wdm::RemoveDevice(pdos[1]), STATUS_SUCCESS);
    bus_.Unplug(pdos[1]);
    devices.emplace_back(DeviceDescriptor(), Configuration());
    PDEVICE_OBJECT again = bus_.Plug(devices.back(), u"USB\\VID_2C3A&PID_0101\\A");
    ASSERT_EQ(wdm::AddDevice(driver_, again), STATUS_SUCCESS);
    // The new device was never started: the name is taken when the device is added.
    EXPECT_EQ(
        std::u16string(usbchannel::ExtensionOf(again->AttachedDevice).linkName), u"\\DosDevices\\TarvexUSB2");
    pdos[1] = again;
    for (PDEVICE_OBJECT pdo : pdos) {
        wdm::RemoveDevice(pdo);
        bus_.Unplug(pdo);
    }
}

TEST_F(ChannelDevice, TheChannelOpensOnlyOnceStartedAndADeviceRemovedUnstartedTakesItsNameAlong)
{
    Plug(false);
    std::unique_ptr<wdm::DeviceFile> file;
    // The name already exists but the open is refused; once the device is removed, the status
    // changes to name not found.
    EXPECT_EQ(wdm::DeviceFile::Open(kCommandChannelPath, file), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(wdm::RemoveDevice(pdo_), STATUS_SUCCESS);
    EXPECT_EQ(wdm::DeviceFile::Open(kCommandChannelPath, file), STATUS_OBJECT_NAME_NOT_FOUND);
    bus_.Unplug(pdo_);
    pdo_ = nullptr;
}

// The rings have room for the 32 packets of the start request. At one packet a frame and 8 a
// transfer, the two transfers in flight bring 16 packets each time both come back.
TEST_F(ChannelDevice, TheStreamFillsItsRingsUntilStoppedAndASecondStartIsRefusedWhileItRuns)
{
    Plug();
    const usb::IsoRequest request{2, 64, 32, 8, 2};
    ASSERT_EQ(Call(IOCTL_TARVEXUSB_START_ISO_STREAM, iso(request), 0).status, STATUS_SUCCESS);
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_START_ISO_STREAM, iso(request), 0).status, STATUS_DEVICE_BUSY);
    // Both transfers back once (the first packet goes in the frame after this one): 16
    // packets in the rings.
    kernel_.AdvanceClock(LONGLONG(18) * 10000);
    Reply reply = Call(IOCTL_TARVEXUSB_READ_ISO_BUFFER, iso(request), 32 * 76);
    ASSERT_EQ(reply.status, STATUS_SUCCESS);
    // The payloads read come first and their records follow directly, so with 16 packets the
    // records start at 16 * 64 and not at the place they have in a full buffer.
    ASSERT_EQ(reply.bytes, 16u * 64 + 16 * 12);
    const UCHAR first = reply.out[0];
    for (ULONG p = 0; p < 16; ++p) {
        EXPECT_EQ(reply.out[p * 64], UCHAR(first + p)) << p;
        EXPECT_EQ(readLE32(reply.out.data() + 16 * 64 + p * 12 + 4), 16u + UCHAR(first + p) % 32) << p;
    }
    // Nothing new yet: nothing to read.
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_READ_ISO_BUFFER, iso(request), 32 * 76).bytes, 0u);
    // Unread packets beyond the rings' room are dropped, the rest kept in order.
    kernel_.AdvanceClock(LONGLONG(48) * 10000);
    // Forty-eight frames bring more than the 32 packets the rings can hold, so this read returns
    // exactly 32 * 76 bytes.
    reply = Call(IOCTL_TARVEXUSB_READ_ISO_BUFFER, iso(request), 32 * 76);
    EXPECT_EQ(reply.bytes, 32u * 76);
    EXPECT_EQ(reply.out[31 * 64], UCHAR(reply.out[0] + 31));

    EXPECT_EQ(Call(IOCTL_TARVEXUSB_STOP_ISO_STREAM, {}, 0).status, STATUS_SUCCESS);
    // The transfers already in flight still have to come back after the stop; 16 frames cover the
    // two of 8 packets. The stream and its rings last until then.
    kernel_.AdvanceClock(LONGLONG(16) * 10000);
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_READ_ISO_BUFFER, iso(request), 32 * 76).status, STATUS_UNSUCCESSFUL);
    EXPECT_EQ(Channel().streamData, nullptr);
    // A new stream after the old one ended; removal ends it too.
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_START_ISO_STREAM, iso(request), 0).status, STATUS_SUCCESS);
    kernel_.AdvanceClock(LONGLONG(8) * 10000);
    EXPECT_EQ(Unplug(), STATUS_SUCCESS);
}

// Each turn lets one more allocation succeed before a single one fails, so every allocation of the
// set-up fails once, until a turn gets through without reaching the failure.
TEST_F(ChannelDevice, AStreamWhoseSetUpRunsOutOfPoolPartWayIsNotStartedAndGivesBackWhatItTook)
{
    Plug();
    const usb::IsoRequest request{2, 64, 32, 8, 2};
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    for (size_t successes = 0; successes < 64 && !NT_SUCCESS(status); ++successes) {
        wdm::FailPoolAllocations(successes, 1);
        status = Call(IOCTL_TARVEXUSB_START_ISO_STREAM, iso(request), 0).status;
        // Switches the failure off again, so that one the call did not reach can't hit a later
        // allocation.
        wdm::FailPoolAllocations(0, 0);
        if (!NT_SUCCESS(status)) {
            EXPECT_EQ(Channel().stream, nullptr) << successes;
            // A failed start may leave just the two blocks the channel holds from its own start.
            EXPECT_EQ(wdm::PoolUsage(usbchannel::kChannelTag).blocks, 2u)
                << successes; // descriptor, interface
        }
    }
    // Shows that the loop ended with a working start and did not merely run out of its 64 turns.
    ASSERT_EQ(status, STATUS_SUCCESS);
    EXPECT_NE(Channel().stream, nullptr);
    kernel_.AdvanceClock(LONGLONG(10) * 10000);
}

// Shared between the test and the thread that reads. The result starts as STATUS_PENDING, so the
// test can tell a read still waiting from a finished one.
struct PendingRead {
    PDEVICE_OBJECT device;
    IO_STATUS_BLOCK result{STATUS_PENDING, 0};
    UCHAR buffer[512] = {};
};

// A bulk read sent straight to the channel's device, as an open handle would send it.
VOID readPipe(PVOID context)
{
    auto& read = *static_cast<PendingRead*>(context);
    UCHAR pipe[4] = {0, 0, 0, 0};
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, false);
    // The system fills this local block; it is copied to the shared one only after the wait, so
    // the test never sees a half-finished result.
    IO_STATUS_BLOCK result{};
    PIRP irp = IoBuildDeviceIoControlRequest(
        IOCTL_TARVEXUSB_BULK_READ, read.device, pipe, 4, read.buffer, 512, false, &done, &result);
    if (IoCallDriver(read.device, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
    read.result = result;
}

// Removal has to abort the pipes before it waits for running requests: no data is queued for this
// read, so without the abort neither it nor the removal would end.
TEST_F(ChannelDevice, RemovalWaitsForTheReadInFlightWhichItsPipeAbortEnds)
{
    Plug();
    file_.reset();
    PendingRead read{pdo_->AttachedDevice};
    HANDLE handle = nullptr;
    // The read blocks its caller until its URB ends, so it needs a thread of its own.
    ASSERT_EQ(PsCreateSystemThread(&handle, THREAD_ALL_ACCESS, nullptr, nullptr, nullptr, readPipe, &read),
        STATUS_SUCCESS);
    PVOID thread = nullptr;
    // The reference keeps the thread object usable for the wait below after its handle is closed.
    ObReferenceObjectByHandle(handle, THREAD_ALL_ACCESS, nullptr, KernelMode, &thread, nullptr);
    ZwClose(handle);
    kernel_.Settle();
    EXPECT_EQ(read.result.Status, STATUS_PENDING);

    EXPECT_EQ(wdm::RemoveDevice(pdo_), STATUS_SUCCESS);
    // The thread writes into a structure on this stack, so it must have ended before the result is
    // checked and the test returns.
    KeWaitForSingleObject(thread, Executive, KernelMode, false, nullptr);
    ObDereferenceObject(thread);
    EXPECT_FALSE(NT_SUCCESS(read.result.Status));
    EXPECT_NE(read.result.Status, STATUS_PENDING);
    EXPECT_EQ(read.result.Information, 0u);
    bus_.Unplug(pdo_);
    pdo_ = nullptr;
}

TEST_F(ChannelDevice, SleepPutsTheDeviceInD3AndTheWorkingStateBringsItBackToD0)
{
    Plug();
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_QUERY_POWER, PowerSystemSleeping3), STATUS_SUCCESS);
    // A query only asks; the device stays in D0 until the set request.
    EXPECT_EQ(Channel().devicePower, PowerDeviceD0);
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_SET_POWER, PowerSystemSleeping3), STATUS_SUCCESS);
    EXPECT_EQ(Channel().systemPower, PowerSystemSleeping3);
    EXPECT_EQ(Channel().devicePower, PowerDeviceD3);
    // Deeper still: the device stays in D3.
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_SET_POWER, PowerSystemHibernate), STATUS_SUCCESS);
    EXPECT_EQ(Channel().devicePower, PowerDeviceD3);
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_SET_POWER, PowerSystemWorking), STATUS_SUCCESS);
    // Here the request for the working state may complete before the device is back in D0, so the
    // remaining work has to run before the states are checked.
    kernel_.Settle();
    EXPECT_EQ(Channel().systemPower, PowerSystemWorking);
    EXPECT_EQ(Channel().devicePower, PowerDeviceD0);
    // The channel works again.
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_GET_CONFIG_DESCRIPTOR, {}, 9).bytes, 9u);
}

// A system without WDM 1.10.
class OldSystemChannel : public channeltest::ChannelBench {
protected:
    OldSystemChannel()
        : ChannelBench(options())
    {
    }
    // Static, because it runs before the base class is constructed.
    static wdm::KernelOptions options()
    {
        wdm::KernelOptions options = Options();
        options.wdmMinorVersion = 0;
        return options;
    }
};

TEST_F(OldSystemChannel, TheWorkingStateCompletesOnlyOnceTheDeviceIsBackInD0)
{
    Plug();
    ASSERT_TRUE(usbchannel::ChannelWithoutWdm110());
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_SET_POWER, PowerSystemSleeping1), STATUS_SUCCESS);
    EXPECT_EQ(Channel().devicePower, PowerDeviceD3);
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_SET_POWER, PowerSystemWorking), STATUS_SUCCESS);
    // Checked without letting other work run first, unlike on a newer system: the device has to be
    // in D0 by the time the request returns.
    EXPECT_EQ(Channel().devicePower, PowerDeviceD0);
    EXPECT_EQ(Channel().systemPower, PowerSystemWorking);
}

TEST_F(ChannelDevice, CapabilitiesGainSurpriseRemovalTheWakeStatesDevicesAndASystemWakeState)
{
    Plug();
    // The bus maps every sleeping state to D3.
    DEVICE_CAPABILITIES caps{};
    caps.Size = sizeof(caps);
    caps.Version = 1;
    caps.DeviceWake = PowerDeviceD3;
    ASSERT_EQ(wdm::QueryCapabilities(pdo_, caps), STATUS_SUCCESS);
    EXPECT_TRUE(caps.SurpriseRemovalOK);
    EXPECT_TRUE(caps.WakeFromD3);
    EXPECT_FALSE(caps.DeviceD1 || caps.DeviceD2);
    // The deepest sleeping state whose device state can still wake.
    EXPECT_EQ(caps.SystemWake, PowerSystemHibernate);
    EXPECT_EQ(Channel().capabilities.SystemWake, PowerSystemHibernate);

    // Waking from D2 needs D2; no sleeping state maps to a state that shallow.
    caps = {};
    caps.Size = sizeof(caps);
    caps.Version = 1;
    caps.DeviceWake = PowerDeviceD2;
    ASSERT_EQ(wdm::QueryCapabilities(pdo_, caps), STATUS_SUCCESS);
    EXPECT_TRUE(caps.WakeFromD2);
    EXPECT_TRUE(caps.DeviceD2);
    EXPECT_FALSE(caps.WakeFromD3);
    // Every sleeping state puts the device in D3, deeper than the D2 it can wake from, so no
    // system state qualifies.
    EXPECT_EQ(caps.SystemWake, PowerSystemUnspecified);

    // A request of version 0 goes down untouched.
    caps = {};
    // Version stays 0 here, the one difference from the request before it, and the wake flag is
    // then not filled in.
    caps.Size = sizeof(caps);
    caps.DeviceWake = PowerDeviceD2;
    ASSERT_EQ(wdm::QueryCapabilities(pdo_, caps), STATUS_SUCCESS);
    EXPECT_FALSE(caps.WakeFromD2);
}

// Starting selects configuration 1; stopping goes back to 0, which in USB means not configured.
TEST_F(ChannelDevice, StopUnconfiguresTheDevice)
{
    Plug();
    EXPECT_EQ(device_.Configuration(), 1);
    EXPECT_EQ(wdm::StopDevice(pdo_), STATUS_SUCCESS);
    EXPECT_EQ(device_.Configuration(), 0);
}

} // namespace
