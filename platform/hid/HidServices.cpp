/*
 * Hands out the HID services in force: an installed override if there is one, otherwise a system
 * set built on first use. Overrides nest, each scope restoring what it replaced, so scopes must
 * end in reverse order of creation. The set holds bare pointers, so the objects behind an override
 * must outlive its use.
 */
#include "platform/hid/HidServices.h"

#include "platform/hid/Clock.h"
#include "platform/hid/HidrawBackend.h"
#include "platform/hid/RawInputHub.h"
#include "platform/hid/UinputPointer.h"

#include <mutex>
#include <optional>

namespace hid {

namespace {

std::mutex servicesMutex;
std::optional<HidServices> installed;

struct SystemParts {
    // Declared before the hub, which is constructed with a reference to it.
    HidrawBackend backend;
    RawInputHub rawInput{backend};
    UinputPointer pointer;
    SystemClock clock;

    // The reader threads deliver into the hub, so they end before it does.
    ~SystemParts() { backend.Stop(); }
};

HidServices SystemServices()
{
    static SystemParts parts;
    return HidServices{&parts.backend, &parts.rawInput, &parts.pointer, &parts.clock};
}

} // namespace

HidServices CurrentHidServices()
{
    {
        std::lock_guard lock(servicesMutex);
        if (installed)
            return *installed;
    }
    return SystemServices();
}

ScopedHidServices::ScopedHidServices(const HidServices& services)
{
    std::lock_guard lock(servicesMutex);
    hadPrevious_ = installed.has_value();
    if (hadPrevious_)
        previous_ = *installed;
    installed = services;
}

ScopedHidServices::~ScopedHidServices()
{
    std::lock_guard lock(servicesMutex);
    if (hadPrevious_)
        installed = previous_;
    else
        installed.reset();
}

} // namespace hid
