#pragma once
// A program's language table: language id to string file. The first row with the id wins and
// row 0 serves every id that no row holds. Each program passes its own rows; the whiteboard's
// 83 rows are the default.

#include "platform/base/WinTypes.h"
#include "support/strings/Langtable.h"

#include <span>
#include <string_view>

class LanguageTable {
public:
    constexpr explicit LanguageTable(std::span<const STRING_FILE_TABLE> rows)
        : m_rows(rows)
    {
    }

    std::span<const STRING_FILE_TABLE> Rows() const { return m_rows; }

    // The string file the pick chooses for langId, relative to the program's folder.
    std::u16string_view FileFor(WORD langId) const;

    // Makes the file of the user's language setting the current string file.
    int Pick() const;

private:
    std::span<const STRING_FILE_TABLE> m_rows;
};

inline constexpr int kWhiteboardLanguageRows = 83;

const LanguageTable& WhiteboardLanguageTable();
