#pragma once
// Writing workbooks of text cells: Excel 97-2003 files (.xls) by our own BIFF8 writer inside a
// compound file, since no library here writes them, and Office Open XML workbooks (.xlsx)
// through libxlsxwriter. Files are written whole or not at all.

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

struct TextSheet {
    QString name;
    std::vector<std::vector<QString>> rows; // row by row; an empty text leaves its cell empty
};

// A picture on an .xlsx sheet, its top left corner in a cell, moved by pixels.
struct SheetPicture {
    int sheet = 0;
    int row = 0, column = 0;
    QString path; // PNG or JPEG
    int xOffset = 0, yOffset = 0;
};

// At most three sheets and 65,536 rows a sheet in an .xls; false with the reason otherwise.
bool WriteXlsWorkbook(const QString& path, const std::vector<TextSheet>& sheets, QString& error);
bool WriteXlsxWorkbook(const QString& path, const std::vector<TextSheet>& sheets,
    const std::vector<SheetPicture>& pictures, QString& error);

// The parts of an .xls, for the tests of its structure.
std::string Biff8WorkbookStream(const std::vector<TextSheet>& sheets);
// A compound file holding one stream named "Workbook"; empty when the stream is too large for
// a file without extra sector tables (about 7 MB).
std::string CompoundFileWithWorkbook(const std::string& stream);

inline constexpr int kMaxXlsSheets = 3;
inline constexpr int kMaxXlsRows = 65536;
