/*
 * Checks the simulated USB device on its own, by handing it transfers directly, without a bus or
 * URBs. A transfer carries its buffer, its room and a done callback; the device writes status and
 * length back into it, and the callback sets the event the test waits for. The kernel runs with
 * deterministic scheduling and a model clock, so the tests can compare elapsed times exactly. The
 * configuration must be selected before the bulk and isochronous endpoints are used.
 */
#include "platform/usbd/SimulatedUsbDevice.h"

#include "platform/wdm/Kernel.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using usbd::IsoPacket;
using usbd::SimulatedUsbDevice;
using usbd::Transfer;
using usbd::UsbSetup;

// One millisecond in the 100 ns units of the system time.
constexpr LONGLONG kMs = 10000;

// The fields of two bytes are little-endian, so 0x5F, 0x0A is the vendor ID 0x0A5F. Its string
// indexes are 1, 2 and 0.
std::vector<UCHAR> deviceDescriptor()
{
    return {18, 1, 0x00, 0x02, 0xFF, 0, 0, 64, 0x5F, 0x0A, 0x06, 0x00, 0x00, 0x01, 1, 2, 0, 1};
}

// Interface 0: bulk IN 0x82 and bulk OUT 0x02 of 512 bytes. Interface 1: alternate 0 without
// endpoints, 1 with an isochronous IN 0x81 of 1024 bytes a frame, 2 with 3 x 1024.
std::vector<UCHAR> configuration()
{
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
    // The total length, 73 here, fits the low byte; the high byte stays 0. In the last endpoint
    // above, the packet size 0x1400 holds 1024 in its low bits and 2 further packets in bits 11
    // and 12, hence 3 x 1024.
    bytes[2] = UCHAR(bytes.size());
    return bytes;
}

class SimulatedDevice : public ::testing::Test {
protected:
    SimulatedDevice()
        : kernel_(options())
        , device_(deviceDescriptor(), configuration())
    {
    }

    // Static because it is called while the fixture's members are still being initialised.
    static wdm::KernelOptions options()
    {
        wdm::KernelOptions options;
        options.scheduling = wdm::Scheduling::Deterministic;
        return options;
    }

    // Submits and waits for the end (the model's deadlock check fails a transfer that never ends).
    void run(Transfer& transfer)
    {
        start(transfer);
        finish(transfer);
    }
    // The event stays set once signalled, so it is reset for each transfer. There is only one, so
    // two transfers in flight at once need callbacks of their own. The device works on the
    // caller's object, which must live until the transfer ends.
    void start(Transfer& transfer)
    {
        KeInitializeEvent(&done_, NotificationEvent, false);
        transfer.done = [this](Transfer&) { KeSetEvent(&done_, IO_NO_INCREMENT, false); };
        device_.Submit(transfer);
    }
    // Waits for the transfer started last, whichever is passed.
    void finish(Transfer&) { KeWaitForSingleObject(&done_, Executive, KernelMode, false, nullptr); }

    // Runs a control request to its end. wLength, what the host asks for, is separate from the
    // buffer's size, so that a test can make them disagree. The returned length is the number of
    // bytes moved.
    Transfer control(
        UCHAR type, UCHAR request, USHORT value, USHORT index, std::vector<UCHAR>& buffer, USHORT wLength)
    {
        Transfer transfer;
        transfer.setup = UsbSetup{type, request, value, index, wLength};
        transfer.buffer = buffer.data();
        transfer.length = ULONG(buffer.size());
        run(transfer);
        return transfer;
    }

    LONGLONG now()
    {
        LARGE_INTEGER time;
        KeQuerySystemTime(&time);
        return time.QuadPart;
    }

    // Declared first so that the kernel exists before the device is built and until after it is
    // destroyed.
    wdm::Kernel kernel_;
    SimulatedUsbDevice device_;
    KEVENT done_;
};

