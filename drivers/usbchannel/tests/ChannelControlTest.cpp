// The channel's device-control codes over the simulated device: what each checks in its
// input, the URBs it sends and what it hands back, never more bytes than the caller's output.

#include "drivers/usbchannel/tests/ChannelTestBench.h"
#include "platform/base/ByteOrder.h"
#include "platform/usb/ChannelBlocks.h"

#include <cstring>

namespace {

using channeltest::Bytes;
using channeltest::kAnsweredRequest;
using channeltest::Reply;

// Sends device-control codes through an open channel to a simulated camera, then checks both ends:
// the status, byte count and output the caller gets, and the requests and data the device saw.
// Each test starts from a freshly plugged and started device. The helpers turn request structures
// into raw input blocks through the encoders of ChannelBlocks.h, so a test can also cut, pad or
// hand-write a block. The device's record of vendor requests grows during a test, so checks look
// at its end or count from a size taken earlier.
class ChannelControl : public channeltest::ChannelBench {
protected:
    void SetUp() override { Plug(); }

    // The number is an index into the selected interface's pipe list, not an endpoint address:
    // pipe(0) reaches endpoint 0x81 and pipe(1) endpoint 0x02. It goes out little-endian in four
    // bytes, the last fixed at 0.
    static Bytes pipe(uint32_t number) { return {UCHAR(number), UCHAR(number >> 8), UCHAR(number >> 16), 0}; }
    // The encoders return arrays of fixed size; a vector can be shortened or grown to make the
    // malformed and padded inputs.
    template <size_t N> static Bytes bytes(const std::array<uint8_t, N>& block)
    {
        return {block.begin(), block.end()};
    }
    // The fields are, in order, pipe number, packet size, packet count, packets per transfer and
    // transfers in flight.
    static Bytes iso(const usb::IsoRequest& request) { return bytes(usb::EncodeIsoRequest(request)); }
    // The output length also sets the length of the data stage: 6 asks the device for six bytes,
    // and 0 sends a request without data.
    Reply control(const usb::ControlRequest& request, ULONG outLength)
    {
        return Call(IOCTL_TARVEXUSB_CONTROL_REQUEST, bytes(usb::EncodeControlRequest(request)), outLength);
    }
};

// All rows run on the same device, so none may leave state that changes a later one. The row that
// reads a stream buffer before any stream relies on this: the start request above it is refused
// for having no transfers in flight.
TEST_F(ChannelControl, BadInputFailsWithTheCodesStatus)
{
    // A valid vendor request to recipient 3. The row using it drops the last of its 10 bytes, so
    // the length is the only thing wrong with it.
    const Bytes vendorOther = bytes(usb::EncodeControlRequest({true, 2, 3, kAnsweredRequest, 0, 0}));
    // The sizes sit right at the limits. The interface has pipes 0 to 3, so 4 is the first bad
    // number. Eight packets of 64 bytes with 12-byte records need 8 * 76 = 608 bytes, so 607 is
    // one short. Twelve packets at 4 a transfer and 2 in flight are one and a half rounds of 8,
    // which is refused.
    const struct {
        const char* what;
        ULONG code;
        Bytes input;
        ULONG outLength;
        // The status depends on the code and not only on the kind of mistake: three bytes are
        // STATUS_INVALID_PARAMETER for the frame number but STATUS_UNSUCCESSFUL for the last
        // error. Callers can see the difference, so a common size check would have to keep it.
        NTSTATUS status;
    } cases[] = {
        {"an unknown code", 0x222100, {}, 4, STATUS_INVALID_PARAMETER},
        {"a 9-byte control block", IOCTL_TARVEXUSB_CONTROL_REQUEST,
            Bytes(vendorOther.begin(), vendorOther.end() - 1), 8, STATUS_INVALID_PARAMETER},
        {"a standard request", IOCTL_TARVEXUSB_CONTROL_REQUEST,
            bytes(usb::EncodeControlRequest({true, 0, 0, 6, 0x0100, 0})), 8, STATUS_INVALID_PARAMETER},
        {"a reserved type", IOCTL_TARVEXUSB_CONTROL_REQUEST,
            bytes(usb::EncodeControlRequest({true, 3, 0, 1, 0, 0})), 8, STATUS_INVALID_PARAMETER},
        {"recipient 4", IOCTL_TARVEXUSB_CONTROL_REQUEST,
            bytes(usb::EncodeControlRequest({true, 2, 4, 1, 0, 0})), 8, STATUS_INVALID_PARAMETER},
        {"a string request of 3 bytes", IOCTL_TARVEXUSB_GET_STRING_DESCRIPTOR, {1, 0, 0}, 4,
            STATUS_INVALID_PARAMETER},
        {"a string request without output", IOCTL_TARVEXUSB_GET_STRING_DESCRIPTOR, {1, 0, 0, 0}, 0,
            STATUS_INVALID_PARAMETER},
        {"a string the device lacks", IOCTL_TARVEXUSB_GET_STRING_DESCRIPTOR, {7, 0, 0, 0}, 4,
            STATUS_UNSUCCESSFUL},
        {"the pipe count as pipe number", IOCTL_TARVEXUSB_BULK_READ, pipe(4), 8, STATUS_INVALID_PARAMETER},
        {"no pipe number", IOCTL_TARVEXUSB_RESET_PIPE, {0, 0}, 0, STATUS_INVALID_PARAMETER},
        {"a bulk read on the isochronous pipe", IOCTL_TARVEXUSB_BULK_READ, pipe(2), 8,
            STATUS_INVALID_PARAMETER},
        {"a bulk read beyond the pipe's largest transfer", IOCTL_TARVEXUSB_BULK_READ, pipe(0),
            usbchannel::kChannelMaxTransfer + 1, STATUS_INVALID_PARAMETER},
        {"a frame number into 3 bytes", IOCTL_TARVEXUSB_GET_FRAME_NUMBER, {}, 3, STATUS_INVALID_PARAMETER},
        {"the last error into 3 bytes", IOCTL_TARVEXUSB_GET_LAST_ERROR, {}, 3, STATUS_UNSUCCESSFUL},
        {"the driver version into 5 bytes", IOCTL_TARVEXUSB_GET_DRIVER_VERSION, {}, 5, STATUS_UNSUCCESSFUL},
        {"the stack version into 7 bytes", IOCTL_TARVEXUSB_GET_USBD_VERSION, {}, 7, STATUS_UNSUCCESSFUL},
        {"a feature block of 3 bytes", IOCTL_TARVEXUSB_SET_FEATURE, {1, 0, 0}, 0, STATUS_INVALID_PARAMETER},
        {"an isochronous block of 19 bytes", IOCTL_TARVEXUSB_ISO_READ, Bytes(19), 1200,
            STATUS_INVALID_PARAMETER},
        {"an isochronous read on a bulk pipe", IOCTL_TARVEXUSB_ISO_READ, iso({0, 64, 8, 8, 1}), 608,
            STATUS_INVALID_PARAMETER},
        {"packets that make no whole round of transfers", IOCTL_TARVEXUSB_ISO_READ, iso({2, 64, 12, 4, 2}),
            912, STATUS_INVALID_PARAMETER},
        {"an isochronous buffer too small", IOCTL_TARVEXUSB_ISO_READ, iso({2, 64, 8, 4, 2}), 607,
            STATUS_UNSUCCESSFUL},
        {"no transfers in flight", IOCTL_TARVEXUSB_START_ISO_STREAM, iso({2, 64, 8, 8, 0}), 0,
            STATUS_INVALID_PARAMETER},
        {"a stream buffer read before any stream", IOCTL_TARVEXUSB_READ_ISO_BUFFER, iso({2, 64, 8, 4, 2}),
            608, STATUS_UNSUCCESSFUL},
        {"a stream buffer of the wrong size", IOCTL_TARVEXUSB_READ_ISO_BUFFER, iso({2, 64, 8, 4, 2}), 600,
            STATUS_INVALID_PARAMETER},
        {"a primed read on the isochronous pipe", IOCTL_TARVEXUSB_PRIMED_BULK_READ, pipe(2), 8,
            STATUS_INVALID_PARAMETER},
        {"a vendor request longer than its buffer", IOCTL_TARVEXUSB_VENDOR_REQUEST,
            bytes(usb::EncodeSimpleVendorRequest({0x11, 0, 0, 17, false})), 16, STATUS_INVALID_PARAMETER},
        {"a vendor block of 8 bytes", IOCTL_TARVEXUSB_VENDOR_REQUEST, Bytes(8), 0, STATUS_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        const Reply reply = Call(c.code, c.input, c.outLength);
        EXPECT_EQ(reply.status, c.status) << c.what;
        // The count has to be 0 on failure whatever output the row offered, such as the 1200 bytes
        // behind the 19-byte isochronous block.
        EXPECT_EQ(reply.bytes, 0u) << c.what;
    }
}

// A small output is no error for the descriptors and the pipe list: the reply is cut to fit. The
// interface switch comes last because it replaces the pipe list that the earlier checks describe.
TEST_F(ChannelControl, DescriptorsVersionsAndPipesComeBackBoundedByTheOutput)
{
    Reply reply = Call(IOCTL_TARVEXUSB_GET_DEVICE_DESCRIPTOR, {}, 4);
    EXPECT_EQ(reply.status, STATUS_SUCCESS);
    // The start of the 18-byte descriptor: its length, type 1, and USB version 2.00 in
    // little-endian order.
    EXPECT_EQ(reply.out, (Bytes{18, 1, 0x00, 0x02}));
    reply = Call(IOCTL_TARVEXUSB_GET_DEVICE_DESCRIPTOR, {}, 64);
    EXPECT_EQ(reply.bytes, 18u);
    // The output vector keeps the full size asked for, here 64, so only its first 18 bytes are
    // compared.
    EXPECT_EQ(Bytes(reply.out.begin(), reply.out.begin() + 18), DeviceDescriptor());

    const Bytes configuration = Configuration();
    // Nine bytes are the configuration descriptor itself, without the interface and endpoint
    // descriptors that follow it.
    reply = Call(IOCTL_TARVEXUSB_GET_CONFIG_DESCRIPTOR, {}, 9);
    EXPECT_EQ(reply.out, Bytes(configuration.begin(), configuration.begin() + 9));
    reply = Call(IOCTL_TARVEXUSB_GET_FULL_CONFIG_DESCRIPTOR, {}, 300);
    ASSERT_EQ(reply.bytes, configuration.size());
    EXPECT_EQ(Bytes(reply.out.begin(), reply.out.begin() + reply.bytes), configuration);
    reply = Call(IOCTL_TARVEXUSB_GET_FULL_CONFIG_DESCRIPTOR, {}, 20);
    EXPECT_EQ(reply.out, Bytes(configuration.begin(), configuration.begin() + 20));

    // "Maker": first its length, then the whole of it.
    reply = Call(IOCTL_TARVEXUSB_GET_STRING_DESCRIPTOR, bytes(usb::EncodeStringRequest({1, 0})), 4);
    ASSERT_EQ(reply.status, STATUS_SUCCESS);
    // Two header bytes plus five UTF-16 units make 12, and 3 is the string descriptor type. The
    // descriptor gives its full length even when only four bytes of it fit.
    EXPECT_EQ(reply.out, (Bytes{12, 3, 'M', 0}));
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_GET_STRING_DESCRIPTOR, {1, 0, 0, 0}, 12).bytes, 12u);

