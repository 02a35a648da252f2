// Report descriptors come from devices; the parser and the layout built from it must hold up
// against any bytes.
#include "platform/hid/HidCollection.h"
#include "platform/hid/HidInterface.h"
#include "platform/hid/HidReportDescriptor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto parsed = hid::HidReportDescriptor::Parse(data, size);
    if (!parsed)
        return 0;
    for (const hid::HidTopCollection& top : *parsed) {
        hid::HIDP_CAPS caps = top.Caps();
        hid::HidCollection collection("fuzz", nullptr, top);
        hid::HIDP_DATA items[8];
        for (WORD i = 0; i < 8; ++i)
            items[i] = hid::HIDP_DATA{i, 0xFFFFFFFFu};
        BYTE report[64] = {};
        collection.SetData(hid::ReportKind::Output, items, 8, report, sizeof report);
        collection.SetData(
            hid::ReportKind::Input, items, 8, report, caps.InputReportByteLength % sizeof report);
    }
    return 0;
}
