#pragma once
// Reads a HID report descriptor into its top-level collections.
//
// Data indices number the non-constant fields of each report kind within one top-level
// collection, in descriptor order, one per field; that is how the receiver's vendor reports
// (one byte a field) are addressed. Bit offsets run per report id across the whole descriptor.

#include "platform/hid/HidTopCollection.h"

#include <optional>
#include <vector>

namespace hid {

class HidReportDescriptor {
public:
    // Largest descriptor a HID device may report.
    static constexpr size_t kMaxLength = 4096;

    // Nothing when the bytes are not a well-formed descriptor (truncated items, unbalanced
    // collections, oversized fields or reports).
    static std::optional<std::vector<HidTopCollection>> Parse(const BYTE* data, size_t length);
};

} // namespace hid
