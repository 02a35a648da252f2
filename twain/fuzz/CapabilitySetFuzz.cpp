// MSG_SET takes the application's container as it comes: any kind, any length, any bytes.
// Input: the capability id (2 bytes, little-endian), the container kind (2 bytes), then the
// container's bytes, which become the handle's whole content.

#include "platform/base/ByteOrder.h"
#include "platform/twain/TwainMemory.h"
#include "twain/Capabilities.h"
#include "twain/TwainSource.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

TW_IDENTITY& OpenedBy()
{
    static TW_IDENTITY app = [] {
        TW_IDENTITY identity{};
        identity.Id = 1;
        identity.ProtocolMajor = 1;
        identity.ProtocolMinor = 6;
        TW_IDENTITY source = dsIdentity;
        source.Id = 2;
        DS_Entry(&identity, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source);
        return identity;
    }();
    return app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    TW_IDENTITY& app = OpenedBy();
    TW_CAPABILITY cap{readLE16(data), readLE16(data + 2), twain::AllocHandle(size - 4)};
    {
        twain::HandleLock lock(cap.hContainer);
        std::memcpy(lock.data(), data + 4, size - 4);
    }
    DS_Entry(&app, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
    twain::FreeHandle(cap.hContainer);
    // What was set is answered back whole.
    TW_CAPABILITY current{readLE16(data), 0, nullptr};
    if (DS_Entry(&app, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &current) == TWRC_SUCCESS)
        twain::FreeHandle(current.hContainer);
    return 0;
}