    reply = Call(IOCTL_TARVEXUSB_GET_DRIVER_VERSION, {}, 6);
    // The three numbers of kDriverVersion, 1, 2 and 1, as little-endian 16-bit values.
    EXPECT_EQ(reply.out, (Bytes{1, 0, 2, 0, 1, 0}));
    reply = Call(IOCTL_TARVEXUSB_GET_USBD_VERSION, {}, 16);
    // The reply has a fixed size of 8, so a larger output is not reported as filled; the 7 bytes
    // in the table of bad inputs are one too few.
    EXPECT_EQ(reply.bytes, 8u);
    EXPECT_EQ(readLE32(reply.out.data()), kUsbdiVersion);
    reply = Call(IOCTL_TARVEXUSB_GET_FRAME_NUMBER, {}, 4);
    EXPECT_EQ(reply.status, STATUS_SUCCESS);
    EXPECT_GT(readLE32(reply.out.data()), 0u);

    reply = Call(IOCTL_TARVEXUSB_GET_PIPE_INFO, {}, 1024);
    const std::optional<usb::InterfaceRecord> record
        = usb::DecodeInterfaceInformation(reply.out.data(), reply.bytes);
    ASSERT_TRUE(record);
    // A 16-byte interface header and 20 bytes for each of the four pipes, 96 in all.
    EXPECT_EQ(reply.bytes, 16u + 4 * 20);
    ASSERT_EQ(record->pipes.size(), 4u);
    // Bit 7 of an endpoint address marks device to host, so only 0x02 is an output pipe. The types
    // below are 2 for bulk, 1 for isochronous and 3 for interrupt, which makes pipe 2 the
    // isochronous one used throughout these tests.
    const UCHAR endpoints[] = {0x81, 0x02, 0x83, 0x84};
    const uint32_t types[] = {2, 2, 1, 3};
    for (size_t p = 0; p < 4; ++p) {
        EXPECT_EQ(record->pipes[p].endpoint, endpoints[p]) << p;
        EXPECT_EQ(record->pipes[p].type, types[p]) << p;
        // This limit comes from the driver and is the same for every pipe type. One byte more is
        // what the table of bad inputs has refused.
        EXPECT_EQ(record->pipes[p].maxTransfer, usbchannel::kChannelMaxTransfer) << p;
        EXPECT_NE(record->pipes[p].handle, 0u) << p;
    }
    // The channel's reply is byte for byte what the camera SDK's encoder writes for it.
    EXPECT_EQ(
        Bytes(reply.out.begin(), reply.out.begin() + reply.bytes), usb::EncodeInterfaceInformation(*record));
    // Ten bytes end inside the 16-byte header, and the reply is still cut there instead of
    // refused.
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_GET_PIPE_INFO, {}, 10).bytes, 10u);

    // Alternate setting 1 has one bulk pipe; the selection replaces the pipe list.
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_SELECT_INTERFACE, {0, 1}, 0).status, STATUS_SUCCESS);
    reply = Call(IOCTL_TARVEXUSB_GET_PIPE_INFO, {}, 1024);
    // The header and one pipe: 16 + 20.
    EXPECT_EQ(reply.bytes, 36u);
    // Asks the device itself, so the new setting is known to have reached it and not just the
    // channel's own pipe list.
    EXPECT_EQ(device_.AlternateSetting(0), 1);
    // One that does not exist changes nothing and reports success.
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_SELECT_INTERFACE, {0, 5}, 0).status, STATUS_SUCCESS);
    // Still the one-pipe list of setting 1, although setting 5 was asked for in between.
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_GET_PIPE_INFO, {}, 1024).bytes, 36u);
}

