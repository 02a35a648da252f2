// The frame header decoder meets whatever a peer writes.
#include "platform/ipc/WireFrame.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto header = decodeFrameHeader({data, size});
    if (header && header->payloadLength > kMaxWirePayload)
        __builtin_trap();
    return 0;
}
