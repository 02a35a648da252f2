/*
 * Checks how the libusb backend turns URBs into libusb calls and libusb's results back into URB
 * results, with no hardware. A test sends URBs to the device object the bus plugged; the backend
 * submits transfers to the fake library, which records them and keeps them waiting. When the
 * backend's event thread runs, the fake asks the test's reply function how each waiting transfer
 * ends, fills in the result and calls the transfer's callback. The record, the waiting list and
 * the reply function are shared by the test and that thread under one mutex. URBs that name a pipe
 * need configure() first, since it collects the pipe handles.
 */
#include "platform/usbd/LibusbUsbDevice.h"

#include "platform/usbd/UsbBus.h"
#include "platform/usbd/tests/UrbRequests.h"
#include "platform/wdm/Kernel.h"
#include "platform/wdm/Pool.h"

#include <condition_variable>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <libusb.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using usbdtest::UrbBlock;

constexpr USHORT kVendor = 0x0A5F;
constexpr USHORT kProduct = 0x0006;

// What a submitted transfer looked like to libusb.
struct Submitted {
    // For a control transfer the length counts the 8-byte setup packet too, as libusb's own length
    // field does: a request for 64 bytes is seen as 72.
    UCHAR type;
    UCHAR endpoint;
    int length;
    unsigned timeout;
    std::vector<UCHAR> setup; // control: the 8-byte setup packet
    std::vector<UCHAR> out; // what an OUT transfer carried (control: its data stage)
    std::vector<unsigned> packetLengths;
};

// libusb in the test's hands: one device (kVendor:kProduct) with interface 0 (bulk IN 0x82,
// bulk OUT 0x02, interrupt IN 0x83) and interface 1 (alternate 1: isochronous IN 0x81 of
// 1024 bytes). It records every call; transfers end when the event thread runs, as the
// test's reply says (none: the transfer stays pending until cancelled).
class FakeLibusb final : public usbd::LibusbApi {
public:
    // How one transfer is to end. The claimed lengths are kept apart from the data so that a test
    // can have libusb report more than was written.
    struct Reply {
        libusb_transfer_status status = LIBUSB_TRANSFER_COMPLETED;
        std::vector<UCHAR> data; // IN data written into the buffer (at most its room)
        int claimed = -1; // actual_length claimed; -1: the data's size
        std::vector<int> packetLengths; // isochronous: each packet's claimed length
    };
    using Replier = std::function<std::optional<Reply>(const Submitted&)>;