TEST_F(ChannelControl, ControlRequestsMapTypeAndRecipientToTheirRequestAndReportTheBytesMoved)
{
    // The request type is the direction bit 0x80, the type shifted left by 5, and the recipient.
    // Vendor type 2 to recipient 3 gives 0x80 + 0x40 + 3 = 0xC3.
    const struct {
        UCHAR type, recipient, requestType;
    } cases[] = {
        {2, 0, 0xC0},
        {2, 1, 0xC1},
        {2, 2, 0xC2},
        {2, 3, 0xC3},
    };
    for (const auto& c : cases) {
        // Value and index are made of four different bytes, so a swap of the two fields or of the
        // bytes in either would show.
        const Reply reply = control({true, c.type, c.recipient, kAnsweredRequest, 0x0201, 0x0403}, 6);
        EXPECT_EQ(reply.status, STATUS_SUCCESS) << int(c.recipient);
        EXPECT_EQ(reply.bytes, 6u);
        EXPECT_EQ(reply.out, (Bytes{0, 1, 2, 3, 4, 5}));
        const usbd::UsbSetup setup = VendorRequests().back().first;
        EXPECT_EQ(setup.bmRequestType, c.requestType);
        EXPECT_EQ(setup.wValue, 0x0201);
        EXPECT_EQ(setup.wIndex, 0x0403);
    }
    // Class requests go out as class requests; the device stalls them, and the stall is kept
    // as the last USB error.
    EXPECT_EQ(control({true, 1, 3, 1, 0, 0}, 4).status, STATUS_UNSUCCESSFUL);
    // The caller sees only STATUS_UNSUCCESSFUL from the failed request; the USB status behind it
    // has to be fetched with this second call.
    const Reply error = Call(IOCTL_TARVEXUSB_GET_LAST_ERROR, {}, 4);
    EXPECT_EQ(error.bytes, 4u);
    EXPECT_EQ(LONG(readLE32(error.out.data())), USBD_STATUS_STALL_PID);

    // A host-to-device request without data stage.
    EXPECT_EQ(control({false, 2, 0, 0x33, 7, 0}, 0).status, STATUS_SUCCESS);
    EXPECT_EQ(VendorRequests().back().first.bRequest, 0x33);
    EXPECT_TRUE(VendorRequests().back().second.empty());
}

