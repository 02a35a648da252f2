#pragma once
// Reading a workbook: Excel 97-2003 files (.xls, BIFF8 in a compound file) through freexl, in a
// child process of its own, Office Open XML workbooks (.xlsx) through minizip and pugixml. The
// kind is told by the file's first bytes, not by its name. Files, their parts and their cell
// counts are bounded before anything is parsed.

#include "platform/spreadsheet/Workbook.h"

#include <QString>
#include <optional>

struct WorkbookRead {
    std::optional<Workbook> workbook;
    QString error; // why there is none
};

WorkbookRead ReadWorkbook(const QString& path);

// The newest Excel file generation the readers handle, as the programs ask an installed
// Excel's version: 12 (2007, .xlsx) since both readers are here.
int FindExcelVersion();

// The .xlsx parts parsed from their texts; for the fuzz target. sheetXml is read with the
// shared strings given.
std::optional<Worksheet> ParseXlsxSheet(
    const std::string& sheetXml, const std::vector<QString>& sharedStrings);
std::vector<QString> ParseXlsxSharedStrings(const std::string& xml);

// The bounds.
inline constexpr qint64 kMaxWorkbookFileBytes = 64 << 20;
inline constexpr qint64 kMaxWorkbookPartBytes = 64 << 20;
inline constexpr qint64 kMaxWorkbookCells = 2'000'000;