    // Kept outside the fake because the fake itself is handed over to the device by unique_ptr;
    // the test goes on reading and setting this part. Everything in it is used under the mutex.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::vector<std::string> calls;
        std::vector<Submitted> submitted;
        // Submitted and not yet ended, in order of submission. The pointers are not owned here:
        // the backend allocates and frees the transfers.
        std::vector<libusb_transfer*> waiting;
        // Marks only: a transfer stays in the waiting list until the event thread ends it as
        // cancelled and takes the mark away.
        std::vector<libusb_transfer*> cancelled;
        // Called with the mutex held, so it must not call anything that takes the mutex again,
        // such as takeCalls() or reply().
        Replier replier;
        int submitError = 0;
    };

    // Builds the parsed descriptor tree from the leaves up, because each level holds pointers into
    // the vectors of the level below. The vectors must not grow afterwards, or those pointers
    // dangle. The tree has to describe the same interfaces and endpoints as the raw bytes of
    // libusbConfiguration(), which is what the URBs are built from.
    explicit FakeLibusb(Shared& shared)
        : shared_(shared)
    {
        endpoints0_ = {{7, 5, 0x82, LIBUSB_TRANSFER_TYPE_BULK, 512, 0, 0, 0, nullptr, 0},
            {7, 5, 0x02, LIBUSB_TRANSFER_TYPE_BULK, 512, 0, 0, 0, nullptr, 0},
            {7, 5, 0x83, LIBUSB_TRANSFER_TYPE_INTERRUPT, 8, 4, 0, 0, nullptr, 0}};
        endpoints1_ = {{7, 5, 0x81, LIBUSB_TRANSFER_TYPE_ISOCHRONOUS, 1024, 1, 0, 0, nullptr, 0}};
        settings0_ = {{9, 4, 0, 0, 3, 0xFF, 0, 0, 0, endpoints0_.data(), nullptr, 0}};
        settings1_ = {{9, 4, 1, 0, 0, 0xFF, 0, 0, 0, nullptr, nullptr, 0},
            {9, 4, 1, 1, 1, 0xFF, 0, 0, 0, endpoints1_.data(), nullptr, 0}};
        interfaces_ = {{settings0_.data(), 1}, {settings1_.data(), 2}};
        configuration_ = {9, 2, 0, 2, 1, 0, 0x80, 50, interfaces_.data(), nullptr, 0};
    }

    // The opaque libusb handles are just addresses of int members, good for comparing and nothing
    // else. The comma expression records the call and returns 0, libusb's success.
    int init(libusb_context** context) override
    {
        *context = reinterpret_cast<libusb_context*>(&context_);
        return record("init"), 0;
    }
    void exit(libusb_context*) override { record("exit"); }
    // The device with other IDs comes first, so a backend that took the first entry without
    // reading its descriptor would be caught. The count leaves out the closing null, as in libusb.
    // The call is not recorded and so is missing from the expected call lists.
    ssize_t getDeviceList(libusb_context*, libusb_device*** list) override
    {
        list_[0] = reinterpret_cast<libusb_device*>(&other_);
        list_[1] = reinterpret_cast<libusb_device*>(&device_);
        list_[2] = nullptr;
        *list = list_;
        return 2;
    }
    void freeDeviceList(libusb_device**, int) override { record("freeDeviceList"); }
    int getDeviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor) override
    {
        *descriptor = {};
        const bool ours = device == reinterpret_cast<libusb_device*>(&device_);
        descriptor->idVendor = ours ? kVendor : 0x1234;
        descriptor->idProduct = ours ? kProduct : 0x5678;
        return 0;
    }
    // Hands out the fake's own tree rather than a copy, which is why freeConfigDescriptor has
    // nothing to release.
    int getConfigDescriptorByValue(
        libusb_device*, uint8_t value, libusb_config_descriptor** configuration) override
    {
        record("getConfigDescriptorByValue " + std::to_string(value));
        if (value != 1)
            return LIBUSB_ERROR_NOT_FOUND;
        *configuration = &configuration_;
        return 0;
    }
    void freeConfigDescriptor(libusb_config_descriptor*) override { }
    int open(libusb_device* device, libusb_device_handle** handle) override
    {
        if (device != reinterpret_cast<libusb_device*>(&device_))
            return LIBUSB_ERROR_ACCESS;
        *handle = reinterpret_cast<libusb_device_handle*>(&handle_);
        return record("open"), 0;
    }
    void close(libusb_device_handle*) override { record("close"); }
    libusb_device* getDevice(libusb_device_handle*) override
    {
        return reinterpret_cast<libusb_device*>(&device_);
    }
    int setAutoDetachKernelDriver(libusb_device_handle*, int enable) override
    {
        return record("setAutoDetachKernelDriver " + std::to_string(enable)), 0;
    }
    int setConfiguration(libusb_device_handle*, int value) override
    {
        return record("setConfiguration " + std::to_string(value)), 0;
    }
    int claimInterface(libusb_device_handle*, int number) override
    {
        return record("claimInterface " + std::to_string(number)), 0;
    }
    int releaseInterface(libusb_device_handle*, int number) override
    {
        return record("releaseInterface " + std::to_string(number)), 0;
    }
    int setInterfaceAltSetting(libusb_device_handle*, int number, int alternate) override
    {
        return record("setInterfaceAltSetting " + std::to_string(number) + " " + std::to_string(alternate)),
               0;
    }
    int clearHalt(libusb_device_handle*, unsigned char endpoint) override
    {
        return record("clearHalt " + std::to_string(endpoint)), 0;
    }
    // Reports that the device has gone, which the port test relies on to see the reset fail and
    // the port status drop to 0.
    int resetDevice(libusb_device_handle*) override { return record("resetDevice"), LIBUSB_ERROR_NO_DEVICE; }
    // Real libusb allocation: the transfer ends in an array of packet descriptors whose room
    // depends on the packet count. It needs no context or device.
    libusb_transfer* allocTransfer(int packets) override { return libusb_alloc_transfer(packets); }
    void freeTransfer(libusb_transfer* transfer) override { libusb_free_transfer(transfer); }
    // Records a copy of what the transfer carries at this moment, then leaves it waiting; no
    // callback is made from here. A control buffer starts with the setup packet, so a command with
    // 4 bytes of data has length 12, of which 8 go to setup and 4 to out.
    int submitTransfer(libusb_transfer* transfer) override
    {
        std::lock_guard lock(shared_.mutex);
        if (shared_.submitError)
            return shared_.submitError;
        Submitted seen{transfer->type, transfer->endpoint, transfer->length, transfer->timeout, {}, {}, {}};
        UCHAR* data = transfer->buffer;
        int length = transfer->length;
        if (transfer->type == LIBUSB_TRANSFER_TYPE_CONTROL) {
            seen.setup.assign(transfer->buffer, transfer->buffer + LIBUSB_CONTROL_SETUP_SIZE);
            data += LIBUSB_CONTROL_SETUP_SIZE;
            length -= LIBUSB_CONTROL_SETUP_SIZE;
            // Bit 7 of the request type is the direction. When set, the data stage comes from the
            // device and the buffer holds nothing worth recording yet.
            if (!(seen.setup[0] & 0x80))
                seen.out.assign(data, data + length);
        } else if (!(transfer->endpoint & 0x80)) {
            seen.out.assign(data, data + length);
        }
        for (int j = 0; j < transfer->num_iso_packets; ++j)
            seen.packetLengths.push_back(transfer->iso_packet_desc[j].length);
        shared_.submitted.push_back(seen);
        shared_.waiting.push_back(transfer);
        shared_.wake.notify_all();
        return 0;
    }
    // Cancelling is asynchronous, as in libusb: this marks the transfer and wakes the event
    // thread, and the callback with the cancelled status comes from there. A caller must not treat
    // the transfer as ended when this returns.
    int cancelTransfer(libusb_transfer* transfer) override
    {
        std::lock_guard lock(shared_.mutex);
        shared_.calls.push_back("cancelTransfer " + std::to_string(transfer->endpoint));
        shared_.cancelled.push_back(transfer);
        shared_.wake.notify_all();
        return 0;
    }
    // Works in two steps. Under the mutex it settles which waiting transfers end and writes their
    // results; after releasing it, it runs their callbacks.
    int handleEventsTimeout(libusb_context*, timeval* timeout) override
    {
        std::vector<libusb_transfer*> ended;
        {
            std::unique_lock lock(shared_.mutex);
            // There is no predicate, so a signal sent before the wait begins is missed; the
            // waiting list is looked through after a timeout as well, which picks such a transfer
            // up.
            shared_.wake.wait_for(lock, std::chrono::microseconds(timeout->tv_usec));
            for (auto it = shared_.waiting.begin(); it != shared_.waiting.end();) {
                libusb_transfer* transfer = *it;
                const bool cancelled = std::find(shared_.cancelled.begin(), shared_.cancelled.end(), transfer)
                    != shared_.cancelled.end();
                std::optional<Reply> reply;
                // A cancel takes precedence over the test's reply. With neither a cancel nor a
                // reply function, or when that function returns nothing, the transfer stays in the
                // list for the next round.
                if (cancelled) {
                    reply = Reply{LIBUSB_TRANSFER_CANCELLED, {}, 0, {}};
                } else if (shared_.replier) {
                    reply = shared_.replier(submittedFor(transfer));
                }
                if (!reply) {
                    ++it;
                    continue;
                }
                apply(transfer, *reply);
                ended.push_back(transfer);
                it = shared_.waiting.erase(it);
                // Without this a later transfer allocated at the same address would be ended as
                // cancelled at once.
                std::erase(shared_.cancelled, transfer);
            }
        }
        // Run without the mutex because a callback may lead back into submitTransfer or
        // cancelTransfer, which lock it. The transfer must not be touched after its callback,
        // which may free it.
        for (libusb_transfer* transfer : ended)
            transfer->callback(transfer);
        return 0;
    }
    // Cuts the event thread's wait short, so that it need not sit out its timeout.
    void interruptEventHandler(libusb_context*) override
    {
        record("interruptEventHandler");
        shared_.wake.notify_all();
    }

