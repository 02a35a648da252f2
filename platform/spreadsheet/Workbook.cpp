/*
 * Bounds-checked reads and growing writes over a sheet's rows, which may differ in length: a read
 * outside them gives one shared empty cell, a write extends them first.
 */
#include "platform/spreadsheet/Workbook.h"

const SpreadsheetCell& Worksheet::Cell(int row, int column) const
{
    static const SpreadsheetCell empty;
    if (row < 0 || column < 0 || size_t(row) >= rows.size() || size_t(column) >= rows[size_t(row)].size())
        return empty;
    return rows[size_t(row)][size_t(column)];
}

void Worksheet::Set(int row, int column, SpreadsheetCell cell)
{
    if (row < 0 || column < 0)
        return;
    if (size_t(row) >= rows.size())
        rows.resize(size_t(row) + 1);
    auto& cells = rows[size_t(row)];
    if (size_t(column) >= cells.size())
        cells.resize(size_t(column) + 1);
    cells[size_t(column)] = std::move(cell);
    // columns never shrinks here: a cell in column 26 raises it to at least 27.
    columns = std::max(columns, column + 1);
}

const Worksheet* Workbook::Sheet(const QString& name) const
{
    for (const Worksheet& sheet : sheets)
        if (sheet.name == name)
            return &sheet;
    return nullptr;
}
