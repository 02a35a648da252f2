/*
 * Carries camera commands and video frames over one USB device. StartReader launches a thread that
 * reads a header and a picture at a time into a four-slot ring; the consumer calls WaitForFrame
 * and then ReadFrame, which copies the picture and reports a changed header to the status
 * callback. Open, Initialise and StartReader must succeed in that order, and Close stops the
 * reader before it closes the device. Two locks divide the work: m_lock keeps commands and frame
 * transfers apart on the device, while the ring's mutex guards its indexes.
 */
#include "camera/sdk/UsbCommandChannel.h"

#include "platform/base/ByteOrder.h"
#include "platform/usb/ChannelBlocks.h"
#include "platform/usb/CommandChannelDevices.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr size_t kDeviceDescriptorSize = 18;
constexpr size_t kConfigDescriptorSize = 9;
constexpr size_t kStackVersionSize = 8;
constexpr size_t kInterfaceInformationSize = 1024;
constexpr size_t kStringHeadSize = 4;
constexpr uint8_t kFrameEndpoint = 0x82; // bulk IN, endpoint 2
constexpr auto kRetryAfterFailure = std::chrono::milliseconds(10);
constexpr auto kReaderSettle = std::chrono::milliseconds(300);

// Four frame buffers between the reader and the frame thread. ready counts the frames from
// readIndex on; the slot at writeIndex is never one of them, and never the one being copied.
struct FrameRing {
    std::mutex mutex;
    std::condition_variable frameReady;
    // Ends the reader's wait between two frames nobody wanted each of.
    std::condition_variable readerWake;
    std::unique_ptr<BYTE[]> slots[UsbCommandChannel::kRingSlots];
    BYTE headers[UsbCommandChannel::kRingSlots][UsbCommandChannel::kFrameHeaderSize] = {};
    // Whether the slot's picture was kept, or only its header.
    bool pictures[UsbCommandChannel::kRingSlots] = {};
    int writeIndex = 0;
    int readIndex = 0;
    int ready = 0;
    // The slot ReadFrame is copying from outside the lock, or -1. While it is set, Commit must not
    // move readIndex.
    int copying = -1;

    int Next(int i) const { return (i + 1) % UsbCommandChannel::kRingSlots; }

    // The frame in the write slot is complete.
    void Commit()
    {
        // One slot stays out of the count for the reader to write into, so at most three frames
        // wait.
        if (ready < UsbCommandChannel::kRingSlots - 1) {
            ++ready;
            writeIndex = Next(writeIndex);
            return;
        }
        // Full: the oldest frame gives way, unless it is being copied; then the newest is
        // written over instead.
        if (copying == readIndex)
            return;
        // With frames in slots 0 to 2 and the newest in 3, slot 0 is given up: readIndex becomes
        // 1, writeIndex 0, and ready stays 3. Had slot 0 been in copying, the indexes would stay
        // and the next frame would overwrite slot 3.
        readIndex = Next(readIndex);
        writeIndex = Next(writeIndex);
    }
};

// The ring's lock is taken first, so that a waiter between its check and its wait is not missed.
void wakeAll(FrameRing* ring, std::condition_variable FrameRing::*condition)
{
    // There is no ring while no reader has been started, and so nobody to wake.
    if (!ring)
        return;
    ring->mutex.lock();
    ring->mutex.unlock();
    (ring->*condition).notify_all();
}

// At most one channel camera exists, so its state is the process's.
struct ChannelState {
    std::unique_ptr<usb::CommandChannelDevice> device;
    // True only after the device opened, so a check of it also protects the use of the device
    // pointer.
    bool opened = false;
    bool initialised = false;
    BYTE deviceDescriptor[kDeviceDescriptorSize] = {};
    BYTE configDescriptor[kConfigDescriptorSize] = {};
    BYTE stackVersion[kStackVersionSize] = {};
    std::vector<BYTE> strings[2];
    BYTE interfaceInformation[kInterfaceInformationSize] = {};
    // Pipe 0 takes whole frames: read with the pipe list, not at each transfer.
    bool framePipe = false;
    BYTE lastHeader[UsbCommandChannel::kFrameHeaderSize] = {};
    UsbCommandChannel::StatusCallback statusCallback = nullptr;
    BYTE statusRecord[UsbCommandChannel::kStatusRecordSize] = {};
    std::atomic<bool> running{false};
    std::atomic<bool> picturesWanted{true};
    std::atomic<bool> everyFrameWanted{true};
    bool capturing = false;
    std::thread reader;
    std::unique_ptr<FrameRing> ring;
};