private:
    // Takes the mutex itself, so it cannot be used where the mutex is already held; cancelTransfer
    // appends to the list directly for that reason.
    void record(std::string call)
    {
        std::lock_guard lock(shared_.mutex);
        shared_.calls.push_back(std::move(call));
    }
    // What the reply function gets to see. The OUT data and packet lengths are left empty, so a
    // reply can depend on type, endpoint, length, timeout and setup packet only.
    Submitted submittedFor(libusb_transfer* transfer)
    {
        Submitted seen{transfer->type, transfer->endpoint, transfer->length, transfer->timeout, {}, {}, {}};
        if (transfer->type == LIBUSB_TRANSFER_TYPE_CONTROL)
            seen.setup.assign(transfer->buffer, transfer->buffer + LIBUSB_CONTROL_SETUP_SIZE);
        return seen;
    }
    // Writes a reply into the transfer the way libusb would. Bytes written are limited to the room
    // there is, while the length reported may exceed it.
    static void apply(libusb_transfer* transfer, const Reply& reply)
    {
        transfer->status = reply.status;
        UCHAR* data = transfer->buffer;
        int room = transfer->length;
        if (transfer->type == LIBUSB_TRANSFER_TYPE_CONTROL) {
            data += LIBUSB_CONTROL_SETUP_SIZE;
            room -= LIBUSB_CONTROL_SETUP_SIZE;
        }
        // Packet j is filled with the byte j + 1, so a test can tell which packet landed where.
        // Each packet starts where the full room of the one before ends, whatever was received:
        // with room for 1024 each and lengths 100, 0 and 1024, the third still starts at 2048.
        if (transfer->type == LIBUSB_TRANSFER_TYPE_ISOCHRONOUS) {
            int at = 0;
            for (int j = 0; j < transfer->num_iso_packets; ++j) {
                libusb_iso_packet_descriptor& packet = transfer->iso_packet_desc[j];
                const int claimed = j < int(reply.packetLengths.size()) ? reply.packetLengths[size_t(j)] : 0;
                // A claim of 40 for a packet with room for 32 writes 32 bytes and reports 40.
                const int written = std::min<int>(claimed, int(packet.length));
                std::memset(data + at, UCHAR(j + 1), size_t(written));
                packet.actual_length = unsigned(claimed);
                packet.status = LIBUSB_TRANSFER_COMPLETED;
                at += int(packet.length);
            }
            // Isochronous results are given per packet, so actual_length is not set here.
            return;
        }
        const int written = std::min<int>(int(reply.data.size()), room);
        if (written > 0)
            std::memcpy(data, reply.data.data(), size_t(written));
        // For control transfers this counts the data stage alone, without the setup packet. With
        // 64 bytes of data, room for 64 and a claim of 200, 64 are written and 200 reported.
        transfer->actual_length = reply.claimed >= 0 ? reply.claimed : written;
    }

    Shared& shared_;
    int context_ = 0, device_ = 0, other_ = 0, handle_ = 0;
    libusb_device* list_[3] = {};
    std::vector<libusb_endpoint_descriptor> endpoints0_, endpoints1_;
    std::vector<libusb_interface_descriptor> settings0_, settings1_;
    std::vector<libusb_interface> interfaces_;
    libusb_config_descriptor configuration_{};
};

