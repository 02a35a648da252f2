/*
 * Hands hand-made notices to watches without touching libudev. The constructor publishes the
 * newest source in an atomic pointer, which WatchDevices reads to choose between this source and
 * udev. A source keeps bare pointers to its watches, and each watch takes its own pointer out when
 * it ends, so the source must outlive them.
 */
#include "platform/hotplug/SimulatedDeviceSource.h"

#include <algorithm>
#include <atomic>

namespace hotplug {

namespace {

std::atomic<SimulatedDeviceSource*> current{nullptr};

} // namespace

class SimulatedDeviceSource::SimulatedWatch : public DeviceWatch {
public:
    SimulatedWatch(SimulatedDeviceSource& source, NoticeHandler handler)
        : source_(source)
        , handler_(std::move(handler))
    {
    }
    ~SimulatedWatch() override
    {
        std::lock_guard lock(source_.mutex_);
        std::erase(source_.watches_, this);
    }
    void Tell(const DeviceNotice& notice) { handler_(notice); }

private:
    SimulatedDeviceSource& source_;
    NoticeHandler handler_;
};

SimulatedDeviceSource::SimulatedDeviceSource()
{
    current = this;
}

SimulatedDeviceSource::~SimulatedDeviceSource()
{
    // A failed exchange writes into its first argument, so it gets a local copy. If a later source
    // has taken the place, that one stays current.
    SimulatedDeviceSource* self = this;
    current.compare_exchange_strong(self, nullptr);
}

SimulatedDeviceSource* SimulatedDeviceSource::Current()
{
    return current.load();
}

size_t SimulatedDeviceSource::Watches() const
{
    std::lock_guard lock(mutex_);
    return watches_.size();
}

std::unique_ptr<DeviceWatch> SimulatedDeviceSource::Watch(NoticeHandler handler)
{
    auto watch = std::make_unique<SimulatedWatch>(*this, std::move(handler));
    // Declared after the watch, the lock is released first should push_back throw, so the watch's
    // destructor can take it.
    std::lock_guard lock(mutex_);
    watches_.push_back(watch.get());
    return watch;
}

// The lock is held while the handlers run, so a watch that ends meanwhile waits for them.
void SimulatedDeviceSource::Tell(const DeviceNotice& notice)
{
    // The mutex is not recursive: a handler must not start, end or count watches.
    std::lock_guard lock(mutex_);
    for (SimulatedWatch* watch : watches_)
        watch->Tell(notice);
}

} // namespace hotplug