// Pipe 0 must be the bulk IN pipe of endpoint 2 that takes a whole frame in one transfer.
bool framePipeUsable(const BYTE* info)
{
    const std::optional<usb::InterfaceRecord> record
        = usb::DecodeInterfaceInformation(info, kInterfaceInformationSize);
    if (!record || record->pipes.empty())
        return false;
    const usb::PipeRecord& pipe = record->pipes[0];
    return pipe.endpoint == kFrameEndpoint && pipe.type == usb::kPipeTypeBulk
        && pipe.maxTransfer >= UsbCommandChannel::kFrameSize;
}

// Kept to the very end of the process: the library's own state may close the channel
// while statics are being destroyed.
ChannelState& state()
{
    static ChannelState* const s = new ChannelState;
    return *s;
}

// A string descriptor: its first bytes tell its length, then the whole of it is read.
bool readString(usb::CommandChannelDevice& device, BYTE index, std::vector<BYTE>& out)
{
    BYTE head[kStringHeadSize] = {};
    // A length byte of 0 counts as failure. Otherwise it sets the size of the second read: 26
    // makes a 26-byte buffer.
    if (!device.ReadStringDescriptor(index, 0, head, sizeof head) || head[0] == 0)
        return false;
    out.assign(head[0], 0);
    return device.ReadStringDescriptor(index, 0, out.data(), out.size());
}

} // namespace

// The state outlives any one channel object, so a new one starts by dropping the device and marks
// left in it.
UsbCommandChannel::UsbCommandChannel()
{
    ChannelState& s = state();
    s.device.reset();
    s.opened = s.initialised = false;
    s.statusCallback = nullptr;
    std::fill(std::begin(s.lastHeader), std::end(s.lastHeader), 0);
}

UsbCommandChannel::~UsbCommandChannel()
{
    // Joins the reader first, because its thread uses both this object and the device destroyed
    // below.
    Close();
    ChannelState& s = state();
    s.device.reset();
    s.opened = s.initialised = false;
    s.strings[0].clear();
    s.strings[1].clear();
    s.statusCallback = nullptr;
    std::fill(std::begin(s.lastHeader), std::end(s.lastHeader), 0);
}

bool UsbCommandChannel::Open()
{
    ChannelState& s = state();
    if (!s.device)
        s.device = usb::CreateCommandChannelDevice();
    // An existing device object is opened again rather than replaced; a failed creation leaves
    // opened false.
    s.opened = s.device && s.device->Open();
    return s.opened;
}

bool UsbCommandChannel::Initialise()
{
    ChannelState& s = state();
    if (!s.opened)
        return false;
    usb::CommandChannelDevice& d = *s.device;
    std::memset(s.interfaceInformation, 0, sizeof s.interfaceInformation);
    // The chain stops at the first read that fails, and then the channel counts as not
    // initialised.
    s.initialised = d.ReadDeviceDescriptor(s.deviceDescriptor, sizeof s.deviceDescriptor)
        && d.ReadConfigDescriptor(s.configDescriptor, sizeof s.configDescriptor)
        && d.ReadStackVersion(s.stackVersion, sizeof s.stackVersion) && readString(d, 1, s.strings[0])
        && readString(d, 2, s.strings[1])
        && d.ReadInterfaceInformation(s.interfaceInformation, sizeof s.interfaceInformation);
    // Kept apart from the result: commands can work on a channel whose frame pipe is unusable, but
    // Transfer then refuses each frame.
    s.framePipe = s.initialised && framePipeUsable(s.interfaceInformation);
    return s.initialised;
}

void UsbCommandChannel::Close()
{
    // The reader must have ended before the device is closed under it.
    StopReader();
    ChannelState& s = state();
    if (s.device)
        s.device->Close();
    s.opened = false;
    s.initialised = false;
    s.framePipe = false;
}

bool UsbCommandChannel::IsOpened() const
{
    return state().opened;
}

bool UsbCommandChannel::IsInitialised() const
{
    return state().initialised;
}

