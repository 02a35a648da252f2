/*
 * Answers questions about a parsed collection by scanning its field list on each call, with
 * nothing cached, so the answers follow the list as it stands. Caps gathers the lengths and counts
 * for the three report kinds.
 */
#include "platform/hid/HidTopCollection.h"

#include <algorithm>
#include <map>

namespace hid {

bool HidTopCollection::HasReport(ReportKind kind, BYTE reportId) const
{
    return std::any_of(fields.begin(), fields.end(),
        [&](const HidReportField& f) { return f.kind == kind && f.reportId == reportId; });
}

WORD HidTopCollection::ReportByteLength(ReportKind kind) const
{
    std::map<BYTE, UINT> bitsPerReport;
    for (const HidReportField& f : fields) {
        if (f.kind == kind) {
            UINT& end = bitsPerReport[f.reportId];
            // Takes the furthest field end, not the sum of sizes, since padding between fields is
            // not in the list. A last field of 8 bits at offset 8 ends at 16, which gives (16 + 7)
            // / 8 + 1 = 3 bytes with the id.
            end = std::max(end, f.bitOffset + f.bitSize);
        }
    }
    UINT longest = 0;
    for (const auto& [id, bits] : bitsPerReport)
        longest = std::max(longest, (bits + 7) / 8 + 1);
    return WORD(longest);
}

WORD HidTopCollection::DataIndexCount(ReportKind kind) const
{
    return WORD(
        std::count_if(fields.begin(), fields.end(), [&](const HidReportField& f) { return f.kind == kind; }));
}

HIDP_CAPS HidTopCollection::Caps() const
{
    HIDP_CAPS caps;
    caps.Usage = usage;
    caps.UsagePage = usagePage;
    caps.InputReportByteLength = ReportByteLength(ReportKind::Input);
    caps.OutputReportByteLength = ReportByteLength(ReportKind::Output);
    caps.FeatureReportByteLength = ReportByteLength(ReportKind::Feature);
    caps.NumberInputDataIndices = DataIndexCount(ReportKind::Input);
    caps.NumberOutputDataIndices = DataIndexCount(ReportKind::Output);
    caps.NumberFeatureDataIndices = DataIndexCount(ReportKind::Feature);
    return caps;
}

const HidReportField* HidTopCollection::FindField(ReportKind kind, WORD dataIndex) const
{
    for (const HidReportField& f : fields) {
        // The pointer refers into fields and is valid only until that vector changes.
        if (f.kind == kind && f.dataIndex == dataIndex)
            return &f;
    }
    return nullptr;
}

} // namespace hid
