/*
 * Finds hidraw nodes through udev, opens them through hidapi, and runs the threads that deliver
 * reports and removals to a sink. Open gives the caller a handle for writes and requests, while a
 * reader thread opens the node again for itself, so the two share no handle. A removal can reach
 * the sink from a failed read as well as from the monitor thread. The loops poll one stop flag,
 * which Stop sets before it joins them, so sinks must live until Stop returns.
 */
#include "platform/hid/HidrawBackend.h"

#include "platform/hid/HidReportDescriptor.h"
#include "platform/hid/HidReportSink.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <hidapi/hidapi.h>
#include <libudev.h>
#include <poll.h>

namespace hid {

namespace {

// Also the longest a loop waits before it looks at stopping_ again, and so roughly what Stop may
// have to wait.
constexpr int kReadTimeoutMs = 100;
constexpr size_t kReadLength = 64;

// Owns the hidapi handle it is given and closes it once; copying is disabled because a copy would
// close it again.
class HidapiInterface : public HidInterface {
public:
    explicit HidapiInterface(hid_device* device)
        : device_(device)
    {
    }
    ~HidapiInterface() override { hid_close(device_); }
    HidapiInterface(const HidapiInterface&) = delete;
    HidapiInterface& operator=(const HidapiInterface&) = delete;

    bool WriteOutputReport(const BYTE* report, size_t length) override
    {
        return hid_write(device_, report, length) >= 0;
    }
    bool GetInputReport(BYTE* report, size_t length) override
    {
        return hid_get_input_report(device_, report, length) >= 0;
    }

private:
    hid_device* device_;
};

std::vector<BYTE> ReadDescriptor(udev_device* hidParent)
{
    std::vector<BYTE> bytes;
    std::string file = std::string(udev_device_get_syspath(hidParent)) + "/report_descriptor";
    FILE* f = std::fopen(file.c_str(), "rb");
    // An empty result is refused by HidReportDescriptor::Parse, so a node whose descriptor cannot
    // be read is skipped by the hub.
    if (f == nullptr)
        return bytes;
    bytes.resize(HidReportDescriptor::kMaxLength);
    size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(n);
    return bytes;
}

// HID_ID is "bus:vendor:product" in hexadecimal, each zero-padded.
HIDD_ATTRIBUTES ReadAttributes(udev_device* hidParent)
{
    HIDD_ATTRIBUTES attributes;
    const char* id = udev_device_get_property_value(hidParent, "HID_ID");
    unsigned bus = 0, vendor = 0, product = 0;
    // "0003:00001234:0000ABCD" gives vendor 0x1234 and product 0xABCD. When the property is absent
    // or does not parse, both ids stay 0.
    if (id != nullptr && std::sscanf(id, "%x:%x:%x", &bus, &vendor, &product) == 3) {
        attributes.VendorID = WORD(vendor);
        attributes.ProductID = WORD(product);
    }
    // The parent is borrowed from its child device and must not be unreferenced here. A device
    // without a USB ancestor keeps version 0.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(hidParent, "usb", "usb_device");
    const char* version = usb ? udev_device_get_sysattr_value(usb, "bcdDevice") : nullptr;
    if (version != nullptr)
        attributes.VersionNumber = WORD(std::strtoul(version, nullptr, 16));
    return attributes;
}

} // namespace

HidrawBackend::HidrawBackend()
{
    hid_init();
}

HidrawBackend::~HidrawBackend()
{
    Stop();
}

void HidrawBackend::Stop()
{
    // Set before the lock is taken: StartReading and WatchRemoval test it under the same mutex, so
    // a thread is either in the lists collected below or never started.
    stopping_ = true;
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(readers_);
        if (monitor_.joinable())
            threads.push_back(std::move(monitor_));
    }
    // Joined without the mutex, because MonitorLoop takes it to look up sinks and would otherwise
    // never finish. A second call finds no threads and returns.
    for (std::thread& t : threads)
        t.join();
}