bool UsbCommandChannel::SendCommand(const usb::VendorRequestBlock& block)
{
    // The reader holds the same lock for a whole header and picture, so a command waits for the
    // current transfer and cannot fall between its two halves.
    CriticalSectionGuard guard(m_lock);
    ChannelState& s = state();
    return s.opened && s.device->VendorRequest(block, nullptr, 0);
}

bool UsbCommandChannel::SendInquiry(const usb::VendorRequestBlock& block, BYTE (&reply)[kInquiryReplySize])
{
    CriticalSectionGuard guard(m_lock);
    ChannelState& s = state();
    return s.opened && s.device->VendorRequest(block, reply, sizeof reply);
}

void UsbCommandChannel::RegisterStatusCallback(StatusCallback callback)
{
    state().statusCallback = callback;
}

bool UsbCommandChannel::HasStatusCallback() const
{
    return state().statusCallback != nullptr;
}

// Reports a header only when it differs from the last one. The callback runs directly on the
// thread that called ReadFrame, and its record is shared storage that the next change overwrites.
void UsbCommandChannel::OfferFrameHeader(const BYTE* header)
{
    ChannelState& s = state();
    if (std::equal(header, header + kFrameHeaderSize, s.lastHeader))
        return;
    // Remembered even without a callback, so one registered later hears nothing until the header
    // changes again.
    std::copy_n(header, kFrameHeaderSize, s.lastHeader);
    if (!s.statusCallback)
        return;
    // Zeroed first, so whatever the header does not cover reads as zero.
    std::fill(std::begin(s.statusRecord), std::end(s.statusRecord), 0);
    std::copy_n(header, kFrameHeaderSize, s.statusRecord);
    s.statusCallback(s.statusRecord);
}

bool UsbCommandChannel::StartReader()
{
    ChannelState& s = state();
    if (!s.initialised || s.capturing)
        return false;
    auto ring = std::make_unique<FrameRing>();
    for (auto& slot : ring->slots) {
        // All slots are allocated before any shared state changes, so running out of memory here
        // just returns false.
        slot.reset(new (std::nothrow) BYTE[kFrameSize]);
        if (!slot)
            return false;
    }
    // The ring and the flags must be in place before the thread starts, since ReaderLoop uses them
    // at once.
    s.ring = std::move(ring);
    s.picturesWanted = true;
    s.everyFrameWanted = true;
    s.running = true;
    try {
        s.reader = std::thread(&UsbCommandChannel::ReaderLoop, this);
    } catch (const std::system_error&) {
        // Undoes the preparation, so that a later StartReader can try again.
        s.running = false;
        s.ring.reset();
        return false;
    }
    s.capturing = true;
    // Blocks the caller for 300 ms after the thread has started.
    std::this_thread::sleep_for(kReaderSettle);
    return true;
}

void UsbCommandChannel::StopReader()
{
    ChannelState& s = state();
    s.capturing = false;
    // Cleared before the wake-up, so a reader in its quiet wait sees the change and leaves instead
    // of sleeping on.
    s.running = false;
    WakeReader();
    if (s.reader.joinable())
        s.reader.join();
    if (s.ring)
        s.ring->frameReady.notify_all();
    // Freed only after the join, because ReaderLoop holds a reference to the ring throughout.
    // Without a reader or ring, the whole method does no harm.
    s.ring.reset();
}

bool UsbCommandChannel::IsCapturing() const
{
    return state().capturing;
}

// Takes one frame as two transfers on pipe 0, the header and then the picture. The caller holds
// m_lock so that no command comes between them.
bool UsbCommandChannel::Transfer(BYTE* header, BYTE* frame, bool keepPicture)
{
    ChannelState& s = state();
    if (!s.opened || !s.framePipe)
        return false;
    size_t received = 0;
    // A header of the wrong length fails the frame before any picture is requested.
    if (!s.device->ReadPipe(0, header, kFrameHeaderSize, &received) || received != kFrameHeaderSize)
        return false;
    return keepPicture ? s.device->ReadPipe(0, frame, kFrameSize, &received)
                       : s.device->SkipPipe(0, frame, kFrameSize, &received);
}

void UsbCommandChannel::SetPicturesWanted(bool wanted)
{
    // The exchange returns the old value, so only a change from unwanted to wanted wakes the
    // reader.
    if (!state().picturesWanted.exchange(wanted) && wanted)
        WakeReader();
}

