// Reads arbitrary bytes as a region file; whatever is accepted must store and read back alike.
#include "support/skin/RegionData.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto region = RegionFromData(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!region)
        return 0;
    const auto again = RegionFromData(RegionDataOf(*region));
    if (!again || !again->xored(*region).isEmpty())
        std::abort();
    return 0;
}
