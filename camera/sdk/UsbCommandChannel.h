#pragma once
// The camera's USB command channel as the camera SDK drives it: opened and initialised once
// per process by discovery, then carrying vendor requests (commands and inquiries) under its
// lock, reading frames on a thread of its own into a ring of four buffers, and passing each
// new frame header to the status callback. At most one exists.

#include "platform/base/CriticalSection.h"
#include "platform/base/WinTypes.h"
#include "platform/usb/CommandChannelDevice.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

class UsbCommandChannel {
public:
    static constexpr size_t kFrameHeaderSize = 18;
    static constexpr size_t kStatusRecordSize = 24;
    static constexpr size_t kInquiryReplySize = 64;
    static constexpr size_t kFrameSize = 0x180000; // one 1024 x 768 YUY2 transfer
    static constexpr int kRingSlots = 4;

    using StatusCallback = void (*)(BYTE* record);

    UsbCommandChannel();
    ~UsbCommandChannel();
    UsbCommandChannel(const UsbCommandChannel&) = delete;
    UsbCommandChannel& operator=(const UsbCommandChannel&) = delete;

    bool Open();
    // Reads the descriptors, the two strings and the pipe list; all must succeed.
    bool Initialise();
    void Close();
    bool IsOpened() const;
    bool IsInitialised() const;

    // The vendor request of a command (no data stage) and of an inquiry (64 bytes back).
    bool SendCommand(const usb::VendorRequestBlock& block);
    bool SendInquiry(const usb::VendorRequestBlock& block, BYTE (&reply)[kInquiryReplySize]);

    // The reader: a thread that reads one header and frame after another into the ring, each
    // transfer under the lock. A slow consumer loses the oldest frames it has not begun to
    // read; a slot it is copying is never written, and a failed transfer is not handed out.
    bool StartReader();
    void StopReader();
    bool IsCapturing() const;
    // Copies the oldest unread frame (length bytes of it); false when none is waiting. picture
    // tells whether the frame's picture came with it: without, only its header is passed on
    // and the buffer is left as it was.
    bool ReadFrame(BYTE* buffer, size_t length, bool& picture);
    // Waits until a frame is waiting, the time is up or keepWaiting (read under the ring's
    // lock) turns false; false when no frame came. WakeWaiters ends a wait that keepWaiting
    // would end.
    bool WaitForFrame(std::chrono::milliseconds timeout, const std::atomic<bool>* keepWaiting = nullptr);
    void WakeWaiters();
    // While nobody wants the pictures the reader still takes every frame off the pipe (its
    // header carries the camera's status) but keeps none of its picture. On at each start.
    void SetPicturesWanted(bool wanted);
    // Without pictures, whether every frame is taken off the pipe and handed out. Without, the
    // reader takes one frame every kQuietFrameInterval (its header brings the camera's status
    // all the same); wanting the pictures or every frame again ends the wait at once. On at
    // each start.
    void SetEveryFrameWanted(bool wanted);
    static constexpr std::chrono::milliseconds kQuietFrameInterval{100};

    void RegisterStatusCallback(StatusCallback callback);
    bool HasStatusCallback() const;
    // A frame's 18-byte header: passed to the status callback, in a zero-padded 24-byte
    // record, when it differs from the header passed on last.
    void OfferFrameHeader(const BYTE* header);

    CriticalSection& Lock() { return m_lock; }

private:
    void ReaderLoop();
    bool Transfer(BYTE* header, BYTE* frame, bool keepPicture);
    static void WakeReader();

    CriticalSection m_lock;
};