// Goes through requests the device answers by itself, then installs a handler and checks which
// requests reach it.
TEST_F(SimulatedDevice, AnswersDescriptorsAndHandsOtherRequestsToTheTest)
{
    device_.SetString(2, u"Cam");
    struct Case {
        const char* what;
        UCHAR type, request;
        USHORT value, index, wLength;
        ULONG buffer;
        USBD_STATUS status;
        std::vector<UCHAR> reply;
    };
    const std::vector<UCHAR> fullConfiguration = configuration();
    const Case cases[] = {
        {"device descriptor", 0x80, 6, 0x0100, 0, 18, 18, USBD_STATUS_SUCCESS, deviceDescriptor()},
        {"configuration header", 0x80, 6, 0x0200, 0, 9, 9, USBD_STATUS_SUCCESS,
            std::vector<UCHAR>(fullConfiguration.begin(), fullConfiguration.begin() + 9)},
        {"languages", 0x80, 6, 0x0300, 0, 255, 255, USBD_STATUS_SUCCESS, {4, 3, 0x09, 0x04}},
        {"string 2", 0x80, 6, 0x0302, 0x0409, 255, 255, USBD_STATUS_SUCCESS, {8, 3, 'C', 0, 'a', 0, 'm', 0}},
        {"string 2, bLength only", 0x80, 6, 0x0302, 0x0409, 1, 4, USBD_STATUS_SUCCESS, {8}},
        {"a string it lacks", 0x80, 6, 0x0305, 0x0409, 255, 255, USBD_STATUS_STALL_PID, {}},
        // The device would send 18 bytes where the buffer holds 4: 4 are copied.
        {"a buffer shorter than wLength", 0x80, 6, 0x0100, 0, 18, 4, USBD_STATUS_BUFFER_OVERRUN,
            {18, 1, 0x00, 0x02}},
        {"a vendor request without handler", 0xC3, 2, 0x1234, 0, 64, 64, USBD_STATUS_STALL_PID, {}},
    };
    // The buffer is filled with 0xCC, so the byte after the reported length shows whether more was
    // written than reported. A stalled request must report length 0 and leave the buffer alone.
    for (const Case& c : cases) {
        std::vector<UCHAR> buffer(c.buffer, 0xCC);
        Transfer transfer = control(c.type, c.request, c.value, c.index, buffer, c.wLength);
        EXPECT_EQ(transfer.status, c.status) << c.what;
        EXPECT_EQ(std::vector<UCHAR>(buffer.begin(), buffer.begin() + transfer.length), c.reply) << c.what;
        if (transfer.length < buffer.size()) {
            EXPECT_EQ(buffer[transfer.length], 0xCC) << c.what;
        }
    }

    std::vector<UsbSetup> seen;
    // For an IN request the handler supplies the reply; for an OUT request it is given the bytes
    // the host sent.
    device_.SetRequestHandler([&](const UsbSetup& setup, std::vector<UCHAR>& data) {
        seen.push_back(setup);
        if (setup.bmRequestType & 0x80)
            data = {'1', 0x68, 0, 0, 0, 0};
        else
            EXPECT_EQ(data, (std::vector<UCHAR>{1, 2, 3}));
        return USBD_STATUS_SUCCESS;
    });
    std::vector<UCHAR> reply(64, 0);
    Transfer inquiry = control(0xC3, 2, 0x0031, 0, reply, 64);
    EXPECT_EQ(inquiry.status, USBD_STATUS_SUCCESS);
    EXPECT_EQ(inquiry.length, 6u);
    EXPECT_EQ(reply[1], 0x68);
    std::vector<UCHAR> command = {1, 2, 3};
    EXPECT_EQ(control(0x43, 1, 0, 0, command, 3).status, USBD_STATUS_SUCCESS);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].wValue, 0x0031);
    std::vector<UCHAR> none;
    // The device keeps this request itself: had it reached the handler, the check for the bytes 1,
    // 2, 3 would fail, as it carries no data.
    EXPECT_EQ(control(0x00, 3, 2, 0x0100, none, 0).status, USBD_STATUS_SUCCESS); // SET_FEATURE
    ASSERT_EQ(device_.FeaturesSet().size(), 1u);
    EXPECT_EQ(device_.FeaturesSet()[0].wIndex, 0x0100);
}

// Follows one queued block of 1500 bytes, which travels as packets of 512, 512 and 476, through
// reads of different sizes.
TEST_F(SimulatedDevice, BulkReadsWaitForDataAndTakeWholePackets)
{
    ASSERT_EQ(device_.SetConfiguration(1), USBD_STATUS_SUCCESS);
    std::vector<UCHAR> buffer(1024);
    Transfer read;
    read.endpoint = 0x82;
    read.buffer = buffer.data();
    read.length = ULONG(buffer.size());
    start(read);
    // Lets all work that can run do so, which shows that the read is really waiting and not just
    // late.
    kernel_.Settle();
    EXPECT_EQ(read.status, USBD_STATUS_PENDING); // nothing queued yet
    std::vector<UCHAR> frame(1500);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = UCHAR(i);
    device_.QueueIn(0x82, frame);
    finish(read);
    EXPECT_EQ(read.status, USBD_STATUS_SUCCESS);
    EXPECT_EQ(read.length, 1024u);
    // The length was overwritten with the result, so the room must be set again before each reuse.
    read.length = ULONG(buffer.size());
    run(read);
    EXPECT_EQ(read.length, 476u); // the short packet ends the device's transfer
    // The second read continues at byte 1024 of the block, whose value is 1024 modulo 256, that is
    // 0.
    EXPECT_EQ(buffer[0], UCHAR(1024));

    // A buffer that is not a whole number of packets cannot take the next one.
    device_.QueueIn(0x82, frame);
    // 700 bytes take one packet of 512 and leave room for 188, too little for the next 512. The
    // buffer is filled and the read ends as an overrun.
    read.length = 700;
    run(read);
    EXPECT_EQ(read.status, USBD_STATUS_BUFFER_OVERRUN);
    EXPECT_EQ(read.length, 700u);

    std::vector<UCHAR> command = {9, 8, 7};
    Transfer write;
    write.endpoint = 0x02;
    write.buffer = command.data();
    write.length = 3;
    run(write);
    EXPECT_EQ(write.status, USBD_STATUS_SUCCESS);
    EXPECT_EQ(device_.TakeOut(0x02), (std::vector<std::vector<UCHAR>>{command}));

    Transfer elsewhere;
    elsewhere.endpoint = 0x81; // interface 1 is at alternate 0, without it
    elsewhere.buffer = buffer.data();
    elsewhere.length = 1;
    run(elsewhere);
    EXPECT_EQ(elsewhere.status, USBD_STATUS_INVALID_PARAMETER);
}

