/*
 * Runs the USB bus driver against a simulated device and checks what a client driver would see. A
 * test fills a URB, sends it in an internal request to the device object that Plug returned, and
 * compares two results: the status of the IRP and the USBD status in the URB header. Pipe requests
 * need handles, so those tests call configure() first, and selectIso() after it for the
 * isochronous pipe. The simulated device is steered from the side, by queued data, stalls, delays
 * or removal, while requests are in flight. One test plugs in a second device that reports
 * impossible lengths, to check that the bus does not pass them on.
 */
#include "platform/usbd/UsbBus.h"

#include "platform/usbd/SimulatedUsbDevice.h"
#include "platform/usbd/Urb.h"
#include "platform/usbd/tests/UrbRequests.h"
#include "platform/wdm/Kernel.h"
#include "platform/wdm/Pool.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using usbd::SimulatedUsbDevice;
using usbd::UsbSetup;

std::vector<UCHAR> busDeviceDescriptor()
{
    return {18, 1, 0x00, 0x02, 0xFF, 0, 0, 64, 0x5F, 0x0A, 0x06, 0x00, 0x00, 0x01, 1, 2, 0, 1};
}

// Interface 0: bulk IN 0x82 and bulk OUT 0x02 of 512 bytes. Interface 1: alternate 0 without
// endpoints, 1 with an isochronous IN 0x81 of 1024 bytes a frame, 2 with 3 x 1024.
std::vector<UCHAR> busConfiguration()
{
    // In the last endpoint the packet size field is 0x1400: the low 11 bits give 1024 and the two
    // bits above them give 2 extra packets, hence 3 x 1024.
    std::vector<UCHAR> bytes = {
        9, 2, 0, 0, 2, 1, 0, 0x80, 50, //
        9, 4, 0, 0, 2, 0xFF, 0, 0, 0, //
        7, 5, 0x82, 0x02, 0x00, 0x02, 0, //
        7, 5, 0x02, 0x02, 0x00, 0x02, 0, //
        9, 4, 1, 0, 0, 0xFF, 0, 0, 0, //
        9, 4, 1, 1, 1, 0xFF, 0, 0, 0, //
        7, 5, 0x81, 0x05, 0x00, 0x04, 1, //
        9, 4, 1, 2, 1, 0xFF, 0, 0, 0, //
        7, 5, 0x81, 0x05, 0x00, 0x14, 1, //
    };
    // The total length, 73 here, goes into the low byte only, so the table must stay below 256
    // bytes. The descriptor test reads it back to learn how much to ask for.
    bytes[2] = UCHAR(bytes.size());
    return bytes;
}

using usbdtest::Sent;
using usbdtest::UrbBlock;

// Holds one simulated device plugged into one bus, with shorthands for sending requests to it. The
// members are built in the order kernel, device, bus and destroyed in reverse, so the kernel is
// there for the whole life of the other two.
class Bus : public ::testing::Test {
protected:
    Bus()
        : kernel_(options())
        , device_(busDeviceDescriptor(), busConfiguration())
    {
        pdo_ = bus_.Plug(device_, u"USB\\VID_0A5F&PID_0006\\1");
    }
    // Unplugs while bus_ and device_ still exist, as members are destroyed only after this body. A
    // test that replaces pdo_ must put the old one back before it ends.
    ~Bus() override { bus_.Unplug(pdo_); }

    static wdm::KernelOptions options()
    {
        wdm::KernelOptions options;
        // The tests check what is still pending right after a start or after Settle(), so the
        // order of events has to be the same in every run.
        options.scheduling = wdm::Scheduling::Deterministic;
        return options;
    }

    // The request writes its status and signals its event inside the returned Sent, so keep that
    // object, the URB and its buffer alive until the request has ended.
    std::unique_ptr<Sent> start(ULONG code, PVOID argument)
    {
        return usbdtest::StartInternal(pdo_, code, argument);
    }
    NTSTATUS wait(Sent& sent) { return usbdtest::Wait(sent); }
    // Blocks until the request ends. A read for which the device has no data would wait here, so
    // such reads go through startUrb() instead.
    NTSTATUS send(ULONG code, PVOID argument) { return usbdtest::SendInternal(pdo_, code, argument); }
    NTSTATUS submit(UrbBlock& urb) { return send(IOCTL_INTERNAL_USB_SUBMIT_URB, urb.urb()); }
    std::unique_ptr<Sent> startUrb(UrbBlock& urb) { return start(IOCTL_INTERNAL_USB_SUBMIT_URB, urb.urb()); }

    // Reads the configuration descriptor and selects it with both interfaces at alternate 0.
    void configure()
    {
        // The bytes come straight from busConfiguration() and not from the device, so configure()
        // also works for a device that serves no descriptors.
        config_ = busConfiguration();
        auto* descriptor = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(config_.data());
        // Two interfaces and a zeroed third entry that ends the list.
        USBD_INTERFACE_LIST_ENTRY list[3] = {};
        list[0].InterfaceDescriptor
            = USBD_ParseConfigurationDescriptorEx(descriptor, descriptor, 0, 0, -1, -1, -1);
        list[1].InterfaceDescriptor
            = USBD_ParseConfigurationDescriptorEx(descriptor, descriptor, 1, 0, -1, -1, -1);
        PURB urb = USBD_CreateConfigurationRequestEx(descriptor, list);
        ASSERT_EQ(send(IOCTL_INTERNAL_USB_SUBMIT_URB, urb), STATUS_SUCCESS);
        configuration_ = urb->UrbSelectConfiguration.ConfigurationHandle;
        // Pipes follow the order of the endpoints in the descriptor: the bulk IN first, then the
        // bulk OUT. The records lie inside the URB, so the handles are copied out before it is
        // freed.
        bulkIn_ = list[0].Interface->Pipes[0].PipeHandle;
        bulkOut_ = list[0].Interface->Pipes[1].PipeHandle;
        ExFreePoolWithTag(urb, kUsbdUrbTag);
    }

