#pragma once
// A client of a camera minidriver's class device in this process, as an application's capture
// graph is: it looks at the streams the minidriver describes, asks it to make a format of one
// of their ranges (data intersection), opens a stream with a format, moves it through its
// states and reads frames with their stream headers and frame information. One open stream
// per stream number; the destructor closes what is open. Every call waits for its SRB
// (StreamClass.h) and runs at PASSIVE_LEVEL.

#include "platform/ks/StreamClass.h"

#include <map>
#include <vector>

namespace ks {

class KsClient {
public:
    explicit KsClient(PDEVICE_OBJECT classDevice);
    ~KsClient();
    KsClient(const KsClient&) = delete;
    KsClient& operator=(const KsClient&) = delete;

    // Null before the device started.
    const HW_STREAM_DESCRIPTOR* StreamInfo() const;
    // The data ranges the descriptor lists for the stream (none for a stream it lacks).
    std::vector<const KSDATARANGE*> Ranges(ULONG stream) const;
    // The format the minidriver makes of the range: asks for the size first, then the format
    // (at most 64 KiB).
    NTSTATUS Intersect(ULONG stream, const KSDATARANGE& range, std::vector<UCHAR>& format);
    // format holds a KSDATAFORMAT of its FormatSize bytes.
    NTSTATUS Open(ULONG stream, const std::vector<UCHAR>& format);
    NTSTATUS SetState(ULONG stream, KSSTATE state);
    // A format request of the open stream: SRB_PROPOSE_DATA_FORMAT, SRB_SET_DATA_FORMAT or
    // SRB_GET_DATA_FORMAT with the format (a KSDATAFORMAT of its FormatSize bytes) in
    // OpenFormat; STATUS_INVALID_PARAMETER for another command.
    NTSTATUS FormatRequest(ULONG stream, SRB_COMMAND command, std::vector<UCHAR>& format);
    NTSTATUS GetState(ULONG stream, KSSTATE& state);

    struct Frame {
        KSSTREAM_HEADER header{};
        KS_FRAME_INFO info{}; // when the stream's headers carry it
        std::vector<UCHAR> data; // DataUsed bytes
    };
    // Reads a stream property (SRB_GET_STREAM_PROPERTY) into value, which brings the room the
    // property may fill and keeps what the minidriver wrote.
    NTSTATUS GetProperty(ULONG stream, const GUID& set, ULONG id, std::vector<UCHAR>& value);
    // A device property request (SRB_GET_/SET_DEVICE_PROPERTY) as a client's property call
    // reaches the minidriver: property (a KSPROPERTY and what follows it) and value, which
    // brings the room the minidriver may fill and keeps what it wrote (ActualBytesTransferred
    // bytes, in *returned; for STATUS_BUFFER_OVERFLOW the size the minidriver needs). As the system's
    // property handler does, a set the minidriver's descriptor does not offer, or an item of it not offered
    // in that direction, is STATUS_NOT_FOUND, and a property or value shorter than the item's least sizes
    // STATUS_BUFFER_TOO_SMALL, before the minidriver sees anything.
    NTSTATUS DeviceProperty(
        bool set, const std::vector<UCHAR>& property, std::vector<UCHAR>& value, ULONG* returned = nullptr);
    // One SRB_WRITE_DATA with those bytes; written says how many the minidriver took.
    NTSTATUS Write(ULONG stream, const std::vector<UCHAR>& data, ULONG* written = nullptr);
    // One SRB_READ_DATA with a buffer of that size.
    NTSTATUS Read(ULONG stream, ULONG bufferSize, Frame& frame);
    NTSTATUS Close(ULONG stream);
    // Gives the open stream a master clock (SRB_INDICATE_MASTER_CLOCK): its stream time
    // counts from now with the system time. Closing the stream takes it away.
    NTSTATUS UseMasterClock(ULONG stream);
    // Enables a device event the descriptor's event sets offer (the minidriver's event routine
    // sees it) until DisableDeviceEvents or the client's end; DeviceEventsSignalled counts its
    // signals.
    NTSTATUS EnableDeviceEvent(const GUID& set, ULONG id);
    void DisableDeviceEvents();
    ULONG DeviceEventsSignalled() const;

private:
    PDEVICE_OBJECT device_;
    std::map<ULONG, bool> open_;
    std::vector<KSEVENT_ENTRY*> events_; // the host's, enabled by this client
};

} // namespace ks