// The configuration descriptor as a driver would have read it, in little-endian bytes: 0x00, 0x02
// is a packet size of 512 and 0x00, 0x04 is 1024.
std::vector<UCHAR> libusbConfiguration()
{
    std::vector<UCHAR> bytes = {
        9, 2, 0, 0, 2, 1, 0, 0x80, 50, //
        9, 4, 0, 0, 3, 0xFF, 0, 0, 0, //
        7, 5, 0x82, 0x02, 0x00, 0x02, 0, //
        7, 5, 0x02, 0x02, 0x00, 0x02, 0, //
        7, 5, 0x83, 0x03, 0x08, 0x00, 4, //
        9, 4, 1, 0, 0, 0xFF, 0, 0, 0, //
        9, 4, 1, 1, 1, 0xFF, 0, 0, 0, //
        7, 5, 0x81, 0x05, 0x00, 0x04, 1, //
    };
    // The total length, here 64. Only its low byte is filled in, so the descriptors may not grow
    // past 255 bytes without setting bytes[3] too.
    bytes[2] = UCHAR(bytes.size());
    return bytes;
}

// Opens the backend on the fake library and plugs it into a bus, so that tests talk to it through
// the physical device object as a driver does.
class Libusb : public ::testing::Test {
protected:
    // Open may return null; then nothing is plugged and pdo_ stays null, which is why the tests
    // assert device_ before they send anything.
    Libusb()
    {
        device_ = usbd::LibusbUsbDevice::Open(std::make_unique<FakeLibusb>(shared_), kVendor, kProduct);
        if (device_)
            pdo_ = bus_.Plug(*device_, u"USB\\VID_0A5F&PID_0006\\1");
    }
    // The bus was given a reference to the device, and device_ is destroyed before bus_, so the
    // unplugging has to happen here, while both exist.
    ~Libusb() override
    {
        if (pdo_)
            bus_.Unplug(pdo_);
    }

    // Empties the list as it reads it, so each expectation covers just the calls made since the
    // last take.
    std::vector<std::string> takeCalls()
    {
        std::lock_guard lock(shared_.mutex);
        return std::exchange(shared_.calls, {});
    }
    std::vector<Submitted> takeSubmitted()
    {
        std::lock_guard lock(shared_.mutex);
        return std::exchange(shared_.submitted, {});
    }
    // Set under the mutex because the event thread may be reading it. It also applies to transfers
    // that are already waiting.
    void reply(FakeLibusb::Replier replier)
    {
        std::lock_guard lock(shared_.mutex);
        shared_.replier = std::move(replier);
    }
    // Returns the status of the IRP; the USBD status and the lengths are left in the URB for the
    // test to look at.
    NTSTATUS submit(UrbBlock& urb)
    {
        return usbdtest::SendInternal(pdo_, IOCTL_INTERNAL_USB_SUBMIT_URB, urb.urb());
    }