    // Selects interface 1 at that alternate setting; its pipe handle into isoIn_.
    NTSTATUS selectIso(UCHAR alternate, USBD_STATUS* usbd = nullptr)
    {
        UrbBlock urb(URB_FUNCTION_SELECT_INTERFACE);
        // The block sets Length to the size of the whole URB union; this narrows it to the
        // select-interface request, whose built-in record has room for the one pipe that
        // alternates 1 and 2 have.
        urb->UrbHeader.Length = USHORT(sizeof(_URB_SELECT_INTERFACE));
        urb->UrbSelectInterface.ConfigurationHandle = configuration_;
        USBD_INTERFACE_INFORMATION& interface = urb->UrbSelectInterface.Interface;
        interface.Length = GET_USBD_INTERFACE_SIZE(1);
        interface.InterfaceNumber = 1;
        interface.AlternateSetting = alternate;
        interface.NumberOfPipes = 1;
        const NTSTATUS status = submit(urb);
        // Written on failure as well, so that a test can see why a selection was refused.
        if (usbd)
            *usbd = urb->UrbHeader.Status;
        // After a failed selection isoIn_ keeps its former value.
        if (NT_SUCCESS(status))
            isoIn_ = interface.Pipes[0].PipeHandle;
        return status;
    }

    // TransferBufferLength works both ways: it goes in as the size of the buffer and comes back as
    // the number of bytes moved. Set it again before using the same URB for another transfer. The
    // URB holds a bare pointer, so the vector must not be resized while the transfer is in flight.
    void bulk(UrbBlock& urb, USBD_PIPE_HANDLE pipe, std::vector<UCHAR>& buffer, ULONG flags)
    {
        urb->UrbBulkOrInterruptTransfer.PipeHandle = pipe;
        urb->UrbBulkOrInterruptTransfer.TransferFlags = flags;
        urb->UrbBulkOrInterruptTransfer.TransferBuffer = buffer.data();
        urb->UrbBulkOrInterruptTransfer.TransferBufferLength = ULONG(buffer.size());
    }

    // Returns the status from the URB and drops that of the IRP. UrbBlock fills the field with
    // 0x12345678 beforehand, so a bus that never wrote it would not pass for success.
    USBD_STATUS pipeRequest(USHORT function, USBD_PIPE_HANDLE pipe)
    {
        UrbBlock urb(function);
        urb->UrbPipeRequest.PipeHandle = pipe;
        submit(urb);
        return urb->UrbHeader.Status;
    }

    wdm::Kernel kernel_;
    SimulatedUsbDevice device_;
    usbd::UsbBus bus_;
    PDEVICE_OBJECT pdo_ = nullptr;
    std::vector<UCHAR> config_;
    USBD_CONFIGURATION_HANDLE configuration_ = 0;
    // Zero until configure() or selectIso() succeeds; the tests rely on zero never being a real
    // handle.
    USBD_PIPE_HANDLE bulkIn_ = 0, bulkOut_ = 0, isoIn_ = 0;
};