std::vector<HidInterfaceInfo> HidrawBackend::Enumerate()
{
    std::vector<HidInterfaceInfo> found;
    udev* context = udev_new();
    if (context == nullptr)
        return found;
    udev_enumerate* walk = udev_enumerate_new(context);
    udev_enumerate_add_match_subsystem(walk, "hidraw");
    udev_enumerate_scan_devices(walk);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(walk))
    {
        udev_device* raw = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (raw == nullptr)
            continue;
        const char* node = udev_device_get_devnode(raw);
        udev_device* parent = udev_device_get_parent_with_subsystem_devtype(raw, "hid", nullptr);
        if (node != nullptr && parent != nullptr)
            found.push_back(HidInterfaceInfo{node, ReadAttributes(parent), ReadDescriptor(parent)});
        // The node name and the parent belong to raw, so their data is copied into found before
        // this release.
        udev_device_unref(raw);
    }
    udev_enumerate_unref(walk);
    udev_unref(context);
    // The order is by text, so hidraw10 comes before hidraw2.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return found;
}

std::unique_ptr<HidInterface> HidrawBackend::Open(const std::string& path)
{
    hid_device* device = hid_open_path(path.c_str());
    if (device == nullptr)
        return nullptr;
    return std::make_unique<HidapiInterface>(device);
}

void HidrawBackend::StartReading(const std::string& path, HidReportSink& sink)
{
    std::lock_guard lock(mutex_);
    if (stopping_)
        return;
    readers_.emplace_back(&HidrawBackend::ReadLoop, this, path, &sink);
}

void HidrawBackend::ReadLoop(std::string path, HidReportSink* sink)
{
    hid_device* device = hid_open_path(path.c_str());
    if (device == nullptr)
        return;
    BYTE report[kReadLength];
    bool failed = false;
    while (!stopping_ && !failed) {
        // A timeout returns 0, which delivers nothing and lets the loop check stopping_.
        int n = hid_read_timeout(device, report, sizeof report, kReadTimeoutMs);
        failed = n < 0;
        if (n > 0)
            sink->OnInputReport(path, report, size_t(n));
    }
    hid_close(device);
    // A read fails when the node went away; the sink reads it again on its next registration.
    if (failed)
        sink->OnInterfaceRemoved(path);
}

bool HidrawBackend::WatchRemoval(const std::string& path, HidReportSink& sink)
{
    std::lock_guard lock(mutex_);
    if (stopping_)
        return false;
    removalSinks_.emplace(path, &sink);
    // One monitor thread serves every watched path and starts with the first watch.
    if (!monitor_.joinable())
        monitor_ = std::thread(&HidrawBackend::MonitorLoop, this);
    return true;
}

void HidrawBackend::MonitorLoop()
{
    udev* context = udev_new();
    udev_monitor* monitor = context ? udev_monitor_new_from_netlink(context, "udev") : nullptr;
    if (monitor == nullptr) {
        if (context)
            udev_unref(context);
        return;
    }
    udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr);
    udev_monitor_enable_receiving(monitor);
    pollfd watch{udev_monitor_get_fd(monitor), POLLIN, 0};
    while (!stopping_) {
        if (poll(&watch, 1, kReadTimeoutMs) <= 0)
            continue;
        udev_device* device = udev_monitor_receive_device(monitor);
        if (device == nullptr)
            continue;
        const char* action = udev_device_get_action(device);
        const char* node = udev_device_get_devnode(device);
        if (action && node && std::strcmp(action, "remove") == 0) {
            // The sinks are copied so that they are called without mutex_. The hub holds its own
            // lock while it calls WatchRemoval, which takes mutex_; calling back with mutex_ held
            // would take the two in the opposite order and could deadlock.
            std::vector<HidReportSink*> sinks;
            {
                std::lock_guard lock(mutex_);
                auto [from, to] = removalSinks_.equal_range(node);
                for (auto it = from; it != to; ++it)
                    sinks.push_back(it->second);
                // A watch fires once; the path must be watched again after the node returns.
                removalSinks_.erase(node);
            }
            for (HidReportSink* sink : sinks)
                sink->OnInterfaceRemoved(node);
        }
        // The node string belongs to device, so this comes after the sinks have been told.
        udev_device_unref(device);
    }
    udev_monitor_unref(monitor);
    udev_unref(context);
}

} // namespace hid