    // Selects the configuration with interface 0 at setting 0 and interface 1 at setting 1, and
    // notes each pipe handle under its endpoint address. It returns void because ASSERT_EQ needs
    // that; a failure ends this helper, not the test that called it.
    void configure()
    {
        config_ = libusbConfiguration();
        auto* descriptor = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(config_.data());
        // Two interfaces and a zeroed third entry, which ends the list.
        USBD_INTERFACE_LIST_ENTRY list[3] = {};
        list[0].InterfaceDescriptor
            = USBD_ParseConfigurationDescriptorEx(descriptor, descriptor, 0, 0, -1, -1, -1);
        list[1].InterfaceDescriptor
            = USBD_ParseConfigurationDescriptorEx(descriptor, descriptor, 1, 1, -1, -1, -1);
        PURB urb = USBD_CreateConfigurationRequestEx(descriptor, list);
        ASSERT_EQ(usbdtest::SendInternal(pdo_, IOCTL_INTERNAL_USB_SUBMIT_URB, urb), STATUS_SUCCESS);
        // The interface entries point into the URB, so the handles must be copied out before it is
        // freed below.
        for (ULONG p = 0; p < 3; ++p)
            pipes_[list[0].Interface->Pipes[p].EndpointAddress] = list[0].Interface->Pipes[p].PipeHandle;
        pipes_[0x81] = list[1].Interface->Pipes[0].PipeHandle;
        ExFreePoolWithTag(urb, kUsbdUrbTag);
    }

    wdm::Kernel kernel_; // with threads: libusb's callbacks come from a thread of the backend
    // Declared before device_ and thus destroyed after it, because the fake inside the device
    // holds a reference to it.
    FakeLibusb::Shared shared_;
    usbd::UsbBus bus_;
    std::unique_ptr<usbd::LibusbUsbDevice> device_;
    PDEVICE_OBJECT pdo_ = nullptr;
    std::vector<UCHAR> config_;
    std::map<UCHAR, USBD_PIPE_HANDLE> pipes_;
};

// Compares the calls in exact order: the device is opened before the list holding it is freed, and
// interfaces are claimed only after the configuration is set.
TEST_F(Libusb, OpensTheDeviceWithTheIdsAndClaimsTheInterfacesOfItsConfiguration)
{
    ASSERT_NE(device_, nullptr);
    EXPECT_EQ(takeCalls(),
        (std::vector<std::string>{"init", "open", "freeDeviceList", "setAutoDetachKernelDriver 1"}));
    // No listed device has this product ID, so the context must be closed again and nothing
    // opened.
    EXPECT_EQ(usbd::LibusbUsbDevice::Open(std::make_unique<FakeLibusb>(shared_), kVendor, 0x9999), nullptr);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"init", "freeDeviceList", "exit"}));

    configure();
    // Only interface 1 gets a setInterfaceAltSetting, since interface 0 is wanted at setting 0,
    // where a newly set configuration already puts it.
    EXPECT_EQ(takeCalls(),
        (std::vector<std::string>{"setConfiguration 1", "getConfigDescriptorByValue 1", "claimInterface 0",
            "claimInterface 1", "getConfigDescriptorByValue 1", "setInterfaceAltSetting 1 1",
            "getConfigDescriptorByValue 1"}));

    // A null configuration descriptor asks for the unconfigured state, which libusb expresses as
    // configuration -1. The interfaces are released before that.
    UrbBlock unconfigure(URB_FUNCTION_SELECT_CONFIGURATION);
    unconfigure->UrbSelectConfiguration.ConfigurationDescriptor = nullptr;
    ASSERT_EQ(submit(unconfigure), STATUS_SUCCESS);
    EXPECT_EQ(takeCalls(),
        (std::vector<std::string>{"releaseInterface 0", "releaseInterface 1", "setConfiguration -1"}));
}