TEST_F(Bus, ReadsDescriptorsAndSelectsAndDropsAConfiguration)
{
    UrbBlock urb(URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE);
    std::vector<UCHAR> buffer(128, 0xCC);
    _URB_CONTROL_DESCRIPTOR_REQUEST& get = urb->UrbControlDescriptorRequest;
    get.DescriptorType = USB_DEVICE_DESCRIPTOR_TYPE;
    get.TransferBuffer = buffer.data();
    // Exactly the size of a device descriptor; the rest of the buffer keeps its filler.
    get.TransferBufferLength = 18;
    ASSERT_EQ(submit(urb), STATUS_SUCCESS);
    EXPECT_EQ(urb->UrbHeader.Status, USBD_STATUS_SUCCESS);
    EXPECT_EQ(get.TransferBufferLength, 18u);
    EXPECT_EQ(std::vector<UCHAR>(buffer.begin(), buffer.begin() + 18), busDeviceDescriptor());

    // The configuration: its head first, then all of it; through an MDL this time.
    get.DescriptorType = USB_CONFIGURATION_DESCRIPTOR_TYPE;
    // With no buffer address in the URB, the bus has to reach the memory through the MDL.
    get.TransferBuffer = nullptr;
    PMDL mdl = IoAllocateMdl(buffer.data(), ULONG(buffer.size()), false, false, nullptr);
    MmBuildMdlForNonPagedPool(mdl);
    get.TransferBufferMDL = mdl;
    // Nine bytes are enough to reach the total length in bytes 2 and 3, low byte first: 73 and 0
    // give 73, the size of the second request.
    get.TransferBufferLength = 9;
    ASSERT_EQ(submit(urb), STATUS_SUCCESS);
    const USHORT total = USHORT(buffer[2] | buffer[3] << 8);
    EXPECT_EQ(total, busConfiguration().size());
    get.TransferBufferLength = total;
    ASSERT_EQ(submit(urb), STATUS_SUCCESS);
    EXPECT_EQ(std::vector<UCHAR>(buffer.begin(), buffer.begin() + total), busConfiguration());
    IoFreeMdl(mdl);

    get.DescriptorType = USB_STRING_DESCRIPTOR_TYPE;
    get.Index = 7; // the device has none
    // The MDL was freed above, so the URB must drop it before it goes out again.
    get.TransferBufferMDL = nullptr;
    get.TransferBuffer = buffer.data();
    get.TransferBufferLength = 64;
    EXPECT_EQ(submit(urb), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(urb->UrbHeader.Status, USBD_STATUS_STALL_PID);

    configure();
    EXPECT_EQ(device_.Configuration(), 1);
    EXPECT_NE(configuration_, 0u);
    EXPECT_NE(bulkIn_, 0u);
    EXPECT_NE(bulkIn_, bulkOut_);

    // Unconfiguring: the pipes are gone with the configuration.
    UrbBlock unconfigure(URB_FUNCTION_SELECT_CONFIGURATION);
    // A null descriptor asks the bus to leave the configured state, so no interface records follow
    // and the short length is enough.
    unconfigure->UrbSelectConfiguration.ConfigurationDescriptor = nullptr;
    unconfigure->UrbHeader.Length = USHORT(UrbLength32(URB_FUNCTION_SELECT_CONFIGURATION));
    ASSERT_EQ(submit(unconfigure), STATUS_SUCCESS);
    EXPECT_EQ(device_.Configuration(), 0);
    // bulkIn_ still holds the handle from configure(), which the bus must no longer accept.
    EXPECT_EQ(
        pipeRequest(URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL, bulkIn_), USBD_STATUS_INVALID_PIPE_HANDLE);
}

TEST_F(Bus, TheSelectedPipesAreThoseOfTheDescriptors)
{
    config_ = busConfiguration();
    auto* descriptor = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(config_.data());
    USBD_INTERFACE_LIST_ENTRY list[3] = {};
    list[0].InterfaceDescriptor
        = USBD_ParseConfigurationDescriptorEx(descriptor, descriptor, 0, 0, -1, -1, -1);
    list[1].InterfaceDescriptor
        = USBD_ParseConfigurationDescriptorEx(descriptor, descriptor, 1, 1, -1, -1, -1);
    PURB urb = USBD_CreateConfigurationRequestEx(descriptor, list);
    // The client may choose a transfer limit for a pipe before it submits. The table below expects
    // 0x8000 to survive on this pipe and the default on the others.
    list[0].Interface->Pipes[0].MaximumTransferSize = 0x8000;
    ASSERT_EQ(send(IOCTL_INTERNAL_USB_SUBMIT_URB, urb), STATUS_SUCCESS);
    struct Expected {
        size_t interface, pipe;
        UCHAR address;
        USBD_PIPE_TYPE type;
        USHORT packet;
        ULONG transfer;
    };
    const Expected expected[] = {
        {0, 0, 0x82, UsbdPipeTypeBulk, 512, 0x8000},
        {0, 1, 0x02, UsbdPipeTypeBulk, 512, USBD_DEFAULT_MAXIMUM_TRANSFER_SIZE},
        {1, 0, 0x81, UsbdPipeTypeIsochronous, 1024, USBD_DEFAULT_MAXIMUM_TRANSFER_SIZE},
    };
    for (const Expected& e : expected) {
        // The bus fills in the same records that the helper laid out, so the results are read
        // through the list while the URB is alive.
        const USBD_PIPE_INFORMATION& pipe = list[e.interface].Interface->Pipes[e.pipe];
        EXPECT_EQ(pipe.EndpointAddress, e.address);
        EXPECT_EQ(pipe.PipeType, e.type);
        EXPECT_EQ(pipe.MaximumPacketSize, e.packet);
        EXPECT_EQ(pipe.MaximumTransferSize, e.transfer);
        EXPECT_NE(pipe.PipeHandle, 0u);
    }
    EXPECT_EQ(list[1].Interface->Class, 0xFF);
    EXPECT_NE(list[1].Interface->InterfaceHandle, 0u);
    EXPECT_EQ(device_.AlternateSetting(1), 1);

    // A record too short for the pipes of its setting is refused before the device sees it.
    list[1].Interface->Length = GET_USBD_INTERFACE_SIZE(0);
    // The record shrinks from one pipe to none and the URB by the same amount, so the two lengths
    // still agree. What is wrong is only that alternate 1 has an endpoint and its record has no
    // room for it. It is the last record, so no other one moves.
    urb->UrbHeader.Length = USHORT(urb->UrbHeader.Length - sizeof(USBD_PIPE_INFORMATION));
    EXPECT_EQ(send(IOCTL_INTERNAL_USB_SUBMIT_URB, urb), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(urb->UrbHeader.Status, USBD_STATUS_INVALID_PARAMETER);
    ExFreePoolWithTag(urb, kUsbdUrbTag);
}

TEST_F(Bus, AUrbShorterThanIts32BitSizeOrOfAnUnknownFunctionIsRefused)
{
    configure();
    std::vector<UCHAR> buffer(512);
    struct Case {
        const char* what;
        USHORT function;
        USHORT length;
        USBD_STATUS status;
    };
    // The pairs 72 and 71, and 80 and 79, sit on either side of the 32-bit minimum. Accepted
    // requests then end as the device decides: the read waits for data, and the vendor request
    // stalls because no handler is set. The last case is long enough, so it is refused for its
    // function alone.
    const Case cases[] = {
        {"a 32-bit bulk transfer", URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER, 72, USBD_STATUS_PENDING},
        {"one byte short of it", URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER, 71, USBD_STATUS_INVALID_PARAMETER},
        {"a 32-bit frame number request", URB_FUNCTION_GET_CURRENT_FRAME_NUMBER, 20, USBD_STATUS_SUCCESS},
        {"an empty header", URB_FUNCTION_GET_CURRENT_FRAME_NUMBER, 0, USBD_STATUS_INVALID_PARAMETER},
        {"a 32-bit vendor request", URB_FUNCTION_VENDOR_DEVICE, 80, USBD_STATUS_STALL_PID},
        {"a vendor request cut short", URB_FUNCTION_VENDOR_DEVICE, 79, USBD_STATUS_INVALID_PARAMETER},
        {"frame length control", 0x0003, 136, USBD_STATUS_INVALID_URB_FUNCTION},
    };
    for (const Case& c : cases) {
        UrbBlock urb(c.function);
        // Only the stated length changes; the memory behind it keeps the full size of a URB.
        urb->UrbHeader.Length = c.length;
        if (c.function == URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER)
            bulk(urb, bulkIn_, buffer, USBD_TRANSFER_DIRECTION_IN);
        // Started rather than submitted, because the first case is meant to stay pending. Settle()
        // gives the others the chance to end before the status is read.
        auto sent = startUrb(urb);
        kernel_.Settle();
        EXPECT_EQ(urb->UrbHeader.Status, c.status) << c.what;
        if (!sent->ended()) {
            // One byte ends the waiting read, so that nothing is in flight when its URB and Sent
            // go out of scope at the end of the round.
            device_.QueueIn(0x82, {1});
            wait(*sent);
        }
    }
}

TEST_F(Bus, VendorAndClassRequestsReachTheDeviceWithTheirRequestType)
{
    std::vector<UsbSetup> seen;
    device_.SetRequestHandler([&](const UsbSetup& setup, std::vector<UCHAR>& data) {
        seen.push_back(setup);
        // Bit 7 of the request type means device to host. Those requests get six bytes back, fewer
        // than the 64 asked for.
        if (setup.bmRequestType & 0x80)
            data = {'Q', 0x08, 0x00, 0, 0, 0};
        return USBD_STATUS_SUCCESS;
    });
    struct Case {
        USHORT function;
        ULONG flags;
        UCHAR requestType;
    };
    // The type is built from the direction (0x80 for IN), the kind (0x20 class, 0x40 vendor) and
    // the recipient (0 device, 1 interface, 2 endpoint, 3 other). A vendor IN to an interface is
    // 0x80 + 0x40 + 1 = 0xC1, a class OUT to other is 0x20 + 3 = 0x23.
    const Case cases[] = {
        {URB_FUNCTION_VENDOR_DEVICE, USBD_TRANSFER_DIRECTION_IN, 0xC0},
        {URB_FUNCTION_VENDOR_DEVICE, USBD_TRANSFER_DIRECTION_OUT, 0x40},
        {URB_FUNCTION_VENDOR_INTERFACE, USBD_TRANSFER_DIRECTION_IN, 0xC1},
        {URB_FUNCTION_VENDOR_ENDPOINT, USBD_TRANSFER_DIRECTION_OUT, 0x42},
        {URB_FUNCTION_VENDOR_OTHER, USBD_TRANSFER_DIRECTION_IN, 0xC3},
        {URB_FUNCTION_CLASS_DEVICE, USBD_TRANSFER_DIRECTION_OUT, 0x20},
        {URB_FUNCTION_CLASS_INTERFACE, USBD_TRANSFER_DIRECTION_IN, 0xA1},
        {URB_FUNCTION_CLASS_ENDPOINT, USBD_TRANSFER_DIRECTION_IN, 0xA2},
        {URB_FUNCTION_CLASS_OTHER, USBD_TRANSFER_DIRECTION_OUT, 0x23},
    };
    for (const Case& c : cases) {
        seen.clear();
        UrbBlock urb(c.function);
        std::vector<UCHAR> buffer(64, 0xCC);
        _URB_CONTROL_VENDOR_OR_CLASS_REQUEST& request = urb->UrbControlVendorClassRequest;
        request.TransferFlags = c.flags | USBD_SHORT_TRANSFER_OK;
        request.TransferBuffer = buffer.data();
        request.TransferBufferLength = 64;
        request.Request = 2;
        request.Value = 'Q';
        request.Index = 0x0102;
        ASSERT_EQ(submit(urb), STATUS_SUCCESS) << c.function;
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].bmRequestType, c.requestType) << c.function;
        EXPECT_EQ(seen[0].bRequest, 2);
        EXPECT_EQ(seen[0].wValue, 'Q');
        EXPECT_EQ(seen[0].wIndex, 0x0102);
        EXPECT_EQ(seen[0].wLength, 64);
        if (c.flags & USBD_TRANSFER_DIRECTION_IN) {
            EXPECT_EQ(request.TransferBufferLength, 6u);
            EXPECT_EQ(buffer[1], 0x08);
            // The device sent bytes 0 to 5, so byte 6 must still be the filler.
            EXPECT_EQ(buffer[6], 0xCC);
        }
    }
    UrbBlock feature(URB_FUNCTION_SET_FEATURE_TO_DEVICE);
    feature->UrbControlFeatureRequest.FeatureSelector = USB_FEATURE_REMOTE_WAKEUP;
    feature->UrbControlFeatureRequest.Index = 0x0300;
    ASSERT_EQ(submit(feature), STATUS_SUCCESS);
    ASSERT_EQ(device_.FeaturesSet().size(), 1u);
    EXPECT_EQ(device_.FeaturesSet()[0].wValue, USB_FEATURE_REMOTE_WAKEUP);
    // The feature selector travels as wValue and the index reaches the device unchanged.
    EXPECT_EQ(device_.FeaturesSet()[0].wIndex, 0x0300);
}