// This code has no separate data buffer: the request block and the data share the system's one
// buffer, which is as large as the longer of input and output. The transfer length is bounded by
// that buffer, the reported count by the output.
TEST_F(ChannelControl, SimpleVendorRequestsUseTheRequestsOwnBufferAndNeverReportMoreThanItsOutput)
{
    // Device to host: 12 bytes into the 16-byte input buffer, only 4 of which are output.
    Bytes input = bytes(usb::EncodeSimpleVendorRequest({kAnsweredRequest, 9, 8, 12, true}));
    // The padding makes room for the 12 bytes; the 4-byte output alone would not.
    input.resize(16);
    Reply reply = Call(IOCTL_TARVEXUSB_VENDOR_REQUEST, input, 4);
    EXPECT_EQ(reply.status, STATUS_SUCCESS);
    // The device moved 12 bytes, but the system copies back as many as are reported, so reporting
    // 12 would run past the caller's 4.
    EXPECT_EQ(reply.bytes, 4u);
    EXPECT_EQ(reply.out, (Bytes{0, 1, 2, 3}));
    // Host to device: the buffer's first bytes are sent, nothing is reported.
    input = bytes(usb::EncodeSimpleVendorRequest({0x21, 0, 0, 4, false}));
    reply = Call(IOCTL_TARVEXUSB_VENDOR_REQUEST, input, 0);
    EXPECT_EQ(reply.status, STATUS_SUCCESS);
    EXPECT_EQ(reply.bytes, 0u);
    // The data sent are the first four bytes of the request block itself, because both lie at the
    // start of the shared buffer.
    EXPECT_EQ(VendorRequests().back().second, Bytes(input.begin(), input.begin() + 4));
    EXPECT_EQ(VendorRequests().back().first.bmRequestType, 0x40);
}

