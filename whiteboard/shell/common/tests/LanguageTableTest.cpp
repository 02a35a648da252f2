/*
 * Checks how a language id leads to a string file and when LangPath.ini may replace the current
 * one. The first test compares lookups in a small table and the whiteboard's table with expected
 * names. The second takes one temporary folder through failing states to a working one, so its
 * steps depend on their order.
 */
#include "whiteboard/shell/common/LanguageTable.h"

#include "support/strings/Langtable.h"
#include "whiteboard/shell/common/ProgramMain.h"

#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

const STRING_FILE_TABLE kTwoRows[] = {
    {0, u"Language\\Viewer_en.ini"},
    {1031, u"Language\\Viewer_ger.ini"},
};

// Holds the table by reference, so the table must outlive the case.
struct FileCase {
    const LanguageTable& table;
    WORD langId;
    std::u16string_view file;
};

TEST(LanguageTableTest, FirstRowWithTheIdWinsAndRowZeroServesTheRest)
{
    const LanguageTable viewer{kTwoRows};
    // In the small table 1031 has a row of its own, 0 matches row 0 directly, and 1041 has no row
    // and falls back to row 0.
    const FileCase cases[] = {
        {viewer, 1031, u"Language\\Viewer_ger.ini"},
        {viewer, 0, u"Language\\Viewer_en.ini"},
        {viewer, 1041, u"Language\\Viewer_en.ini"},
        {WhiteboardLanguageTable(), 1033, u"Language\\ZOdovedo_enUS.ini"},
        {WhiteboardLanguageTable(), 2052, u"Language\\ZOdovedo_en.ini"},
        // Spanish appears twice; the French rows after the Mexican ones are never reached.
        {WhiteboardLanguageTable(), 3082, u"Language\\ZOdovedo_spa.ini"},
        {WhiteboardLanguageTable(), 1036, u"Language\\ZOdovedo_fre.ini"},
        {WhiteboardLanguageTable(), 4, u"Language\\ZOdovedo_en.ini"},
    };
    for (const FileCase& c : cases)
        EXPECT_EQ(c.table.FileFor(c.langId), c.file) << c.langId;
    EXPECT_EQ(WhiteboardLanguageTable().Rows().size(), std::size_t(kWhiteboardLanguageRows));
    // With no rows there is no row 0 to fall back on, and the answer is an empty name.
    EXPECT_TRUE(LanguageTable({}).FileFor(1031).empty());
}

std::u16string current()
{
    return zynGetiniFileName();
}

TEST(LanguageTableTest, LangPathFileNamesTheStringFileOnlyWhenItIsThere)
{
    QTemporaryDir documents;
    const std::filesystem::path folder = documents.path().toStdString();
    // The blank and the "ü" check that the path is decoded as UTF-8 and that blanks inside it are
    // kept.
    const std::filesystem::path strings = folder / "Sprache ü.ini";
    std::ofstream(strings) << "[Any]\nKey=Text\n";
    // Gives the failing calls below a known name to leave unchanged.
    zynSetiniFileName(u"/nowhere/before.ini");
    const std::u16string before = current();

    EXPECT_FALSE(UseLangPathFile(folder)) << "no LangPath.ini";
    std::ofstream(folder / "LangPath.ini") << "";
    EXPECT_FALSE(UseLangPathFile(folder)) << "empty";
    std::ofstream(folder / "LangPath.ini") << (folder / "missing.ini").string();
    EXPECT_FALSE(UseLangPathFile(folder)) << "names a missing file";
    EXPECT_EQ(current(), before);

    // The CRLF ending must be trimmed, or the name would match no file.
    std::ofstream(folder / "LangPath.ini") << strings.string() << "\r\n";
    ASSERT_TRUE(UseLangPathFile(folder));
    EXPECT_EQ(QString::fromStdU16String(current()), QString::fromStdString(strings.string()));
}

} // namespace
