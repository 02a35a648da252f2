#pragma once
// One field of a report: where its bits sit and the data index that addresses it.

#include "platform/hid/HidTypes.h"

namespace hid {

struct HidReportField {
    ReportKind kind = ReportKind::Input;
    BYTE reportId = 0;
    // Offset from the first byte after the report id byte.
    UINT bitOffset = 0;
    UINT bitSize = 0;
    WORD dataIndex = 0;
    USAGE usagePage = 0;
    USAGE usage = 0;
};

} // namespace hid