// The two firmware codes treat an odd length differently. Of 200 bytes, the download sends three
// blocks of 64 and leaves the last 8 unsent, while the write at an address sends them as a short
// fourth block.
TEST_F(ChannelControl, FirmwareGoesInWhole64ByteBlocksBehindTheCpuHoldOrAtAnAddressWithAShortLastBlock)
{
    Bytes image(200);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = UCHAR(i);
    Reply reply = Call(IOCTL_TARVEXUSB_FIRMWARE_DOWNLOAD, image, 200);
    EXPECT_EQ(reply.status, STATUS_SUCCESS);
    EXPECT_EQ(reply.bytes, 192u);
    std::vector<std::pair<usbd::UsbSetup, Bytes>> sent = VendorRequests();
    // The hold of the CPU and three blocks. Nothing lets the CPU run again afterwards; that takes
    // the separate run code.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].first.wValue, usbchannel::kCpuControlAddress);
    EXPECT_EQ(sent[0].second, Bytes{1});
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(sent[1 + k].first.bRequest, usbchannel::kFirmwareRequest);
        // The download takes no address from the caller: its blocks go to 0, 64 and 128.
        EXPECT_EQ(sent[1 + k].first.wValue, k * 64);
        EXPECT_EQ(sent[1 + k].second, Bytes(image.begin() + 64 * k, image.begin() + 64 * (k + 1)));
    }
    // The byte count stays within an output smaller than the image.
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_FIRMWARE_DOWNLOAD, image, 0).bytes, 0u);

    // Taken after the second download above, which sent its blocks too even though it could report
    // no bytes.
    const size_t before = VendorRequests().size();
    const UCHAR address[2] = {0x00, 0x01};
    Reply written;
    // The code's method is in direct, so the image to send travels in the output buffer and the
    // input holds just the address. The two address bytes are little-endian: {0x00, 0x01} is
    // 0x100.
    written.status = file_->DeviceIoControl(
        IOCTL_TARVEXUSB_FIRMWARE_WRITE, address, 2, image.data(), ULONG(image.size()), &written.bytes);
    EXPECT_EQ(written.status, STATUS_SUCCESS);
    EXPECT_EQ(written.bytes, 0u);
    sent = VendorRequests();
    ASSERT_EQ(sent.size(), before + 4);
    const USHORT addresses[] = {0x100, 0x140, 0x180, 0x1C0};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(sent[before + k].first.wValue, addresses[k]);
        // Three full blocks cover 192 bytes and leave 8 for the last.
        EXPECT_EQ(sent[before + k].second.size(), k < 3 ? 64u : 8u);
    }
    EXPECT_EQ(sent[before + 3].second, Bytes(image.begin() + 192, image.end()));
    // Any other address block sends nothing.
    const UCHAR wide[3] = {0, 1, 0};
    file_->DeviceIoControl(IOCTL_TARVEXUSB_FIRMWARE_WRITE, wide, 3, image.data(), 64, nullptr);
    EXPECT_EQ(VendorRequests().size(), before + 4);

    // Hold, then run.
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_HOLD_CPU, {}, 1).bytes, 1u);
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_RUN_CPU, {}, 1).status, STATUS_SUCCESS);
    sent = VendorRequests();
    // The last two requests are the hold and the run, both to the CPU control register: 1 holds, 0
    // runs.
    EXPECT_EQ(sent[sent.size() - 2].second, Bytes{1});
    EXPECT_EQ(sent.back().second, Bytes{0});
    EXPECT_EQ(sent.back().first.wValue, usbchannel::kCpuControlAddress);
}

