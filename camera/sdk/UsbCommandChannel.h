#pragma once
// The camera's USB command channel as the camera SDK drives it: opened and initialised once
// per process by discovery, then carrying vendor requests (commands and inquiries) under its
// lock, and passing each new frame header to the status callback. At most one exists.

#include "base/CriticalSection.h"
#include "base/WinTypes.h"
#include "usb/CommandChannelDevice.h"

#include <array>
#include <memory>
#include <vector>

class UsbCommandChannel {
public:
    static constexpr size_t kFrameHeaderSize = 18;
    static constexpr size_t kStatusRecordSize = 24;
    static constexpr size_t kInquiryReplySize = 64;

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

    void RegisterStatusCallback(StatusCallback callback);
    bool HasStatusCallback() const;
    // A frame's 18-byte header: passed to the status callback, in a zero-padded 24-byte
    // record, when it differs from the header passed on last.
    void OfferFrameHeader(const BYTE* header);

    CriticalSection& Lock() { return m_lock; }

private:
    CriticalSection m_lock;
};
