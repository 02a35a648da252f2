// The libudev monitor behind WatchDevices: one thread polls the monitor and a stop pipe. A
// removed node's USB parent is gone by the time its event comes, so every node's path is
// remembered from the start-up listing and from its arrival.
#include "platform/hotplug/DeviceNotices.h"
#include "platform/hotplug/SimulatedDeviceSource.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <libudev.h>
#include <map>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace hotplug {

namespace {

constexpr const char* kSubsystems[] = {"video4linux", "hidraw"};

// A missing attribute arrives as null and becomes 0; "2c3a" becomes 0x2C3A, with no prefix needed.
uint16_t hexId(const char* text)
{
    return text ? uint16_t(std::strtoul(text, nullptr, 16)) : 0;
}

// Builds the interface path from the node's USB ancestor if it has one, otherwise from the
// properties udev stored with the event. Needs both ids in that second case; with one missing the
// node counts as not on USB.
std::string pathOf(udev_device* device)
{
    const char* subsystem = udev_device_get_subsystem(device);
    const char* name = udev_device_get_sysname(device);
    // The parent is borrowed from the device and must not be unreferenced here; it is valid as
    // long as the device is.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    if (usb) {
        return DeviceInterfacePath(subsystem ? subsystem : "",
            hexId(udev_device_get_sysattr_value(usb, "idVendor")),
            hexId(udev_device_get_sysattr_value(usb, "idProduct")), name ? name : "");
    }
    // Without its parent (a removal not seen arriving), udev's own properties still tell.
    const char* vendor = udev_device_get_property_value(device, "ID_VENDOR_ID");
    const char* product = udev_device_get_property_value(device, "ID_MODEL_ID");
    return DeviceInterfacePath(
        subsystem ? subsystem : "", hexId(vendor), hexId(product), name ? name : "", vendor && product);
}

class UdevDeviceWatch : public DeviceWatch {
public:
    // Takes over the context, the monitor and both pipe ends, which the destructor releases. The
    // monitor must already be receiving: a node that appears during the listing then waits in its
    // queue instead of slipping between the listing and the thread.
    UdevDeviceWatch(udev* context, udev_monitor* monitor, NoticeHandler handler, const int (&stop)[2])
        : context_(context)
        , monitor_(monitor)
        , handler_(std::move(handler))
        , stopPipe_{stop[0], stop[1]}
    {
        // Must finish before the thread starts. From then on only that thread touches the path
        // map, which is why the map has no lock.
        ListPresent();
        thread_ = std::thread([this] { Run(); });
    }
    // The written byte makes the stop pipe readable and so ends a poll that has no timeout. The
    // join comes before anything is closed or released, because the thread uses the pipe and the
    // monitor until it returns. A handler must not end its own watch, as the thread would then
    // join itself.
    ~UdevDeviceWatch() override
    {
        const char stop = 1;
        (void)!::write(stopPipe_[1], &stop, 1);
        thread_.join();
        ::close(stopPipe_[0]);
        ::close(stopPipe_[1]);
        udev_monitor_unref(monitor_);
        udev_unref(context_);
    }

private:
    // Fills the path map with the nodes already there, without telling the handler about them;
    // their later removal can then still be named with USB ids.
    void ListPresent()
    {
        udev_enumerate* walk = udev_enumerate_new(context_);
        for (const char* subsystem : kSubsystems)
            udev_enumerate_add_match_subsystem(walk, subsystem);
        udev_enumerate_scan_devices(walk);
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(walk))
        {
            const char* syspath = udev_list_entry_get_name(entry);
            // A node may vanish between the scan and this call, in which case it is passed over.
            if (udev_device* device = udev_device_new_from_syspath(context_, syspath)) {
                paths_[syspath] = pathOf(device);
                udev_device_unref(device);
            }
        }
        udev_enumerate_unref(walk);
    }

    void Run()
    {
        pollfd watched[2] = {{udev_monitor_get_fd(monitor_), POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        for (;;) {
            // An interrupted poll, for one, ends here and is simply started again.
            if (::poll(watched, 2, -1) < 0)
                continue;
            // Looked at before the monitor, so a stop wins over device events still queued.
            if (watched[1].revents)
                return;
            if (watched[0].revents & POLLIN)
                Receive();
        }
    }

    // Takes one event per call. If more are queued the monitor stays readable and the next poll
    // returns at once. Actions other than "add" and "remove" cause no notice.
    void Receive()
    {
        udev_device* device = udev_monitor_receive_device(monitor_);
        if (!device)
            return;
        const std::string action = udev_device_get_action(device) ? udev_device_get_action(device) : "";
        const std::string syspath = udev_device_get_syspath(device);
        if (action == "add") {
            const std::string path = pathOf(device);
            // Stored before the handler runs, and replaces an entry the listing may have made for
            // the same node.
            paths_[syspath] = path;
            handler_({DBT_DEVICEARRIVAL, path});
        } else if (action == "remove") {
            const auto known = paths_.find(syspath);
            // Copied out of the map, since the erase below destroys the stored string before the
            // handler needs it.
            const std::string path = known != paths_.end() ? known->second : pathOf(device);
            if (known != paths_.end())
                paths_.erase(known);
            handler_({DBT_DEVICEREMOVECOMPLETE, path});
        }
        udev_device_unref(device);
    }

    udev* context_;
    udev_monitor* monitor_;
    NoticeHandler handler_;
    int stopPipe_[2];
    std::map<std::string, std::string> paths_; // syspath to interface path
    std::thread thread_;
};

} // namespace

std::string DeviceInterfacePath(
    std::string_view subsystem, uint16_t vendorId, uint16_t productId, std::string_view node, bool onUsb)
{
    std::string path = "USB#";
    if (onUsb) {
        // The ids take 17 characters at their longest, so the buffer has room to spare.
        char ids[32];
        std::snprintf(ids, sizeof ids, "VID_%04X&PID_%04X", vendorId, productId);
        path += ids;
    } else {
        path += "NONE";
    }
    path += '#';
    // toupper is undefined for negative values, hence the cast. The node's name below keeps its
    // case.
    for (char c : subsystem)
        path += char(std::toupper(static_cast<unsigned char>(c)));
    path += '#';
    path += node;
    return path;
}

// Both sources are offered behind one call, the simulated one first. On the udev side each failed
// step releases what the earlier ones made and returns null; after the last step the watch owns it
// all.
std::unique_ptr<DeviceWatch> WatchDevices(NoticeHandler handler)
{
    if (SimulatedDeviceSource* simulated = SimulatedDeviceSource::Current())
        return simulated->Watch(std::move(handler));
    udev* context = udev_new();
    if (!context)
        return nullptr;
    // The "udev" source delivers events after the udev daemon has handled them, so the properties
    // pathOf falls back on are filled in.
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor) {
        udev_unref(context);
        return nullptr;
    }
    for (const char* subsystem : kSubsystems)
        udev_monitor_filter_add_match_subsystem_devtype(monitor, subsystem, nullptr);
    int stop[2];
    // The pipe is opened only once receiving works, so neither failure leaves descriptors to
    // close.
    if (udev_monitor_enable_receiving(monitor) < 0 || ::pipe2(stop, O_CLOEXEC) != 0) {
        udev_monitor_unref(monitor);
        udev_unref(context);
        return nullptr;
    }
    return std::unique_ptr<DeviceWatch>(new UdevDeviceWatch(context, monitor, std::move(handler), stop));
}

} // namespace hotplug
