#pragma once
// The class list written to a file as the editor's grid shows it: a heading row, then a row
// per student of pen number (empty for none), first name, last name and mark.

#include <QString>
#include <vector>

using ClassListTable = std::vector<std::vector<QString>>;

// The headings of the program's language, as the Excel 97-2003 workbook and the text files
// carry them.
std::vector<QString> LocalisedClassListHeadings();
// The fixed English headings of the workbook the newer route writes.
std::vector<QString> EnglishClassListHeadings();

// UTF-16 little-endian with its byte-order mark, the four texts joined by "," without
// quoting, each line ended by CR LF. False with the reason when the file cannot be written.
bool WriteClassListText(const QString& path, const ClassListTable& table, QString& error);
// An .xlsx when the name ends so, else an Excel 97-2003 workbook; texts only, pens too.
bool WriteClassListWorkbook(const QString& path, const ClassListTable& table, QString& error);