// Sends one URB of each kind, checks what comes back in it, and at the end compares the seven
// recorded transfers with a table in the order they were sent.
TEST_F(Libusb, EachUrbKindBecomesItsLibusbTransfer)
{
    ASSERT_NE(device_, nullptr);
    configure();
    takeCalls();
    // Control transfers all use endpoint 0, so their direction is read from the setup packet. OUT
    // transfers get an empty reply and still succeed.
    reply([](const Submitted& s) -> std::optional<FakeLibusb::Reply> {
        FakeLibusb::Reply r;
        if (s.type == LIBUSB_TRANSFER_TYPE_ISOCHRONOUS)
            r.packetLengths = {100, 0, 1024};
        else if (s.endpoint & 0x80 || (!s.setup.empty() && s.setup[0] & 0x80))
            r.data = {'N', 0x02, 0x80, 0, 0, 0};
        return r;
    });

    std::vector<UCHAR> buffer(3 * 1024, 0xCC);
    // A vendor inquiry: the setup packet as the URB says, the reply copied back.
    UrbBlock vendor(URB_FUNCTION_VENDOR_DEVICE);
    _URB_CONTROL_VENDOR_OR_CLASS_REQUEST& request = vendor->UrbControlVendorClassRequest;
    request.TransferFlags = USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK;
    request.TransferBuffer = buffer.data();
    request.TransferBufferLength = 64;
    request.Request = 2;
    request.Value = 'N';
    request.Index = 0;
    ASSERT_EQ(submit(vendor), STATUS_SUCCESS);
    // The length field is both input and output: 64 bytes of room went in, the 6 received come
    // out. The next check shows that the data starts at the reply's first byte and not at the
    // setup packet.
    EXPECT_EQ(request.TransferBufferLength, 6u);
    EXPECT_EQ(buffer[2], 0x80);

    // A command with data out.
    std::vector<UCHAR> command = {0xC2, 0x01, 0, 0};
    // The same URB is used again, so its length, now 6, has to be set anew.
    request.TransferFlags = USBD_TRANSFER_DIRECTION_OUT;
    request.TransferBuffer = command.data();
    request.TransferBufferLength = 4;
    request.Request = 1;
    request.Value = 0x01C2;
    ASSERT_EQ(submit(vendor), STATUS_SUCCESS);

    // Type and index share wValue, type in the high byte, so string 2 is sent as the bytes 2, 3;
    // the language 0x0409 travels in wIndex as 0x09, 0x04.
    UrbBlock descriptor(URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE);
    descriptor->UrbControlDescriptorRequest.DescriptorType = USB_STRING_DESCRIPTOR_TYPE;
    descriptor->UrbControlDescriptorRequest.Index = 2;
    descriptor->UrbControlDescriptorRequest.LanguageId = 0x0409;
    descriptor->UrbControlDescriptorRequest.TransferBuffer = buffer.data();
    descriptor->UrbControlDescriptorRequest.TransferBufferLength = 255;
    ASSERT_EQ(submit(descriptor), STATUS_SUCCESS);

    UrbBlock bulk(URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER);
    bulk->UrbBulkOrInterruptTransfer.PipeHandle = pipes_[0x82];
    bulk->UrbBulkOrInterruptTransfer.TransferFlags = USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK;
    bulk->UrbBulkOrInterruptTransfer.TransferBuffer = buffer.data();
    bulk->UrbBulkOrInterruptTransfer.TransferBufferLength = 2048;
    ASSERT_EQ(submit(bulk), STATUS_SUCCESS);
    EXPECT_EQ(bulk->UrbBulkOrInterruptTransfer.TransferBufferLength, 6u);
    // Bulk and interrupt share one URB function; whether libusb gets a bulk or an interrupt
    // transfer, and for which endpoint, follows from the pipe handle.
    bulk->UrbBulkOrInterruptTransfer.PipeHandle = pipes_[0x83];
    bulk->UrbBulkOrInterruptTransfer.TransferBufferLength = 8;
    ASSERT_EQ(submit(bulk), STATUS_SUCCESS);
    bulk->UrbBulkOrInterruptTransfer.PipeHandle = pipes_[0x02];
    bulk->UrbBulkOrInterruptTransfer.TransferBuffer = command.data();
    bulk->UrbBulkOrInterruptTransfer.TransferBufferLength = 4;
    ASSERT_EQ(submit(bulk), STATUS_SUCCESS);

    UrbBlock iso(URB_FUNCTION_ISOCH_TRANSFER, 3);
    _URB_ISOCH_TRANSFER& transfer = iso->UrbIsochronousTransfer;
    transfer.PipeHandle = pipes_[0x81];
    transfer.TransferFlags = USBD_TRANSFER_DIRECTION_IN; // a start frame, taken as soon as possible
    transfer.StartFrame = 1;
    transfer.TransferBuffer = buffer.data();
    transfer.TransferBufferLength = ULONG(buffer.size());
    transfer.NumberOfPackets = 3;
    // Only offsets are given; the packet lengths are results on an IN pipe. The fake is expected
    // to see 1024 for each packet.
    for (ULONG j = 0; j < 3; ++j)
        transfer.IsoPacket[j].Offset = j * 1024;
    // The transfers above wrote into this buffer; refilling it makes any byte other than 0xCC the
    // work of the isochronous transfer.
    std::fill(buffer.begin(), buffer.end(), 0xCC);
    ASSERT_EQ(submit(iso), STATUS_SUCCESS);
    EXPECT_EQ(transfer.IsoPacket[0].Length, 100u);
    EXPECT_EQ(transfer.IsoPacket[1].Length, 0u);
    EXPECT_EQ(transfer.IsoPacket[2].Length, 1024u);
    // Packet 0 brought 100 bytes of value 1, so byte 100 must be untouched, and packet 2 must lie
    // at its own offset 2048 although packet 1 was empty.
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[100], 0xCC);
    EXPECT_EQ(buffer[2048], 3);

    const std::vector<Submitted> seen = takeSubmitted();
    // Nothing was taken since the fixture was set up, so the count also shows that configure()
    // submits no transfer: it goes through libusb's own calls.
    ASSERT_EQ(seen.size(), 7u);
    struct Expected {
        UCHAR type, endpoint;
        int length;
        std::vector<UCHAR> setup, out;
        std::vector<unsigned> packets;
    };
    const Expected expected[] = {
        {LIBUSB_TRANSFER_TYPE_CONTROL, 0, 8 + 64, {0xC0, 2, 'N', 0, 0, 0, 64, 0}, {}, {}},
        {LIBUSB_TRANSFER_TYPE_CONTROL, 0, 8 + 4, {0x40, 1, 0xC2, 0x01, 0, 0, 4, 0}, command, {}},
        {LIBUSB_TRANSFER_TYPE_CONTROL, 0, 8 + 255, {0x80, 6, 2, 3, 0x09, 0x04, 255, 0}, {}, {}},
        {LIBUSB_TRANSFER_TYPE_BULK, 0x82, 2048, {}, {}, {}},
        {LIBUSB_TRANSFER_TYPE_INTERRUPT, 0x83, 8, {}, {}, {}},
        {LIBUSB_TRANSFER_TYPE_BULK, 0x02, 4, {}, command, {}},
        {LIBUSB_TRANSFER_TYPE_ISOCHRONOUS, 0x81, 3 * 1024, {}, {}, {1024, 1024, 1024}},
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].type, expected[i].type) << i;
        EXPECT_EQ(seen[i].endpoint, expected[i].endpoint) << i;
        EXPECT_EQ(seen[i].length, expected[i].length) << i;
        EXPECT_EQ(seen[i].setup, expected[i].setup) << i;
        EXPECT_EQ(seen[i].out, expected[i].out) << i;
        EXPECT_EQ(seen[i].packetLengths, expected[i].packets) << i;
    }
    // Milliseconds. Control requests are limited to 5 seconds, while a bulk read has 0, libusb's
    // value for no limit, since it may wait for data as long as it takes.
    EXPECT_EQ(seen[0].timeout, 5000u);
    EXPECT_EQ(seen[3].timeout, 0u);
}