TEST_F(Bus, AStalledPipeFailsUntilResetAndAnAbortWaitsForItsTransfers)
{
    configure();
    std::vector<UCHAR> buffer(1024);
    UrbBlock read(URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER);
    bulk(read, bulkIn_, buffer, USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK);
    auto sent = startUrb(read);
    kernel_.Settle();
    // Nothing is queued on the endpoint, so the read is still waiting when the stall hits it.
    EXPECT_FALSE(sent->ended());
    device_.Stall(0x82);
    EXPECT_EQ(wait(*sent), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(read->UrbHeader.Status, USBD_STATUS_STALL_PID);
    EXPECT_EQ(read->UrbBulkOrInterruptTransfer.TransferBufferLength, 0u);
    // The failed read left 0 here, so the size of the buffer has to be set again.
    read->UrbBulkOrInterruptTransfer.TransferBufferLength = 1024;
    // The stall outlives the transfer that met it: a new read fails too, until the pipe is reset.
    EXPECT_EQ(submit(read), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(pipeRequest(URB_FUNCTION_RESET_PIPE, bulkIn_), USBD_STATUS_SUCCESS);
    // 700 bytes for a buffer of 1024 count as success because the URB allows short transfers.
    device_.QueueIn(0x82, std::vector<UCHAR>(700, 5));
    read->UrbBulkOrInterruptTransfer.TransferBufferLength = 1024;
    ASSERT_EQ(submit(read), STATUS_SUCCESS);
    EXPECT_EQ(read->UrbBulkOrInterruptTransfer.TransferBufferLength, 700u);

    // Two reads in flight: the abort ends both, then itself.
    UrbBlock second(URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER);
    std::vector<UCHAR> other(512);
    bulk(second, bulkIn_, other, USBD_TRANSFER_DIRECTION_IN);
    read->UrbBulkOrInterruptTransfer.TransferBufferLength = 1024;
    auto first = startUrb(read);
    auto next = startUrb(second);
    // With a delay set the abort cannot finish at once, so the check below can catch it pending.
    device_.SetDelay(3 * 10000);
    UrbBlock abort(URB_FUNCTION_ABORT_PIPE);
    abort->UrbPipeRequest.PipeHandle = bulkIn_;
    auto aborting = startUrb(abort);
    EXPECT_FALSE(aborting->ended());
    EXPECT_EQ(wait(*aborting), STATUS_SUCCESS);
    // These two are not waited for: once the abort has ended, both reads must have ended already.
    EXPECT_TRUE(first->ended());
    EXPECT_TRUE(next->ended());
    EXPECT_EQ(read->UrbHeader.Status, USBD_STATUS_CANCELED);
    EXPECT_EQ(first->status.Status, STATUS_CANCELLED);
    EXPECT_EQ(second->UrbHeader.Status, USBD_STATUS_CANCELED);
    // With nothing in flight it ends at once.
    EXPECT_EQ(pipeRequest(URB_FUNCTION_ABORT_PIPE, bulkIn_), USBD_STATUS_SUCCESS);
    EXPECT_EQ(pipeRequest(URB_FUNCTION_ABORT_PIPE, 0xBAD), USBD_STATUS_INVALID_PIPE_HANDLE);

    // Cancelling the IRP ends the transfer.
    read->UrbBulkOrInterruptTransfer.TransferBufferLength = 1024;
    auto cancelled = startUrb(read);
    // The IRP belongs to the I/O manager, which frees it after completion, so irp may be used only
    // while the request is pending.
    IoCancelIrp(cancelled->irp);
    EXPECT_EQ(wait(*cancelled), STATUS_CANCELLED);
    EXPECT_EQ(read->UrbHeader.Status, USBD_STATUS_CANCELED);

    std::vector<UCHAR> command = {1, 2, 3};
    UrbBlock write(URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER);
    bulk(write, bulkOut_, command, USBD_TRANSFER_DIRECTION_OUT);
    ASSERT_EQ(submit(write), STATUS_SUCCESS);
    // The device keeps each OUT transfer apart, so one write gives a list with one entry. Stalls
    // and aborts on the IN pipe have not touched this one.
    EXPECT_EQ(device_.TakeOut(0x02), (std::vector<std::vector<UCHAR>>{command}));
}

TEST_F(Bus, IsochronousTransfersTakeAPacketAFrameAndReportTheMissingOnes)
{
    configure();
    // Alternate 2 needs 3 * 1024 = 3072 bytes a frame and does not fit into 2048; alternate 1
    // needs 1024 and does.
    device_.SetBandwidth(2048);
    USBD_STATUS usbd = 0;
    EXPECT_EQ(selectIso(2, &usbd), STATUS_INSUFFICIENT_RESOURCES);
    EXPECT_EQ(usbd, USBD_STATUS_NO_BANDWIDTH);
    ASSERT_EQ(selectIso(1), STATUS_SUCCESS);
    const USBD_PIPE_HANDLE first = isoIn_;
    ASSERT_EQ(selectIso(1), STATUS_SUCCESS);
    EXPECT_NE(isoIn_, first); // a new selection gives new handles
    EXPECT_EQ(
        pipeRequest(URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL, first), USBD_STATUS_INVALID_PIPE_HANDLE);

    // Even frames send 200 bytes, odd frames nothing, frame numbers ending in 7 a damaged packet.
    device_.SetIsoSource([](UCHAR, ULONG frame) -> std::optional<SimulatedUsbDevice::IsoFrame> {
        // The first byte of a packet carries the low byte of its frame number, which lets the loop
        // below tell that packet j came from the right frame. Nothing sent in a frame is an empty
        // packet, not an error.
        if (frame % 2)
            return std::nullopt;
        SimulatedUsbDevice::IsoFrame sent;
        sent.bytes.assign(200, UCHAR(frame));
        return sent;
    });
    UrbBlock now(URB_FUNCTION_GET_CURRENT_FRAME_NUMBER);
    ASSERT_EQ(submit(now), STATUS_SUCCESS);
    const ULONG frame = now->UrbGetCurrentFrameNumber.FrameNumber;
    EXPECT_GT(frame, 0u);

    constexpr ULONG kPackets = 16;
    std::vector<UCHAR> buffer(kPackets * 1024, 0xCC);
    UrbBlock iso(URB_FUNCTION_ISOCH_TRANSFER, kPackets);
    _URB_ISOCH_TRANSFER& transfer = iso->UrbIsochronousTransfer;
    transfer.PipeHandle = isoIn_;
    transfer.TransferFlags = USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK;
    transfer.TransferBuffer = buffer.data();
    transfer.TransferBufferLength = ULONG(buffer.size());
    transfer.NumberOfPackets = kPackets;
    // A start ten frames ahead leaves time to submit before the first frame comes.
    transfer.StartFrame = frame + 10;
    // Each packet has its own 1024 bytes, the most the endpoint sends in a frame, so short packets
    // leave gaps in the buffer.
    for (ULONG j = 0; j < kPackets; ++j)
        transfer.IsoPacket[j].Offset = j * 1024;
    ASSERT_EQ(submit(iso), STATUS_SUCCESS);
    EXPECT_EQ(transfer.StartFrame, frame + 10);
    EXPECT_EQ(transfer.ErrorCount, 0u);
    for (ULONG j = 0; j < kPackets; ++j) {
        const ULONG f = frame + 10 + j;
        EXPECT_EQ(transfer.IsoPacket[j].Length, f % 2 ? 0u : 200u) << f;
        EXPECT_EQ(transfer.IsoPacket[j].Status, USBD_STATUS_SUCCESS);
        if (f % 2 == 0) {
            EXPECT_EQ(buffer[j * 1024], UCHAR(f));
        }
    }
    // Sixteen frames in a row hold eight even ones whatever the parity of the first, so 8 * 200 =
    // 1600 bytes arrive.
    EXPECT_EQ(transfer.TransferBufferLength, kPackets / 2 * 200);

    // As soon as possible, while one is in flight: right after its last frame. A start frame
    // already past is refused.
    std::vector<UCHAR> more(buffer.size());
    UrbBlock asap(URB_FUNCTION_ISOCH_TRANSFER, kPackets);
    // Both blocks have room for kPackets packets, so the copy fits and brings the pipe and the
    // offsets along. The buffer is replaced below, or both transfers would write to the same
    // memory.
    std::memcpy(asap.bytes.data(), iso.bytes.data(), iso.bytes.size());
    asap->UrbIsochronousTransfer.TransferFlags |= USBD_START_ISO_TRANSFER_ASAP;
    asap->UrbIsochronousTransfer.TransferBuffer = more.data();
    asap->UrbIsochronousTransfer.TransferBufferLength = ULONG(more.size());
    transfer.StartFrame = frame + 40;
    transfer.TransferBufferLength = ULONG(buffer.size());
    // The order matters: the fixed transfer takes frames frame + 40 to frame + 55, and the next
    // one must find it queued to begin at frame + 56.
    auto fixed = startUrb(iso);
    auto following = startUrb(asap);
    EXPECT_EQ(wait(*fixed), STATUS_SUCCESS);
    EXPECT_EQ(wait(*following), STATUS_SUCCESS);
    EXPECT_EQ(asap->UrbIsochronousTransfer.StartFrame, frame + 40 + kPackets);
    transfer.TransferFlags &= ~USBD_START_ISO_TRANSFER_ASAP;
    // Both transfers have run by now, so this frame number lies well in the past.
    transfer.StartFrame = frame;
    transfer.TransferBufferLength = ULONG(buffer.size());
    EXPECT_EQ(submit(iso), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(transfer.Hdr.Status, USBD_STATUS_BAD_START_FRAME);

    // Packets whose offsets fall back or leave the buffer are refused.
    struct Case {
        ULONG packet, offset;
    };
    // Offset 1 for packet 3 falls back behind packet 2, which starts at 2048. The other case puts
    // the last packet at 16385, one past the end of a buffer of 16384 bytes.
    for (const Case& c : {Case{3, 1}, Case{kPackets - 1, ULONG(buffer.size()) + 1}}) {
        for (ULONG j = 0; j < kPackets; ++j)
            transfer.IsoPacket[j].Offset = j * 1024;
        transfer.IsoPacket[c.packet].Offset = c.offset;
        transfer.TransferBufferLength = ULONG(buffer.size());
        // Starting as soon as possible rules out a bad start frame as the reason for the refusal.
        transfer.TransferFlags |= USBD_START_ISO_TRANSFER_ASAP;
        EXPECT_EQ(submit(iso), STATUS_INVALID_PARAMETER) << c.packet;
    }
    // So is a bulk request on the isochronous pipe.
    UrbBlock wrong(URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER);
    // The handle itself is live; it is the kind of transfer that does not match the pipe.
    bulk(wrong, isoIn_, buffer, USBD_TRANSFER_DIRECTION_IN);
    EXPECT_EQ(submit(wrong), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(wrong->UrbHeader.Status, USBD_STATUS_INVALID_PIPE_HANDLE);
}

TEST_F(Bus, SurpriseRemovalEndsTheRequestsInFlightAndTheNewOnes)
{
    configure();
    std::vector<UCHAR> a(512), b(512);
    UrbBlock first(URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER), second(URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER);
    bulk(first, bulkIn_, a, USBD_TRANSFER_DIRECTION_IN);
    bulk(second, bulkIn_, b, USBD_TRANSFER_DIRECTION_IN);
    auto one = startUrb(first);
    auto two = startUrb(second);
    // Both reads have reached the device and wait there for data, so the removal meets them in
    // flight.
    kernel_.Settle();
    ULONG port = 0;
    ASSERT_EQ(send(IOCTL_INTERNAL_USB_GET_PORT_STATUS, &port), STATUS_SUCCESS);
    EXPECT_EQ(port, USBD_PORT_ENABLED | USBD_PORT_CONNECTED);

    device_.Remove();
    EXPECT_EQ(wait(*one), STATUS_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(wait(*two), STATUS_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(first->UrbHeader.Status, USBD_STATUS_DEVICE_GONE);
    EXPECT_EQ(second->UrbHeader.Status, USBD_STATUS_DEVICE_GONE);
    // The length is restored so that the new request is sound and only the missing device can make
    // it fail.
    first->UrbBulkOrInterruptTransfer.TransferBufferLength = 512;
    EXPECT_EQ(submit(first), STATUS_DEVICE_NOT_CONNECTED);
    // The port can still be asked after the removal: the request succeeds and reports neither
    // enabled nor connected.
    ASSERT_EQ(send(IOCTL_INTERNAL_USB_GET_PORT_STATUS, &port), STATUS_SUCCESS);
    EXPECT_EQ(port, 0u);
    EXPECT_EQ(send(IOCTL_INTERNAL_USB_ENABLE_PORT, nullptr), STATUS_DEVICE_NOT_CONNECTED);
}

TEST_F(Bus, PortRequestsResetAndEnableThePort)
{
    ULONG port = 0;
    // Disabling clears the enabled bit only; the device stays connected.
    bus_.DisablePort(pdo_);
    ASSERT_EQ(send(IOCTL_INTERNAL_USB_GET_PORT_STATUS, &port), STATUS_SUCCESS);
    EXPECT_EQ(port, USBD_PORT_CONNECTED);
    ASSERT_EQ(send(IOCTL_INTERNAL_USB_ENABLE_PORT, nullptr), STATUS_SUCCESS);
    ASSERT_EQ(send(IOCTL_INTERNAL_USB_GET_PORT_STATUS, &port), STATUS_SUCCESS);
    EXPECT_EQ(port, USBD_PORT_ENABLED | USBD_PORT_CONNECTED);
    // Disabled once more, so that the enabled bit seen afterwards comes from the reset. The count
    // of 1 also shows that enabling the port did not reset it.
    bus_.DisablePort(pdo_);
    ASSERT_EQ(send(IOCTL_INTERNAL_USB_RESET_PORT, nullptr), STATUS_SUCCESS);
    EXPECT_EQ(device_.PortResets(), 1);
    ASSERT_EQ(send(IOCTL_INTERNAL_USB_GET_PORT_STATUS, &port), STATUS_SUCCESS);
    EXPECT_EQ(port, USBD_PORT_ENABLED | USBD_PORT_CONNECTED);
    EXPECT_EQ(send(IOCTL_INTERNAL_USB_GET_PORT_STATUS, nullptr), STATUS_INVALID_PARAMETER);
}

// A device that claims to have sent more than the buffer holds, in every length it reports.
class OverclaimingDevice final : public usbd::UsbDevice {
public:
    OverclaimingDevice() { KeInitializeDpc(&dpc_, run, this); }
    // Adds 100 to the total and 1 to each packet, so a request for 64 bytes comes back as 164. The
    // end is reported from a DPC and not from inside this call. There is one slot and one DPC, so
    // only one transfer may be in flight at a time.
    void Submit(usbd::Transfer& transfer) override
    {
        transfer_ = &transfer;
        transfer.length += 100;
        for (usbd::IsoPacket& packet : transfer.packets)
            packet = usbd::IsoPacket{packet.offset, packet.length + 1, USBD_STATUS_SUCCESS};
        transfer.status = USBD_STATUS_SUCCESS;
        KeInsertQueueDpc(&dpc_, nullptr, nullptr);
    }
    // Refuses every cancel: a transfer here ends through its DPC alone.
    bool Cancel(usbd::Transfer&) override { return false; }
    void Abort(UCHAR) override { }
    USBD_STATUS ClearHalt(UCHAR) override { return USBD_STATUS_SUCCESS; }
    USBD_STATUS SetConfiguration(UCHAR) override { return USBD_STATUS_SUCCESS; }
    USBD_STATUS SetInterface(UCHAR, UCHAR) override { return USBD_STATUS_SUCCESS; }
    USBD_STATUS ResetPort() override { return USBD_STATUS_SUCCESS; }
    ULONG CurrentFrame() override { return 1; }
    bool Connected() override { return true; }

private:
    static void run(PKDPC, PVOID context, PVOID, PVOID)
    {
        auto* self = static_cast<OverclaimingDevice*>(context);
        self->transfer_->done(*self->transfer_);
    }
    KDPC dpc_;
    usbd::Transfer* transfer_ = nullptr;
};

TEST_F(Bus, LengthsADeviceReportsBeyondTheBufferAreCutAndReported)
{
    OverclaimingDevice liar;
    PDEVICE_OBJECT pdo = bus_.Plug(liar, u"USB\\VID_0A5F&PID_0006\\2");
    // The helpers send to pdo_, so the second device takes its place and pdo keeps the fixture's
    // own until the end.
    std::swap(pdo, pdo_);
    configure();
    ASSERT_EQ(selectIso(1), STATUS_SUCCESS);

    std::vector<UCHAR> buffer(64);
    UrbBlock vendor(URB_FUNCTION_VENDOR_DEVICE);
    vendor->UrbControlVendorClassRequest.TransferFlags = USBD_TRANSFER_DIRECTION_IN;
    vendor->UrbControlVendorClassRequest.TransferBuffer = buffer.data();
    vendor->UrbControlVendorClassRequest.TransferBufferLength = 64;
    // The device claims 164 bytes for a buffer of 64. The bus reports 64 and fails the request, so
    // the client neither reads past its buffer nor takes the data for good.
    EXPECT_EQ(submit(vendor), STATUS_DEVICE_DATA_ERROR);
    EXPECT_EQ(vendor->UrbHeader.Status, USBD_STATUS_BUFFER_OVERRUN);
    EXPECT_EQ(vendor->UrbControlVendorClassRequest.TransferBufferLength, 64u);

    UrbBlock read(URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER);
    bulk(read, bulkIn_, buffer, USBD_TRANSFER_DIRECTION_IN);
    EXPECT_EQ(submit(read), STATUS_DEVICE_DATA_ERROR);
    EXPECT_EQ(read->UrbBulkOrInterruptTransfer.TransferBufferLength, 64u);

    UrbBlock iso(URB_FUNCTION_ISOCH_TRANSFER, 4);
    _URB_ISOCH_TRANSFER& transfer = iso->UrbIsochronousTransfer;
    transfer.PipeHandle = isoIn_;
    transfer.TransferFlags = USBD_TRANSFER_DIRECTION_IN | USBD_START_ISO_TRANSFER_ASAP;
    transfer.TransferBuffer = buffer.data();
    transfer.TransferBufferLength = 64;
    transfer.NumberOfPackets = 4;
    // Four packets of 16 bytes fill the buffer: each reaches to the next offset, the last to the
    // end at 64. The device claims 17 for each, so all four are cut to 16 and counted as errors.
    for (ULONG j = 0; j < 4; ++j)
        transfer.IsoPacket[j].Offset = j * 16;
    submit(iso);
    EXPECT_EQ(transfer.Hdr.Status, USBD_STATUS_ISOCH_REQUEST_FAILED);
    EXPECT_EQ(transfer.ErrorCount, 4u);
    for (ULONG j = 0; j < 4; ++j) {
        EXPECT_EQ(transfer.IsoPacket[j].Length, 16u);
        EXPECT_EQ(transfer.IsoPacket[j].Status, USBD_STATUS_BUFFER_OVERRUN);
    }
    // Swaps back so that the fixture's destructor unplugs its own device, and unplugs the second
    // one here, before liar goes out of scope.
    std::swap(pdo, pdo_);
    bus_.Unplug(pdo);
}

} // namespace
