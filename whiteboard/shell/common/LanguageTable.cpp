/*
 * Maps a Windows language id to the path of its string file. FileFor searches the rows by id, Pick
 * hands the same rows to zynPickStringFile, and WhiteboardLanguageTable gives out the one shared
 * table built from kRows. The row count is fixed by kWhiteboardLanguageRows: one row too many does
 * not compile, while one too few leaves a default row at the end, so the constant must change
 * together with the list.
 */
#include "whiteboard/shell/common/LanguageTable.h"

namespace {

// First match wins, so the French rows after the Mexican Spanish ones are never reached;
// they stay so that the table keeps its row numbers.
const STRING_FILE_TABLE kRows[kWhiteboardLanguageRows] = {
    {0, u"Language\\ZOdovedo_en.ini"},
    {1024, u"Language\\ZOdovedo_en.ini"},
    {1025, u"Language\\ZOdovedo_ar.ini"},
    {2049, u"Language\\ZOdovedo_ar.ini"},
    {3073, u"Language\\ZOdovedo_ar.ini"},
    {4097, u"Language\\ZOdovedo_ar.ini"},
    {5121, u"Language\\ZOdovedo_ar.ini"},
    {6145, u"Language\\ZOdovedo_ar.ini"},
    {7169, u"Language\\ZOdovedo_ar.ini"},
    {8193, u"Language\\ZOdovedo_ar.ini"},
    {9217, u"Language\\ZOdovedo_ar.ini"},
    {10241, u"Language\\ZOdovedo_ar.ini"},
    {11265, u"Language\\ZOdovedo_ar.ini"},
    {12289, u"Language\\ZOdovedo_ar.ini"},
    {13313, u"Language\\ZOdovedo_ar.ini"},
    {14337, u"Language\\ZOdovedo_ar.ini"},
    {15361, u"Language\\ZOdovedo_ar.ini"},
    {16385, u"Language\\ZOdovedo_ar.ini"},
    {1028, u"Language\\ZOdovedo_tc.ini"},
    {2052, u"Language\\ZOdovedo_en.ini"},
    {3076, u"Language\\ZOdovedo_tc.ini"},
    {4100, u"Language\\ZOdovedo_tc.ini"},
    {1029, u"Language\\ZOdovedo_cz.ini"},
    {1031, u"Language\\ZOdovedo_ger.ini"},
    {2055, u"Language\\ZOdovedo_ger.ini"},
    {3079, u"Language\\ZOdovedo_ger.ini"},
    {4103, u"Language\\ZOdovedo_ger.ini"},
    {5127, u"Language\\ZOdovedo_ger.ini"},
    {1033, u"Language\\ZOdovedo_enUS.ini"},
    {2057, u"Language\\ZOdovedo_enUK.ini"},
    {3081, u"Language\\ZOdovedo_en.ini"},
    {4105, u"Language\\ZOdovedo_en.ini"},
    {5129, u"Language\\ZOdovedo_en.ini"},
    {6153, u"Language\\ZOdovedo_en.ini"},
    {7177, u"Language\\ZOdovedo_en.ini"},
    {8201, u"Language\\ZOdovedo_en.ini"},
    {9225, u"Language\\ZOdovedo_en.ini"},
    {10249, u"Language\\ZOdovedo_en.ini"},
    {11273, u"Language\\ZOdovedo_en.ini"},
    {1035, u"Language\\ZOdovedo_fi.ini"},
    {1036, u"Language\\ZOdovedo_fre.ini"},
    {2060, u"Language\\ZOdovedo_fre.ini"},
    {3084, u"Language\\ZOdovedo_fre.ini"},
    {4108, u"Language\\ZOdovedo_fre.ini"},
    {5132, u"Language\\ZOdovedo_fre.ini"},
    {3082, u"Language\\ZOdovedo_spa.ini"},
    {2058, u"Language\\ZOdovedo_mespa.ini"},
    {3082, u"Language\\ZOdovedo_spa.ini"},
    {4106, u"Language\\ZOdovedo_mespa.ini"},
    {5130, u"Language\\ZOdovedo_mespa.ini"},
    {6154, u"Language\\ZOdovedo_mespa.ini"},
    {7178, u"Language\\ZOdovedo_mespa.ini"},
    {8202, u"Language\\ZOdovedo_mespa.ini"},
    {9226, u"Language\\ZOdovedo_mespa.ini"},
    {10250, u"Language\\ZOdovedo_mespa.ini"},
    {11274, u"Language\\ZOdovedo_mespa.ini"},
    {12298, u"Language\\ZOdovedo_mespa.ini"},
    {13322, u"Language\\ZOdovedo_mespa.ini"},
    {14346, u"Language\\ZOdovedo_mespa.ini"},
    {15370, u"Language\\ZOdovedo_mespa.ini"},
    {16394, u"Language\\ZOdovedo_mespa.ini"},
    {17418, u"Language\\ZOdovedo_mespa.ini"},
    {18442, u"Language\\ZOdovedo_mespa.ini"},
    {19466, u"Language\\ZOdovedo_mespa.ini"},
    {20490, u"Language\\ZOdovedo_mespa.ini"},
    {1036, u"Language\\ZOdovedo_fre.ini"},
    {2060, u"Language\\ZOdovedo_fre.ini"},
    {3084, u"Language\\ZOdovedo_fre.ini"},
    {4108, u"Language\\ZOdovedo_fre.ini"},
    {5132, u"Language\\ZOdovedo_fre.ini"},
    {1040, u"Language\\ZOdovedo_ita.ini"},
    {2064, u"Language\\ZOdovedo_ita.ini"},
    {1041, u"Language\\ZOdovedo_jap.ini"},
    {1042, u"Language\\ZOdovedo_kor.ini"},
    {2066, u"Language\\ZOdovedo_kor.ini"},
    {1043, u"Language\\ZOdovedo_dut.ini"},
    {2067, u"Language\\ZOdovedo_dut.ini"},
    {1045, u"Language\\ZOdovedo_po.ini"},
    {1046, u"Language\\ZOdovedo_por.ini"},
    {2070, u"Language\\ZOdovedo_por.ini"},
    {1049, u"Language\\ZOdovedo_rus.ini"},
    {1054, u"Language\\ZOdovedo_tha.ini"},
    {1055, u"Language\\ZOdovedo_tur.ini"},
};

} // namespace

// Compares the whole id, not just the language in its low ten bits, so a regional variant needs a
// row of its own. 4100 finds the "tc" file, but 5124, the same language with another region, has
// no row and gets the first row's file, ZOdovedo_en.ini.
std::u16string_view LanguageTable::FileFor(WORD langId) const
{
    // An empty table has no first row to fall back on, so the caller gets an empty path and must
    // be ready for it.
    if (m_rows.empty())
        return {};
    // The order of rows decides between duplicates: 2060 stands in the table twice, and the
    // earlier row answers. A new row for an id already listed further up has no effect here.
    for (const STRING_FILE_TABLE& row : m_rows) {
        if (row.langId == langId)
            return row.filePath;
    }
    // The first row doubles as the default for unknown ids, so whatever is placed at the top
    // becomes the fallback language file.
    return m_rows.front().filePath;
}

int LanguageTable::Pick() const
{
    // Passes the rows on in table order with their count. Unlike FileFor it takes no language id
    // and has no check of its own for an empty table.
    return zynPickStringFile(m_rows.data(), int(m_rows.size()));
}

const LanguageTable& WhiteboardLanguageTable()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The language guarantees that simultaneous first calls still build it once.
    static const LanguageTable table{kRows};
    return table;
}
