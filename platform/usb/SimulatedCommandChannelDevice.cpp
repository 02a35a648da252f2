/*
 * Plays a USB camera's command channel in memory: fixed descriptors, requests passed on to a
 * SimulatedCamera, and a bulk pipe paced by the clock. Reads and requests succeed only while the
 * device is open. ReadPipe and SkipPipe both go through Transfer, which alternates a status header
 * and a frame under mutex_; that lock also guards the request log, the counters and the frame
 * period. Close leaves the counters and the place in the alternation as they were.
 */
#include "platform/usb/SimulatedCommandChannelDevice.h"

#include "platform/base/ByteOrder.h"
#include "platform/usb/ChannelBlocks.h"
#include "platform/usb/MakerIds.h"
#include "platform/usb/SimulatedCamera.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <thread>

namespace usb {

namespace {

// A longer status block, such as the 41-byte one, is cut to this.
constexpr size_t kFrameHeaderSize = 18;
// 1024 x 768 pixels at two bytes each: 1,572,864 bytes.
constexpr uint32_t kFrameTransferSize = 0x180000;

// A short buffer gets the first bytes and still counts as success.
bool copyOut(const uint8_t* from, size_t length, uint8_t* out, size_t size)
{
    if (!out || size == 0)
        return false;
    std::memcpy(out, from, std::min(length, size));
    return true;
}

} // namespace

SimulatedCommandChannelDevice::SimulatedCommandChannelDevice(std::shared_ptr<SimulatedCamera> camera)
    : camera_(std::move(camera))
{
}

bool SimulatedCommandChannelDevice::Open()
{
    open_ = camera_ != nullptr;
    return open_;
}

void SimulatedCommandChannelDevice::Close()
{
    open_ = false;
}

bool SimulatedCommandChannelDevice::ReadDeviceDescriptor(uint8_t* out, size_t size)
{
    const uint8_t descriptor[18]{18, 1, 0x00, 0x02, 0xFF, 0, 0, 64, uint8_t(kMakerVendorId),
        uint8_t(kMakerVendorId >> 8), uint8_t(kChannelCameraProductIds[0]),
        uint8_t(kChannelCameraProductIds[0] >> 8), 0x00, 0x01, 1, 2, 0, 1};
    return open_ && copyOut(descriptor, sizeof descriptor, out, size);
}

bool SimulatedCommandChannelDevice::ReadConfigDescriptor(uint8_t* out, size_t size)
{
    const uint8_t descriptor[9]{9, 2, 32, 0, 1, 1, 0, 0x80, 250};
    return open_ && copyOut(descriptor, sizeof descriptor, out, size);
}

bool SimulatedCommandChannelDevice::ReadStackVersion(uint8_t* out, size_t size)
{
    const uint8_t version[8]{0x00, 0x05, 0, 0, 0x00, 0x06, 0, 0};
    return open_ && copyOut(version, sizeof version, out, size);
}

bool SimulatedCommandChannelDevice::ReadStringDescriptor(uint8_t index, uint16_t, uint8_t* out, size_t size)
{
    if (!open_ || (index != 1 && index != 2))
        return false;
    const std::string_view text = index == 1 ? "Simulated" : "Document Camera";
    // The first byte is the full length, 2 + 2 * 9 = 20 for "Simulated", even if copyOut then cuts
    // the text. Widening each character with a zero byte holds for ASCII text only.
    std::vector<uint8_t> descriptor{uint8_t(2 + 2 * text.size()), 3};
    for (char c : text) {
        descriptor.push_back(uint8_t(c));
        descriptor.push_back(0);
    }
    return copyOut(descriptor.data(), descriptor.size(), out, size);
}

bool SimulatedCommandChannelDevice::ReadInterfaceInformation(uint8_t* out, size_t size)
{
    if (!open_ || interfaceBroken_)
        return false;
    InterfaceRecord record;
    // Order matters: Transfer takes a pipe by its index in this list, and only index 0, the input
    // endpoint 0x82, can be read. Its transfer limit holds a whole frame.
    record.pipes = {
        {512, 0x82, 0, kPipeTypeBulk, 0, kFrameTransferSize, 0}, {512, 0x01, 0, kPipeTypeBulk, 0, 4096, 0}};
    const std::vector<uint8_t> info = EncodeInterfaceInformation(record);
    return copyOut(info.data(), info.size(), out, size);
}

bool SimulatedCommandChannelDevice::ReadPipe(uint32_t pipe, uint8_t* out, size_t size, size_t* received)
{
    return Transfer(pipe, out, size, received, true);
}

bool SimulatedCommandChannelDevice::SkipPipe(uint32_t pipe, uint8_t* scratch, size_t size, size_t* received)
{
    return Transfer(pipe, scratch, size, received, false);
}

bool SimulatedCommandChannelDevice::Transfer(
    uint32_t pipe, uint8_t* out, size_t size, size_t* received, bool draw)
{
    if (!open_ || pipe != 0 || !out)
        return false;
    // Held through the wait for the frame too, so the counters and SetFrameRate block until the
    // transfer ends.
    std::lock_guard lock(mutex_);
    size_t length = 0;
    if (headerNext_) {
        uint8_t header[kFrameHeaderSize]{};
        // The header begins the frame. It ends before the frame flags: no frame it heads is
        // marked as the still.
        camera_->StartFrame();
        const std::vector<uint8_t> status = camera_->StatusBlock();
        std::copy_n(status.begin(), std::min(status.size(), kFrameHeaderSize), header);
        length = std::min(size, kFrameHeaderSize);
        std::memcpy(out, header, length);
    } else {
        // The camera sends at its own pace; the transfer waits for the next frame.
        const auto now = std::chrono::steady_clock::now();
        // A late reader gets its frame at once and the schedule restarts from now, with no burst
        // to catch up. With a 33 ms period and the last frame at 100, a read at 110 waits until
        // 133; a read at 200 does not wait, and the next frame is due at 233.
        nextFrame_ = std::max(nextFrame_ + framePeriod_, now);
        std::this_thread::sleep_until(nextFrame_);
        // Set before the failure check, so a header follows a failed frame too. The failed frame
        // still uses up a sequence number, which the reader sees as a gap.
        headerNext_ = true;
        if (failFrames_ > 0) {
            --failFrames_;
            ++sequence_;
            return false;
        }
        length = std::min<size_t>(size, kFrameTransferSize);
        if (draw) {
            camera_->FillFrame(out, length, sequence_);
            ++drawn_;
        }
        // Written after FillFrame, over the picture's first bytes, and for skipped frames as well.
        // Number 258 gives 2, 1, 0, 0.
        for (size_t i = 0; i < 4 && i < length; ++i)
            out[i] = uint8_t(sequence_ >> (8 * i));
        ++sequence_;
        if (received)
            *received = length;
        return true;
    }
    headerNext_ = !headerNext_;
    if (received)
        *received = length;
    return true;
}

bool SimulatedCommandChannelDevice::VendorRequest(const VendorRequestBlock& block, uint8_t* data, size_t size)
{
    {
        // Logged before the checks, so refused requests, and those made while closed, are in the
        // log as well.
        std::lock_guard lock(mutex_);
        requests_.push_back(block);
    }
    if (!open_ || block[1] != 2 || block[2] != 3)
        return false;
    // Bytes 6 to 9 carry the camera's own four bytes. A command has 0 in byte 0 and 1 in byte 4;
    // an inquiry has 1 and 2 there.
    const SimulatedCamera::Bytes4 bytes{block[6], block[7], block[8], block[9]};
    if (block[0] == 0 && block[4] == 1)
        return camera_->Command(bytes);
    if (block[0] != 1 || block[4] != 2 || !data || size == 0)
        return false;
    SimulatedCamera::Reply reply{};
    if (!camera_->Inquiry(bytes, reply))
        return false;
    // Clears the whole buffer first, so bytes past the reply read as 0.
    std::memset(data, 0, size);
    std::memcpy(data, reply.data(), std::min(size, reply.size()));
    return true;
}

void SimulatedCommandChannelDevice::SetFrameRate(double framesPerSecond)
{
    std::lock_guard lock(mutex_);
    framePeriod_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / framesPerSecond));
}

uint32_t SimulatedCommandChannelDevice::FailNextFrames(int count)
{
    std::lock_guard lock(mutex_);
    // Replaces what is left of an earlier count instead of adding to it.
    failFrames_ = count;
    return sequence_;
}

uint32_t SimulatedCommandChannelDevice::FramesSent() const
{
    std::lock_guard lock(mutex_);
    return sequence_;
}

uint32_t SimulatedCommandChannelDevice::PicturesDrawn() const
{
    std::lock_guard lock(mutex_);
    return drawn_;
}

std::vector<VendorRequestBlock> SimulatedCommandChannelDevice::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

} // namespace usb
