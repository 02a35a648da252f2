#pragma once
// Raw input and handle notices of the HID layer, over one backend.
//
// A registration names a top-level collection by usage page and usage, as Win32 raw input
// does; an input report read from an interface is routed to the collection of that
// interface's descriptor that owns the report's id (the first byte when the descriptor numbers
// its reports). Registering reads the interfaces present at that moment; registering again
// picks up interfaces plugged in since.

#include "platform/hid/HidBackend.h"
#include "platform/hid/HidReportSink.h"
#include "platform/hid/HidTopCollection.h"

#include <array>
#include <map>
#include <mutex>
#include <vector>

namespace hid {

class RawInputHub : public HidReportSink {
public:
    static constexpr size_t kKeptPackets = 64;

    explicit RawInputHub(HidBackend& backend);

    // Replaces earlier registrations of the same collection; RIDEV_REMOVE drops one.
    BOOL RegisterRawInputDevices(const RAWINPUTDEVICE* devices, UINT count);
    // With a null buffer stores the packet size in *size and returns 0; otherwise copies the
    // packet and returns its size, or (UINT)-1 when the handle is stale or *size too small.
    UINT GetRawInputData(HRAWINPUT input, BYTE* buffer, UINT* size) const;
    // The interface that sent the packet (what RIDI_DEVICENAME names), false for a stale handle.
    bool GetRawInputDeviceInfo(HRAWINPUT input, HidInterfaceInfo* device) const;
    // Handle notice: the window hears when the interface at path is removed.
    BOOL RegisterDeviceNotification(RawInputWindow* window, const std::string& path);
    // A window that goes away must be forgotten before it is destroyed.
    void UnregisterWindow(RawInputWindow* window);

    void OnInputReport(const std::string& path, const BYTE* report, size_t length) override;
    void OnInterfaceRemoved(const std::string& path) override;

private:
    struct Packet {
        HRAWINPUT handle = 0;
        UINT size = 0;
        std::array<BYTE, RAWINPUT_MAX_PACKET> bytes{};
    };

    void ReadRegisteredInterfaces();
    const HidTopCollection* CollectionOf(const std::string& path, const BYTE* report) const;
    HRAWINPUT StorePacket(
        const std::string& path, const BYTE* report, size_t length, WORD reportLength, bool numbered);

    HidBackend& backend_;
    mutable std::recursive_mutex mutex_;
    std::map<std::pair<USAGE, USAGE>, RAWINPUTDEVICE> registrations_;
    std::map<std::string, std::vector<HidTopCollection>> layouts_;
    std::vector<std::pair<std::string, RawInputWindow*>> removalWatchers_;
    std::vector<Packet> packets_;
    HRAWINPUT nextHandle_ = 1;
    DWORD nextDevice_ = 1;
    std::map<std::string, DWORD> deviceIds_;
    // By device id, without the report descriptor.
    std::map<DWORD, HidInterfaceInfo> devices_;
};

} // namespace hid