// A stall ends the read that is waiting and also fails later ones, even with data queued; that
// data is kept and delivered after ClearHalt.
TEST_F(SimulatedDevice, AStallHoldsTheEndpointUntilCleared)
{
    ASSERT_EQ(device_.SetConfiguration(1), USBD_STATUS_SUCCESS);
    std::vector<UCHAR> buffer(512);
    Transfer read;
    read.endpoint = 0x82;
    read.buffer = buffer.data();
    read.length = 512;
    start(read);
    device_.Stall(0x82);
    finish(read);
    EXPECT_EQ(read.status, USBD_STATUS_STALL_PID);
    device_.QueueIn(0x82, {1, 2});
    read.length = 512;
    run(read);
    EXPECT_EQ(read.status, USBD_STATUS_STALL_PID);
    EXPECT_EQ(device_.ClearHalt(0x82), USBD_STATUS_SUCCESS);
    read.length = 512;
    run(read);
    EXPECT_EQ(read.status, USBD_STATUS_SUCCESS);
    EXPECT_EQ(read.length, 2u);
}

// Guards the moment between a read being ended and its completion running: data arriving then must
// stay in the queue and not go into the ended read, where it would be lost. It is tried with a
// stall and with an abort.
TEST_F(SimulatedDevice, DataQueuedAfterAReadWasEndedIsLeftForTheNextRead)
{
    ASSERT_EQ(device_.SetConfiguration(1), USBD_STATUS_SUCCESS);
    std::vector<UCHAR> buffer(512);
    for (bool stall : {true, false}) {
        Transfer read;
        read.endpoint = 0x82;
        read.buffer = buffer.data();
        read.length = 512;
        start(read);
        kernel_.Settle();
        if (stall)
            device_.Stall(0x82);
        else
            device_.Abort(0x82);
        // Before the ended read's completion has run.
        device_.QueueIn(0x82, {4, 5, 6});
        finish(read);
        EXPECT_EQ(read.status, stall ? USBD_STATUS_STALL_PID : USBD_STATUS_CANCELED);
        EXPECT_EQ(read.length, 0u);
        EXPECT_EQ(device_.QueuedIn(0x82), 1u) << stall;
        // Needed after the stall, as the endpoint would refuse the next read; after an abort there
        // is no halt to clear.
        device_.ClearHalt(0x82);
        read.length = 512;
        run(read);
        EXPECT_EQ(read.length, 3u);
        EXPECT_EQ(buffer[2], 6);
    }
}