// Five MiB make pieces of 2, 2 and 1 MiB. A plain bulk transfer reports the length asked for even
// when the device sent less, and only the primed read reports what arrived, so callers can't take
// the plain count as the amount received.
TEST_F(ChannelControl, LargeBulkTransfersGoIn2MiBPiecesAndReportTheLengthAskedFor)
{
    Bytes data(0x500000);
    for (size_t i = 0; i < data.size(); i += 4096)
        data[i] = UCHAR(i >> 12);
    ULONG bytes = 0;
    const Bytes out = pipe(1);
    // The data to write go in the output buffer, as the in direct method has it; the input is the
    // pipe number alone.
    ASSERT_EQ(file_->DeviceIoControl(
                  IOCTL_TARVEXUSB_BULK_WRITE, out.data(), 4, data.data(), ULONG(data.size()), &bytes),
        STATUS_SUCCESS);
    EXPECT_EQ(bytes, 0x500000u);
    const std::vector<Bytes> pieces = device_.TakeOut(0x02);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].size(), 0x200000u);
    EXPECT_EQ(pieces[1].size(), 0x200000u);
    EXPECT_EQ(pieces[2].size(), 0x100000u);
    EXPECT_EQ(pieces[2][0], data[0x400000]);

    // Each piece ends at the device's short packet: three short transfers, each at the start
    // of its piece, and still the whole length is reported.
    for (UCHAR n = 1; n <= 3; ++n)
        device_.QueueIn(0x81, Bytes(100, n));
    // Zeroed first, so that the parts no piece wrote can be told from received data.
    Bytes in(0x500000, 0);
    const Bytes first = pipe(0);
    ASSERT_EQ(file_->DeviceIoControl(
                  IOCTL_TARVEXUSB_BULK_READ, first.data(), 4, in.data(), ULONG(in.size()), &bytes),
        STATUS_SUCCESS);
    // Only 300 bytes came in, 100 for each piece.
    EXPECT_EQ(bytes, 0x500000u);
    EXPECT_EQ(device_.QueuedIn(0x81), 0u);
    EXPECT_EQ(in[0], 1);
    EXPECT_EQ(in[0x200000], 2);
    // The third piece's data are bytes 0 to 99 from its start at 0x400000, and the next byte keeps
    // its zero.
    EXPECT_EQ(in[0x400000 + 99], 3);
    EXPECT_EQ(in[0x400000 + 100], 0);

    // The primed read asks the camera with request 0x52 first and reports what came.
    device_.QueueIn(0x81, Bytes(18, 7));
    Reply reply = Call(IOCTL_TARVEXUSB_PRIMED_BULK_READ, pipe(0), 512);
    EXPECT_EQ(reply.status, STATUS_SUCCESS);
    // Here the count is the real one, 18 of the 512 asked for.
    EXPECT_EQ(reply.bytes, 18u);
    EXPECT_EQ(VendorRequests().back().first.bRequest, usbchannel::kPrimeRequest);

    // A stalled pipe fails the read until it is reset.
    device_.Stall(0x81);
    device_.QueueIn(0x81, Bytes(8, 1));
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_BULK_READ, pipe(0), 8).status, STATUS_UNSUCCESSFUL);
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_RESET_PIPE, pipe(0), 0).status, STATUS_SUCCESS);
    reply = Call(IOCTL_TARVEXUSB_BULK_READ, pipe(0), 8);
    EXPECT_EQ(reply.status, STATUS_SUCCESS);
    // The failed read did not use up the queued bytes; they arrive once the reset has cleared the
    // stall.
    EXPECT_EQ(reply.out, Bytes(8, 1));
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_ABORT_PIPE, pipe(0), 0).status, STATUS_SUCCESS);
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_RESET_PORT, {}, 0).status, STATUS_SUCCESS);
    EXPECT_EQ(device_.PortResets(), 1);
}

