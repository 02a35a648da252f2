/*
 * Turns the reports of a HID backend into raw-input packets and announces them to registered
 * windows. Registration enumerates the interfaces, records the layouts of those with a wanted
 * usage and starts reading them. Each report is then matched to a collection, stored in a ring of
 * packets and announced by handle, with which the window fetches the bytes until the slot is
 * reused. The lock is still held while windows are called, so a callback must not wait for another
 * thread that uses the hub.
 */
#include "platform/hid/RawInputHub.h"

#include "platform/base/ByteOrder.h"
#include "platform/hid/HidBackend.h"
#include "platform/hid/HidReportDescriptor.h"
#include "platform/hid/RawInputWindow.h"

#include <algorithm>
#include <cstring>

namespace hid {

RawInputHub::RawInputHub(HidBackend& backend)
    : backend_(backend)
    , packets_(kKeptPackets)
{
}

BOOL RawInputHub::RegisterRawInputDevices(const RAWINPUTDEVICE* devices, UINT count)
{
    if (devices == nullptr || count == 0)
        return FALSE;
    std::lock_guard lock(mutex_);
    for (UINT i = 0; i < count; ++i) {
        const RAWINPUTDEVICE& d = devices[i];
        std::pair key{d.usUsagePage, d.usUsage};
        if (d.dwFlags & RIDEV_REMOVE) {
            // This ends delivery only: the reader keeps running, and OnInputReport drops reports
            // whose usage has no registration.
            registrations_.erase(key);
            continue;
        }
        if (d.hwndTarget == nullptr)
            return FALSE;
        registrations_[key] = d;
    }
    ReadRegisteredInterfaces();
    return TRUE;
}

// Relies on the lock its caller holds. One wanted collection is enough to read the whole
// interface, since reports of the others are filtered out on arrival.
void RawInputHub::ReadRegisteredInterfaces()
{
    for (const HidInterfaceInfo& info : backend_.Enumerate()) {
        auto layout = HidReportDescriptor::Parse(info.reportDescriptor.data(), info.reportDescriptor.size());
        if (!layout)
            continue;
        bool wanted = std::any_of(layout->begin(), layout->end(), [&](const HidTopCollection& c) {
            return registrations_.count({c.usagePage, c.usage}) != 0;
        });
        if (!wanted)
            continue;
        // Looked up before the layout is stored: a path already in layouts_ has had its reader
        // started, and a second one would deliver reports twice.
        bool known = layouts_.count(info.path) != 0;
        layouts_[info.path] = std::move(*layout);
        // The id outlives a removal, so a device that returns on the same path keeps its number.
        if (!deviceIds_.count(info.path))
            deviceIds_[info.path] = nextDevice_++;
        devices_[deviceIds_[info.path]] = HidInterfaceInfo{info.path, info.attributes, {}};
        if (!known)
            backend_.StartReading(info.path, *this);
    }
}

UINT RawInputHub::GetRawInputData(HRAWINPUT input, BYTE* buffer, UINT* size) const
{
    if (size == nullptr || input == 0)
        return UINT(-1);
    std::lock_guard lock(mutex_);
    // Handles that differ by kKeptPackets share a slot, so the comparison below detects a packet
    // that has since been overwritten.
    const Packet& packet = packets_[input % kKeptPackets];
    if (packet.handle != input)
        return UINT(-1);
    // Without a buffer this is a size query: it fills in *size and returns 0.
    if (buffer == nullptr) {
        *size = packet.size;
        return 0;
    }
    if (*size < packet.size)
        return UINT(-1);
    std::memcpy(buffer, packet.bytes.data(), packet.size);
    return packet.size;
}

bool RawInputHub::GetRawInputDeviceInfo(HRAWINPUT input, HidInterfaceInfo* device) const
{
    if (device == nullptr || input == 0)
        return false;
    std::lock_guard lock(mutex_);
    const Packet& packet = packets_[input % kKeptPackets];
    if (packet.handle != input)
        return false;
    // Offset 8 is where StorePacket writes the device id.
    const BYTE* id = packet.bytes.data() + 8;
    auto found = devices_.find(readLE32(id));
    if (found == devices_.end())
        return false;
    *device = found->second;
    return true;
}

BOOL RawInputHub::RegisterDeviceNotification(RawInputWindow* window, const std::string& path)
{
    if (window == nullptr)
        return FALSE;
    std::lock_guard lock(mutex_);
    // Called under the lock, so a removal reported right away waits in OnInterfaceRemoved until
    // the watcher has been added.
    if (!backend_.WatchRemoval(path, *this))
        return FALSE;
    removalWatchers_.emplace_back(path, window);
    return TRUE;
}

void RawInputHub::UnregisterWindow(RawInputWindow* window)
{
    std::lock_guard lock(mutex_);
    // Once this returns, no other thread is still calling the window or will start to, as
    // callbacks run under the same lock.
    std::erase_if(removalWatchers_, [&](const auto& w) { return w.second == window; });
    std::erase_if(registrations_, [&](const auto& r) { return r.second.hwndTarget == window; });
}

const HidTopCollection* RawInputHub::CollectionOf(const std::string& path, const BYTE* report) const
{
    auto found = layouts_.find(path);
    if (found == layouts_.end())
        return nullptr;
    for (const HidTopCollection& c : found->second) {
        // Without numbered reports the first byte is already data, and the fields carry report id
        // 0.
        BYTE id = c.numberedReports ? report[0] : 0;
        if (c.HasReport(ReportKind::Input, id))
            return &c;
    }
    return nullptr;
}

HRAWINPUT RawInputHub::StorePacket(
    const std::string& path, const BYTE* report, size_t length, WORD reportLength, bool numbered)
{
    HRAWINPUT handle = nextHandle_++;
    // On wraparound 0 is skipped, as it never names a packet.
    if (nextHandle_ == 0)
        nextHandle_ = 1;
    Packet& packet = packets_[handle % kKeptPackets];
    packet.handle = handle;
    // Clears the previous packet, so a short report is padded with zeros and an unnumbered one
    // gets its 0 id byte.
    packet.bytes.fill(0);
    UINT room = RAWINPUT_MAX_PACKET - RAWINPUT_REPORT_OFFSET;
    UINT kept = std::min<UINT>(reportLength, room);
    packet.size = RAWINPUT_REPORT_OFFSET + kept;
    BYTE* b = packet.bytes.data();
    writeLE32(b + 0, RIM_TYPEHID);
    writeLE32(b + 4, packet.size);
    writeLE32(b + 8, deviceIds_[path]);
    writeLE32(b + 12, 0);
    writeLE32(b + RAWINPUT_HID_OFFSET, kept);
    writeLE32(b + RAWINPUT_HID_OFFSET + 4, 1);
    // hidraw leaves out the id of unnumbered reports; raw input always starts with one (0).
    UINT at = RAWINPUT_REPORT_OFFSET + (numbered ? 0 : 1);
    // An unnumbered 8-byte report with a declared length of 9 has kept = 9 and at = 25: 8 bytes go
    // to offsets 25 to 32, and the packet size is 33.
    if (kept > at - RAWINPUT_REPORT_OFFSET)
        std::memcpy(b + at, report, std::min<size_t>(length, kept - (at - RAWINPUT_REPORT_OFFSET)));
    return handle;
}

void RawInputHub::OnInputReport(const std::string& path, const BYTE* report, size_t length)
{
    if (report == nullptr || length == 0)
        return;
    std::lock_guard lock(mutex_);
    const HidTopCollection* collection = CollectionOf(path, report);
    if (collection == nullptr)
        return;
    auto registration = registrations_.find({collection->usagePage, collection->usage});
    if (registration == registrations_.end())
        return;
    RawInputWindow* window = registration->second.hwndTarget;
    // Stored before the window is told, since the handle must already resolve when it asks for the
    // data.
    HRAWINPUT handle = StorePacket(
        path, report, length, collection->ReportByteLength(ReportKind::Input), collection->numberedReports);
    window->OnRawInput(handle);
}

void RawInputHub::OnInterfaceRemoved(const std::string& path)
{
    std::lock_guard lock(mutex_);
    // Reports still on their way now find no layout and are dropped, and the next registration
    // starts a new reader if the node is back.
    layouts_.erase(path);
    std::vector<RawInputWindow*> windows;
    for (const auto& [watched, window] : removalWatchers_) {
        if (watched == path && std::find(windows.begin(), windows.end(), window) == windows.end())
            windows.push_back(window);
    }
    // Watches are used up here, so when the reader and the monitor both report the same removal,
    // the windows hear of it once.
    std::erase_if(removalWatchers_, [&](const auto& w) { return w.first == path; });
    for (RawInputWindow* window : windows)
        window->OnDeviceRemoved(path);
}

} // namespace hid