// Covers the bandwidth limit, one packet per frame with gaps and errors, the order of overlapping
// transfers, and a start frame that comes too late.
TEST_F(SimulatedDevice, IsochronousPacketsComeOneAFrameWithGapsAsScripted)
{
    ASSERT_EQ(device_.SetConfiguration(1), USBD_STATUS_SUCCESS);
    // In bytes per frame: setting 2 needs 3 x 1024 = 3072 and is refused, leaving setting 0 in
    // force, while setting 1 needs 1024 and fits.
    device_.SetBandwidth(2000);
    EXPECT_EQ(device_.SetInterface(1, 2), USBD_STATUS_NO_BANDWIDTH);
    EXPECT_EQ(device_.AlternateSetting(1), 0);
    ASSERT_EQ(device_.SetInterface(1, 1), USBD_STATUS_SUCCESS);
    // Frames divisible by 3 bring nothing, frame 5 a CRC-damaged packet, the others
    // the frame number and 99 bytes.
    device_.SetIsoSource([](UCHAR, ULONG frame) -> std::optional<SimulatedUsbDevice::IsoFrame> {
        if (frame % 3 == 0)
            return std::nullopt;
        SimulatedUsbDevice::IsoFrame sent;
        sent.bytes.assign(100, UCHAR(frame));
        if (frame == 5)
            sent.status = USBD_STATUS(0xC0000001);
        return sent;
    });
    const ULONG frame = device_.CurrentFrame();
    std::vector<UCHAR> buffer(8 * 1024);
    Transfer transfer;
    transfer.endpoint = 0x81;
    transfer.buffer = buffer.data();
    transfer.length = ULONG(buffer.size());
    // One slot of 1024 bytes per frame; each packet's length is room on the way in and bytes
    // received on the way out.
    for (ULONG j = 0; j < 8; ++j)
        transfer.packets.push_back(IsoPacket{j * 1024, 1024, 0});
    const LONGLONG started = now();
    run(transfer);
    EXPECT_EQ(transfer.startFrame, frame + 1);
    EXPECT_EQ(now() - started, 9 * kMs); // the rest of this frame and eight more
    ULONG total = 0;
    for (ULONG j = 0; j < 8; ++j) {
        const ULONG f = transfer.startFrame + j;
        const IsoPacket& packet = transfer.packets[j];
        // A frame with nothing sent gives an empty packet that still counts as a success, while
        // the damaged frame 5 keeps its 100 bytes and its error status.
        EXPECT_EQ(packet.length, f % 3 == 0 ? 0u : 100u) << f;
        EXPECT_EQ(packet.status, f == 5 ? USBD_STATUS(0xC0000001) : USBD_STATUS_SUCCESS) << f;
        if (packet.length) {
            EXPECT_EQ(buffer[packet.offset], UCHAR(f));
        }
        total += packet.length;
    }
    EXPECT_EQ(transfer.length, total);
    // One damaged packet does not fail the whole transfer. The count also requires frame 5 to be
    // among the eight, so the first frame may be no later than 5.
    EXPECT_EQ(transfer.errorCount, 1u);
    EXPECT_EQ(transfer.status, USBD_STATUS_SUCCESS);
    // Two transfers in flight take frames one after the other; one that starts in a frame
    // already begun cannot.
    Transfer next = transfer, after = transfer;
    int ended = 0;
    // The copies carry the callback that sets done_, so both get one that counts instead.
    next.done = after.done = [&](Transfer&) { ++ended; };
    device_.Submit(next);
    device_.Submit(after);
    // Two times eight frames and the rest of the current one fit within 20 ms.
    kernel_.AdvanceClock(std::chrono::milliseconds(20));
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(after.startFrame, next.startFrame + 8);
    transfer.startAsap = false;
    transfer.startFrame = device_.CurrentFrame();
    run(transfer);
    EXPECT_EQ(transfer.status, USBD_STATUS_BAD_START_FRAME);
}

// Covers the ways a transfer ends early, by cancel and by removal, with a delay that keeps reads
// in flight long enough.
TEST_F(SimulatedDevice, SurpriseRemovalEndsTransfersInFlightAndRefusesNewOnes)
{
    ASSERT_EQ(device_.SetConfiguration(1), USBD_STATUS_SUCCESS);
    device_.SetDelay(5 * kMs);
    std::vector<UCHAR> buffer(512);
    Transfer read;
    read.endpoint = 0x82;
    read.buffer = buffer.data();
    read.length = 512;
    start(read);
    // Cancel ends a transfer in flight; a transfer that has ended cannot be cancelled.
    EXPECT_TRUE(device_.Cancel(read));
    finish(read);
    EXPECT_EQ(read.status, USBD_STATUS_CANCELED);
    EXPECT_FALSE(device_.Cancel(read));

    // The data is there already, so the time measured is the delay alone.
    device_.QueueIn(0x82, {7});
    const LONGLONG started = now();
    read.length = 512;
    run(read);
    EXPECT_EQ(now() - started, 5 * kMs); // the delay set
    EXPECT_EQ(read.length, 1u);

    read.length = 512;
    start(read);
    device_.Remove();
    finish(read);
    EXPECT_EQ(read.status, USBD_STATUS_DEVICE_GONE);
    // Submitting after the removal still calls done, with the same status, so a caller waiting for
    // the end is not left hanging.
    run(read);
    EXPECT_EQ(read.status, USBD_STATUS_DEVICE_GONE);
    EXPECT_EQ(device_.SetInterface(1, 1), USBD_STATUS_DEVICE_GONE);
    EXPECT_EQ(device_.ResetPort(), USBD_STATUS_DEVICE_GONE);
}

} // namespace