TEST_F(ChannelControl, SetFeatureReachesTheDevice)
{
    EXPECT_EQ(Call(IOCTL_TARVEXUSB_SET_FEATURE, bytes(usb::EncodeFeatureRequest({1, 0})), 0).status,
        STATUS_SUCCESS);
    ASSERT_EQ(device_.FeaturesSet().size(), 1u);
    // The first field of the feature block becomes the request's value.
    EXPECT_EQ(device_.FeaturesSet()[0].wValue, 1);
}

// Four transfers of 8 packets cover 32 packets a round, so 96 packets take three rounds. A wrong
// offset on sending a transfer again would put its data in another transfer's place, which the
// running frame number in each payload shows.
TEST_F(ChannelControl,
    ASynchronousIsochronousReadRunsEachTransferAgainForItsNextPacketsAndFillsThePacketRecordsInOrder)
{
    // 96 packets, 8 a transfer, 4 in flight: transfer 0 takes packets 0-7, 32-39 and 64-71.
    const usb::IsoRequest request{2, 64, 96, 8, 4};
    const Reply reply = Call(IOCTL_TARVEXUSB_ISO_READ, iso(request), 96 * (64 + 12));
    ASSERT_EQ(reply.status, STATUS_SUCCESS);
    // The buffer is filled although no bytes are reported, so a caller has to judge by the packet
    // records.
    EXPECT_EQ(reply.bytes, 0u);
    // All payloads come first, 96 * 64 = 6144 bytes, followed by the 12-byte records.
    const UCHAR* records = reply.out.data() + 96 * 64;
    // The frame the transfer starts in is not fixed, so the rest is checked relative to the first
    // payload.
    const UCHAR firstFrame = reply.out[0];
    for (ULONG p = 0; p < 96; ++p) {
        // One packet a frame, the transfers' packets one after another on the bus.
        const UCHAR frame = UCHAR(firstFrame + p);
        EXPECT_EQ(reply.out[p * 64], frame) << p;
        const UCHAR* record = records + p * 12;
        // The offset counts from the start of the packet's own transfer, not of the buffer: packet
        // 9 is the second of its transfer and has 64.
        EXPECT_EQ(readLE32(record), (p % 8) * 64) << p;
        // The simulated packets carry 16 to 47 bytes, yet each payload keeps its 64-byte place;
        // the record alone tells how much of it is data.
        EXPECT_EQ(readLE32(record + 4), 16u + frame % 32) << p;
        EXPECT_EQ(readLE32(record + 8), 0u) << p;
    }
}

} // namespace
