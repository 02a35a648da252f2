#pragma once
// Spreadsheet workbooks as the programs read and write them: sheets of cells by row and column.

#include <QString>
#include <vector>

struct SpreadsheetCell {
    enum class Kind { Empty, Integer, Number, Text };
    Kind kind = Kind::Empty;
    double number = 0; // Integer and Number
    QString text; // Text
};

struct Worksheet {
    QString name;
    // Row by row from the sheet's first; a row holds its cells up to its last one.
    std::vector<std::vector<SpreadsheetCell>> rows;
    // The sheet's columns as the file states them (the used range), at least every cell's.
    int columns = 0;

    // The cell, or an empty one outside the rows.
    const SpreadsheetCell& Cell(int row, int column) const;
    void Set(int row, int column, SpreadsheetCell cell);
};

struct Workbook {
    std::vector<Worksheet> sheets;
    // The sheet of that name, or null.
    const Worksheet* Sheet(const QString& name) const;
};
