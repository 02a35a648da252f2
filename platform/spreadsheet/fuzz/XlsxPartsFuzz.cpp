// The .xlsx parts a workbook brings: its shared strings, then a sheet using them. The input's
// first zero byte separates the two.
#include "platform/spreadsheet/SpreadsheetReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::vector<QString> shared = ParseXlsxSharedStrings(input.substr(0, split));
    ParseXlsxSheet(split == std::string::npos ? std::string() : input.substr(split + 1), shared);
    return 0;
}
