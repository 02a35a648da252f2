/*
 * Packs field values into HID reports by a parsed layout and passes finished reports to the
 * interface. SetData works only on the caller's buffer; SetOutputReport and GetInputReport do the
 * device transfer and fail when there is no interface.
 */
#include "platform/hid/HidCollection.h"

#include "platform/hid/HidInterface.h"

namespace hid {

namespace {

// Lowest bit first, leaving neighbouring bits alone. Value 10 in 4 bits at offset 6 sets bit 7 of
// the first byte and bit 1 of the second.
void PutBits(BYTE* data, UINT bitOffset, UINT bitSize, ULONG value)
{
    for (UINT i = 0; i < bitSize; ++i) {
        UINT bit = bitOffset + i;
        BYTE mask = BYTE(1u << (bit % 8));
        if ((value >> i) & 1u)
            data[bit / 8] |= mask;
        else
            data[bit / 8] &= BYTE(~mask);
    }
}

} // namespace

HidCollection::HidCollection(
    std::string path, std::unique_ptr<HidInterface> interface, HidTopCollection layout)
    : path_(std::move(path))
    , interface_(std::move(interface))
    , layout_(std::move(layout))
{
}

HidCollection::~HidCollection() = default;

bool HidCollection::SetData(
    ReportKind kind, const HIDP_DATA* items, ULONG count, BYTE* report, size_t length) const
{
    if (report == nullptr || length == 0 || (items == nullptr && count != 0))
        return false;
    bool ok = true;
    int reportId = -1;
    for (ULONG i = 0; i < count; ++i) {
        const HidReportField* field = layout_.FindField(kind, items[i].DataIndex);
        // The first item written fixes the report ID, and items of other reports are skipped.
        // Valid items are still written when the result is false.
        if (field == nullptr || (reportId >= 0 && field->reportId != reportId)) {
            ok = false;
            continue;
        }
        // Rounds up to whole bytes and adds the ID byte: offset 8 with 4 bits needs 3 bytes.
        if (size_t(field->bitOffset + field->bitSize + 7) / 8 + 1 > length) {
            ok = false;
            continue;
        }
        reportId = field->reportId;
        report[0] = field->reportId;
        // Field offsets do not count the ID byte, hence report + 1.
        PutBits(report + 1, field->bitOffset, field->bitSize, items[i].RawValue);
    }
    return ok;
}

bool HidCollection::SetOutputReport(const BYTE* report, size_t length)
{
    return interface_ && report != nullptr && interface_->WriteOutputReport(report, length);
}

bool HidCollection::GetInputReport(BYTE* report, size_t length)
{
    return interface_ && report != nullptr && length != 0 && interface_->GetInputReport(report, length);
}

} // namespace hid
