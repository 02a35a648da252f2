#pragma once
// A top-level collection of a report descriptor: its usage and the fields of its reports.
// Linux shows one hidraw node per interface, and an interface's descriptor may hold several
// top-level collections told apart by their report ids; this record is what a Win32 HID
// collection was.

#include "platform/hid/HidReportField.h"

#include <vector>

namespace hid {

struct HidTopCollection {
    USAGE usagePage = 0;
    USAGE usage = 0;
    bool numberedReports = false;
    std::vector<HidReportField> fields;

    bool HasReport(ReportKind kind, BYTE reportId) const;
    // Byte length of the longest report of that kind, report id byte included; 0 when none.
    WORD ReportByteLength(ReportKind kind) const;
    WORD DataIndexCount(ReportKind kind) const;
    HIDP_CAPS Caps() const;
    const HidReportField* FindField(ReportKind kind, WORD dataIndex) const;
};

} // namespace hid