// Covers the requests that act on a pipe or the port rather than move data, and the two ways a
// pending transfer is cancelled.
TEST_F(Libusb, PipeAndPortRequestsCallLibusb)
{
    ASSERT_NE(device_, nullptr);
    configure();
    takeCalls();
    // Transfers stay pending: an abort cancels each, then ends.
    reply([](const Submitted&) { return std::optional<FakeLibusb::Reply>{}; });
    std::vector<UCHAR> a(512), b(512);
    UrbBlock first(URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER), second(URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER);
    for (auto* urb : {&first, &second}) {
        (*urb)->UrbBulkOrInterruptTransfer.PipeHandle = pipes_[0x82];
        (*urb)->UrbBulkOrInterruptTransfer.TransferFlags = USBD_TRANSFER_DIRECTION_IN;
        (*urb)->UrbBulkOrInterruptTransfer.TransferBuffer = a.data();
        (*urb)->UrbBulkOrInterruptTransfer.TransferBufferLength = 512;
    }
    // These only start the requests. Sending them and waiting would hang, as the reply function
    // leaves every transfer pending.
    auto one = usbdtest::StartInternal(pdo_, IOCTL_INTERNAL_USB_SUBMIT_URB, first.urb());
    auto two = usbdtest::StartInternal(pdo_, IOCTL_INTERNAL_USB_SUBMIT_URB, second.urb());
    UrbBlock abort(URB_FUNCTION_ABORT_PIPE);
    abort->UrbPipeRequest.PipeHandle = pipes_[0x82];
    ASSERT_EQ(submit(abort), STATUS_SUCCESS);
    EXPECT_EQ(usbdtest::Wait(*one), STATUS_CANCELLED);
    EXPECT_EQ(usbdtest::Wait(*two), STATUS_CANCELLED);
    EXPECT_EQ(first->UrbHeader.Status, USBD_STATUS_CANCELED);

    // Cancelling the IRP cancels the libusb transfer.
    auto three = usbdtest::StartInternal(pdo_, IOCTL_INTERNAL_USB_SUBMIT_URB, first.urb());
    IoCancelIrp(three->irp);
    EXPECT_EQ(usbdtest::Wait(*three), STATUS_CANCELLED);

    UrbBlock reset(URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL);
    reset->UrbPipeRequest.PipeHandle = pipes_[0x82];
    ASSERT_EQ(submit(reset), STATUS_SUCCESS);

    // The frame number is our own count; libusb has none.
    UrbBlock frame(URB_FUNCTION_GET_CURRENT_FRAME_NUMBER);
    ASSERT_EQ(submit(frame), STATUS_SUCCESS);
    EXPECT_GT(frame->UrbGetCurrentFrameNumber.FrameNumber, 0u);

    // The device is gone by the time it is reset: the port shows it.
    EXPECT_EQ(
        usbdtest::SendInternal(pdo_, IOCTL_INTERNAL_USB_RESET_PORT, nullptr), STATUS_DEVICE_NOT_CONNECTED);
    // Starts at a value the driver must overwrite, so that the 0 below is known to have been
    // written.
    ULONG port = 0xFF;
    ASSERT_EQ(usbdtest::SendInternal(pdo_, IOCTL_INTERNAL_USB_GET_PORT_STATUS, &port), STATUS_SUCCESS);
    EXPECT_EQ(port, 0u);
    // 130 is endpoint 0x82. The abort accounts for two cancels and IoCancelIrp for the third; the
    // frame number and the port status reach no recorded libusb call.
    EXPECT_EQ(takeCalls(),
        (std::vector<std::string>{"cancelTransfer 130", "cancelTransfer 130", "cancelTransfer 130",
            "clearHalt 130", "resetDevice"}));
}

