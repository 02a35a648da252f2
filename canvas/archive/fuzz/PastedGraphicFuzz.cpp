// Feeds outside bytes to the page's own entries for pasted, dropped and received graphic text.
#include "canvas/archive/fuzz/ArchiveFuzzSetup.h"
#include "canvas/document/Canvas.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    archivefuzz::SetUpOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Canvas page(nullptr, nullptr, nullptr);
    page.AddGraphic(text.c_str(), POINT{5, 5});
    page.AddGraphic(text.c_str());
    page.IsFreeHand(text.c_str());
    return 0;
}
