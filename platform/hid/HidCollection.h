#pragma once
// One opened top-level collection: the interface it lives on and its report layout. Stands in
// for a Win32 HID collection handle together with its preparsed data.

#include "platform/hid/HidTopCollection.h"

#include <memory>
#include <string>

namespace hid {

class HidInterface;

class HidCollection {
public:
    HidCollection(std::string path, std::unique_ptr<HidInterface> interface, HidTopCollection layout);
    ~HidCollection();

    const std::string& Path() const { return path_; }
    const HidTopCollection& Layout() const { return layout_; }
    HIDP_CAPS Caps() const { return layout_.Caps(); }

    // Places the items' raw values into a zeroed report of the given kind by data index,
    // report id in byte 0. False when an index is unknown, the items span two reports, or a
    // field does not fit in length; the fields that could be placed stay placed.
    bool SetData(ReportKind kind, const HIDP_DATA* items, ULONG count, BYTE* report, size_t length) const;
    bool SetOutputReport(const BYTE* report, size_t length);
    bool GetInputReport(BYTE* report, size_t length);

private:
    std::string path_;
    std::unique_ptr<HidInterface> interface_;
    HidTopCollection layout_;
};

} // namespace hid