void UsbCommandChannel::SetEveryFrameWanted(bool wanted)
{
    if (!state().everyFrameWanted.exchange(wanted) && wanted)
        WakeReader();
}

void UsbCommandChannel::WakeReader()
{
    wakeAll(state().ring.get(), &FrameRing::readerWake);
}

void UsbCommandChannel::ReaderLoop()
{
    ChannelState& s = state();
    FrameRing& ring = *s.ring;
    // Quiet means that neither pictures nor each frame are wanted. The loop then waits until
    // kQuietFrameInterval after the transfer began, so the transfer's own time counts towards it;
    // a stop or a renewed wish ends the wait early.
    const auto quiet = [&s] { return !s.picturesWanted && !s.everyFrameWanted; };
    while (s.running) {
        int slot = 0;
        {
            std::lock_guard lock(ring.mutex);
            // Only Commit moves writeIndex, and only this thread calls it, so the slot can be
            // filled below without holding the ring's mutex.
            slot = ring.writeIndex;
        }
        bool read = false;
        // Taken once per frame, so the mark stored with the slot matches what was transferred even
        // if the wish changes meanwhile.
        const bool keepPicture = s.picturesWanted;
        const auto readAt = std::chrono::steady_clock::now();
        {
            CriticalSectionGuard guard(m_lock);
            read = Transfer(ring.headers[slot], ring.slots[slot].get(), keepPicture);
        }
        if (!read) {
            // Sleeps with no lock held, so commands can get through; the same slot is then tried
            // again.
            std::this_thread::sleep_for(kRetryAfterFailure);
            continue;
        }
        {
            std::unique_lock lock(ring.mutex);
            ring.pictures[slot] = keepPicture;
            ring.Commit();
            ring.frameReady.notify_all();
            // Nobody wants each frame: the camera's next ones are left to it for a while.
            if (quiet())
                ring.readerWake.wait_until(
                    lock, readAt + kQuietFrameInterval, [&] { return !s.running || !quiet(); });
        }
    }
}

// Claims the oldest frame under the lock, copies it outside the lock so the reader can go on, and
// then releases it. False means there was nothing to take or the arguments were unusable.
bool UsbCommandChannel::ReadFrame(BYTE* buffer, size_t length, bool& picture)
{
    ChannelState& s = state();
    if (!s.capturing || !s.ring || !buffer || length > kFrameSize)
        return false;
    FrameRing& ring = *s.ring;
    int slot = 0;
    {
        std::lock_guard lock(ring.mutex);
        // A set copying mark means another ReadFrame is still at work; a second one is turned away
        // rather than made to wait.
        if (ring.ready == 0 || ring.copying >= 0)
            return false;
        slot = ring.copying = ring.readIndex;
    }
    // No lock is needed for the copy: Commit leaves the claimed slot alone while copying is set.
    // Without a picture, the buffer is not touched.
    picture = ring.pictures[slot];
    if (picture)
        std::memcpy(buffer, ring.slots[slot].get(), length);
    // Called without the ring's lock, so a slow callback does not hold up the reader's commit.
    OfferFrameHeader(ring.headers[slot]);
    std::lock_guard lock(ring.mutex);
    ring.copying = -1;
    // Still the slot claimed above, so one step forward and one count less release exactly that
    // frame.
    ring.readIndex = ring.Next(ring.readIndex);
    --ring.ready;
    return true;
}

bool UsbCommandChannel::WaitForFrame(std::chrono::milliseconds timeout, const std::atomic<bool>* keepWaiting)
{
    ChannelState& s = state();
    if (!s.capturing || !s.ring)
        return false;
    FrameRing& ring = *s.ring;
    // Besides a frame, a stopped reader or a cleared keepWaiting flag ends the wait. A null
    // keepWaiting leaves only the first two and the timeout.
    const auto done = [&] { return ring.ready > 0 || !s.running || (keepWaiting && !*keepWaiting); };
    std::unique_lock lock(ring.mutex);
    // Checking ready again separates a real frame from a wait ended by a stop, which returns
    // false.
    return ring.frameReady.wait_for(lock, timeout, done) && ring.ready > 0;
}

void UsbCommandChannel::WakeWaiters()
{
    // Waiters only check their conditions again, so the keepWaiting flag must be cleared before
    // this call, as ChannelFrameThread::Stop does.
    wakeAll(state().ring.get(), &FrameRing::frameReady);
}
