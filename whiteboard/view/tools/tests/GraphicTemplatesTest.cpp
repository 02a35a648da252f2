// The style template files: their defaults, the byte-exact lines, reading what they hold.
#include "whiteboard/view/tools/GraphicTemplates.h"

#include "platform/base/AtomicFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A failed read marks the test as failed but does not stop it: ASSERT_EQ cannot be used in a
// function that returns a value.
std::string Contents(const std::filesystem::path& file)
{
    std::string bytes;
    EXPECT_EQ(readWholeFile(file, bytes), FileRead::Read);
    return bytes;
}

// Gives each test an empty folder of its own, removed with the fixture. The member order matters:
// data is built from dir.path(), so dir has to be declared before it.
class TemplateFilesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::filesystem::path data{dir.path().toStdString()};
    GraphicTemplateFiles files;
    GraphicTemplateTable table;
};

TEST_F(TemplateFilesTest, AFirstStartWritesFiveFilesOfFourDefaultLines)
{
    files.LoadGraphicTemplates(table, data);
    for (int tool = 1; tool <= 5; ++tool) {
        const std::string text = Contents(data / "Template" / (std::to_string(tool) + ".txt"));
        // Four line feeds and as many carriage returns: the files keep CR LF line ends.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << tool;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 4) << tool;
    }
    const std::string pen = Contents(files.FileOf(2));
    // The + 1 keeps the line feed, so the line's ending is compared as well.
    EXPECT_EQ(pen.substr(0, pen.find('\n') + 1),
        "2,0,4,0,0,255,0,0,0,1,255,255,255,255,0,0,0,Arial,18,0,0,0,255,0,0,0,1,\r\n");
    // The table holds what the files hold.
    EXPECT_EQ(table.Find(2, 3)->penColor, 0xC0FFFF00u);
    EXPECT_EQ(table.Find(2, 3)->penWidth, 20);
    EXPECT_EQ(table.Find(4, 3)->fillColor, 0xFF000080u);
    EXPECT_TRUE(table.Find(4, 3)->fill);
    EXPECT_EQ(table.Find(3, 1)->fontSize, 16);
    EXPECT_TRUE(table.Find(3, 1)->italic);
    EXPECT_EQ(table.Find(1, 3)->caps, 36);
    EXPECT_EQ(table.Find(1, 3)->dashStyle, 4);
    for (int tool = 1; tool <= 5; ++tool) {
        EXPECT_TRUE(table.Find(tool, 0)->current);
        EXPECT_FALSE(table.Find(tool, 1)->current);
    }
}

TEST_F(TemplateFilesTest, LinesAreReadAsWrittenAndWrittenBackByteForByte)
{
    // The line is both the input and the expected output; width and outline check that the numbers
    // in between were understood and not just carried through. Colours stand as alpha, red, green,
    // blue: 192,255,255,0 becomes 0xC0FFFF00.
    struct Case {
        const char* line;
        float width;
        DWORD outline;
    };
    const Case cases[] = {
        {"2,0,20,0,0,192,255,255,0,1,255,255,255,255,0,0,0,Arial,18,0,0,0,192,255,255,0,0,\r\n", 20,
            0xC0FFFF00},
        {"4,3,8,1,36,255,0,0,128,0,255,0,0,128,1,7,9,Times New Roman,24,1,1,1,255,0,0,128,1,\r\n", 8,
            0xFF000080},
        // Mends: a fraction, a sign and a font that is no ASCII survive.
        {"2,-3,2.5,0,0,255,1,2,3,1,255,255,255,255,0,-1,0,Gen Jyuu Gothic "
         "\xE6\x98\x8E\xE6\x9C\x9D,18,0,0,0,255,0,0,0,0,"
         "\r\n",
            2.5f, 0xFF010203},
        // A font name with a comma in it.
        {"3,0,10,0,0,255,0,0,0,1,255,255,255,255,0,0,0,Sans, Bold,12,1,0,0,255,0,150,0,0,\r\n", 10,
            0xFF000000},
    };
    for (const Case& c : cases) {
        const GraphicTemplate t = ParseTemplateLine(c.line);
        EXPECT_EQ(t.penWidth, c.width) << c.line;
        EXPECT_EQ(t.penColor, c.outline) << c.line;
        EXPECT_EQ(FormatTemplateLine(t), c.line);
    }
    EXPECT_EQ(ParseTemplateLine(cases[2].line).value1, -3);
    EXPECT_EQ(ParseTemplateLine(cases[2].line).fontName,
        QString::fromUtf8("Gen Jyuu Gothic \xE6\x98\x8E\xE6\x9C\x9D"));
    // A line normally has 27 fields. The comma in this name makes 28 pieces, so the fields behind
    // the font cannot be found by counting commas from the left; the text colour 255,0,150,0 read
    // as 0xFF009600 shows that they still land right.
    EXPECT_EQ(ParseTemplateLine(cases[3].line).fontName, "Sans, Bold");
    EXPECT_EQ(ParseTemplateLine(cases[3].line).textColor, 0xFF009600u);
}

TEST_F(TemplateFilesTest, AShortLineLeavesZeroAndColourNumbersKeepEightBits)
{
    const GraphicTemplate t = ParseTemplateLine("2,,6,1,0,511,0,0,0");
    EXPECT_EQ(t.shapeKind, 2);
    // The empty second field reads as 0 and still holds its place, so the width after it is 6.
    EXPECT_EQ(t.value1, 0);
    EXPECT_EQ(t.penWidth, 6);
    // 511 is 0x1FF; its low eight bits are 0xFF, which gives an alpha of 255.
    EXPECT_EQ(t.penColor, 0xFF000000u);
    EXPECT_EQ(t.fontName, "");
    EXPECT_EQ(t.fontSize, 0);
    EXPECT_EQ(t.textColor, 0u);
}

TEST_F(TemplateFilesTest, AFileOfSixLinesFillsFourAndASavedRowReadsBackTheSame)
{
    // FileOf gets only a tool number, so the folder has to be made known by this load first.
    files.LoadGraphicTemplates(table, data);
    std::string six;
    for (int i = 0; i < 6; ++i)
        six += "2," + std::to_string(i)
            + ",3,0,0,255,0,0,0,1,255,255,255,255,0,0,0,Arial,18,0,0,0,255,0,0,0,0,\r\n";
    ASSERT_TRUE(writeFileAtomically(files.FileOf(2), six));
    files.ReadTemplateFile(table, files.FileOf(2), 2);
    EXPECT_EQ(table.Find(2, 3)->value1, 3);

    // 7.25 has an exact binary form, so the comparison after the round trip can be for equality.
    table.Find(2, 1)->penWidth = 7.25f;
    // The literal is split because "b" and "e" are hex digits and would otherwise be read as part
    // of the escape \x9C.
    table.Find(2, 1)->fontName = QString::fromUtf8("\xC3\x9C"
                                                   "berschrift");
    ASSERT_TRUE(files.SaveGraphicTemplates(2, table));
    const std::string saved = Contents(files.FileOf(2));
    GraphicTemplateTable again;
    files.ReadTemplateFile(again, files.FileOf(2), 2);
    std::string rewritten;
    for (const GraphicTemplate& t : again.rows[2])
        rewritten += FormatTemplateLine(t);
    EXPECT_EQ(rewritten, saved);
    EXPECT_EQ(again.Find(2, 1)->penWidth, 7.25f);
    EXPECT_EQ(again.Find(2, 1)->fontName, table.Find(2, 1)->fontName);
}

} // namespace