// A length reported by libusb must not be believed beyond the buffer: the result is cut to the
// room, marked as an overrun, and the bytes after the buffer stay as they were.
TEST_F(Libusb, LengthsLibusbReportsBeyondTheBufferAreCut)
{
    ASSERT_NE(device_, nullptr);
    configure();
    std::vector<UCHAR> guarded(80, 0xCC); // 64 bytes of buffer, then a guard
    reply([](const Submitted& s) -> std::optional<FakeLibusb::Reply> {
        FakeLibusb::Reply r;
        // The fake itself writes no more than fits; only the claims are too large, 200 for 64
        // bytes and 40 and 33 for the packets.
        r.data.assign(64, 0x11);
        r.claimed = 200;
        r.packetLengths = {40, 33};
        (void)s;
        return r;
    });
    UrbBlock vendor(URB_FUNCTION_VENDOR_DEVICE);
    vendor->UrbControlVendorClassRequest.TransferFlags = USBD_TRANSFER_DIRECTION_IN;
    vendor->UrbControlVendorClassRequest.TransferBuffer = guarded.data();
    vendor->UrbControlVendorClassRequest.TransferBufferLength = 64;
    // The excess shows as an error on the IRP and an overrun in the URB, yet the length is the 64
    // bytes that are valid.
    EXPECT_EQ(submit(vendor), STATUS_DEVICE_DATA_ERROR);
    EXPECT_EQ(vendor->UrbHeader.Status, USBD_STATUS_BUFFER_OVERRUN);
    EXPECT_EQ(vendor->UrbControlVendorClassRequest.TransferBufferLength, 64u);
    EXPECT_EQ(guarded[64], 0xCC);

    UrbBlock bulk(URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER);
    bulk->UrbBulkOrInterruptTransfer.PipeHandle = pipes_[0x82];
    bulk->UrbBulkOrInterruptTransfer.TransferFlags = USBD_TRANSFER_DIRECTION_IN;
    bulk->UrbBulkOrInterruptTransfer.TransferBuffer = guarded.data();
    bulk->UrbBulkOrInterruptTransfer.TransferBufferLength = 64;
    EXPECT_EQ(submit(bulk), STATUS_DEVICE_DATA_ERROR);
    EXPECT_EQ(bulk->UrbBulkOrInterruptTransfer.TransferBufferLength, 64u);

    UrbBlock iso(URB_FUNCTION_ISOCH_TRANSFER, 2);
    _URB_ISOCH_TRANSFER& transfer = iso->UrbIsochronousTransfer;
    transfer.PipeHandle = pipes_[0x81];
    transfer.TransferFlags = USBD_TRANSFER_DIRECTION_IN | USBD_START_ISO_TRANSFER_ASAP;
    transfer.TransferBuffer = guarded.data();
    transfer.TransferBufferLength = 64;
    transfer.NumberOfPackets = 2;
    // The offsets split the 64 bytes into two packets of 32, so the claims of 40 and 33 are both
    // cut to 32 and both count as errors. The second packet ends right at the guard.
    transfer.IsoPacket[0].Offset = 0;
    transfer.IsoPacket[1].Offset = 32;
    submit(iso);
    EXPECT_EQ(transfer.IsoPacket[0].Length, 32u);
    EXPECT_EQ(transfer.IsoPacket[0].Status, USBD_STATUS_BUFFER_OVERRUN);
    EXPECT_EQ(transfer.IsoPacket[1].Length, 32u);
    EXPECT_EQ(transfer.IsoPacket[1].Status, USBD_STATUS_BUFFER_OVERRUN);
    EXPECT_EQ(transfer.ErrorCount, 2u);
    EXPECT_EQ(guarded[64], 0xCC);
}

} // namespace
