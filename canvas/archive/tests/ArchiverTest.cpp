/*
 * Checks the XML archive layer by itself, without pages or graphics. The writer cases build
 * elements through LxDocArchiver's current element and compare the finished text, mostly with
 * stored files. The reader cases load a text into LxDocUNArchiver, choose the root with
 * decodeObject, then look elements up by key; a lookup replaces the kept nodes that
 * SelectObjectForID and KeptCount report, so the order of calls matters. The remaining cases pass
 * short strings through ValueText to the static value parsers and check that what ArchiveText
 * writes reads back unchanged.
 */
#include "canvas/archive/ArchiveText.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "platform/testing/SourceFiles.h"

#include <charconv>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// The three blanks before encoding belong to the expected bytes. This is also the complete text of
// a writer that was given no root.
constexpr const char* kHeader = "<?xml version='1.0'   encoding='UTF-8'?>";

// Shows a missing value as <null>, so that a failed lookup cannot pass for an element whose text
// is empty.
std::string text(const ArchiveValue* value)
{
    return value ? std::string(value->text()) : std::string("<null>");
}

TEST(LxDocArchiver, WritesTypedChildrenUnderTheRoot)
{
    LxDocArchiver writer;
    writer.encodeObjectForKey("kov_canvas");
    // The root goes in through the document itself, because encodeObject throws xml::Error when
    // there is no parent to append to.
    writer.m_document.appendRoot(writer.m_current);
    writer.encodeObjectForKey("kov_size");
    writer.SetObjectAttribute("class_id", "string");
    writer.SetObjectValue(ArchiveText::Size(800, 600));
    writer.encodeObject();
    writer.encodeObjectForKey1("kov_title");
    writer.SetObjectAttribute("class_id", "string");
    // The two bytes C3 BC are one UTF-8 character, and the angle brackets must be escaped in XML,
    // so the comparison covers both conversions.
    writer.SetObjectValue(QString::fromUtf8("Seite \xC3\xBC <1>"));
    writer.encodeObject();

    EXPECT_EQ(
        writer.m_document.text(), suitetest::SourceText("canvas/archive/tests/files/typed-children.xml"));
}

TEST(LxDocArchiver, AppendingWithoutParentIsAnError)
{
    LxDocArchiver writer;
    writer.encodeObjectForKey("kov_graphic");
    EXPECT_THROW(writer.encodeObject(), xml::Error);
    // Attribute and value calls without a current element are ignored.
    LxDocArchiver empty;
    empty.SetObjectAttribute("a", "b");
    empty.SetObjectValue("c");
    EXPECT_EQ(empty.m_document.text(), kHeader);
}

// Each pass destroys its fresh writer before the outer text is taken, so the outer document has to
// keep the moved element alive without the document it came from.
TEST(LxDocArchiver, FreshWriterRootMovesIntoTheOuterList)
{
    LxDocArchiver outer;
    outer.encodeObjectForKey("kov_graphic-list");
    outer.m_document.appendRoot(outer.m_current);
    for (const char* id : {"a", "b"}) {
        LxDocArchiver fresh;
        fresh.encodeObjectForKey("kov_graphic");
        fresh.SetObjectAttribute("class_id", id);
        fresh.m_document.appendRoot(fresh.m_current);
        outer.m_document.appendChild(outer.m_current, fresh.m_document.root());
    }
    EXPECT_EQ(outer.m_document.text(), suitetest::SourceText("canvas/archive/tests/files/graphic-list.xml"));
}

class LxDocUNArchiverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no case runs on a reader
        // that has no document.
        ASSERT_TRUE(reader.LoadXML(suitetest::SourceText("canvas/archive/tests/files/nested-graphics.xml")));
        ASSERT_TRUE(reader.decodeObject());
    }
    LxDocUNArchiver reader;
};

// The frame found first is the inner graphic's, although the search begins at the outer one:
// ElementReaderSeesOnlyItsSubtree reads the same text from the inner graphic alone. Both frames
// are kept, so the count is 2 while the returned value is the first one's.
TEST_F(LxDocUNArchiverTest, LookupFindsTheFirstElementOfTheWholeDocument)
{
    EXPECT_EQ(text(reader.decodeObjectForKey("kov_frame")), "{{1, 2}, {3, 4}}");
    EXPECT_EQ(reader.KeptCount(), 2);
    EXPECT_STREQ(reader.m_text.c_str(), "element");

    // Whichever node is current, the search covers the whole document.
    reader.m_current = reader.SelectObjectForID(1);
    EXPECT_EQ(text(reader.decodeObjectForKey("kov_frame")), "{{1, 2}, {3, 4}}");

    // Exact names: neither the list nor the doc element match.
    reader.decodeObjectForKey("kov_graphic");
    EXPECT_EQ(reader.KeptCount(), 2);
    EXPECT_STREQ(reader.SelectObjectForID(0).attribute("id"), "outer");
    EXPECT_STREQ(reader.SelectObjectForID(1).attribute("id"), "inner");
    // An index past the kept nodes, or a negative one, gives an empty node that tests false
    // instead of reading outside the list.
    EXPECT_FALSE(reader.SelectObjectForID(2));
    EXPECT_FALSE(reader.SelectObjectForID(-1));
}

TEST_F(LxDocUNArchiverTest, ContainerLookupReadsItsWholeText)
{
    // The text of a container joins the texts below it in document order: the inner frame's, then
    // the word late from further on.
    EXPECT_EQ(text(reader.decodeObjectForKey("kov_graphic")), "{{1, 2}, {3, 4}}late");
    EXPECT_EQ(text(reader.decodeObjectForKey("kov_graphic_doc")), "");
}

// A failed lookup returns null and empties the kept list but leaves m_selected where it was.
// Callers therefore have to test the returned pointer; m_selected still names the element found
// before.
TEST_F(LxDocUNArchiverTest, MissingKeyKeepsTheSelection)
{
    reader.decodeObjectForKey("kov_graphic-list");
    const xml::Node selected = reader.m_selected;
    EXPECT_EQ(reader.decodeObjectForKey("kov_path"), nullptr);
    EXPECT_EQ(reader.KeptCount(), 0);
    EXPECT_EQ(reader.m_selected, selected);
}

TEST_F(LxDocUNArchiverTest, AttributesAndChildren)
{
    reader.decodeObjectForKey("kov_graphic");
    const xml::Node own = reader.SelectObjectForID(0);
    EXPECT_EQ(reader.DecodeNumberForBSTR(reader.GetObjectAttribute(own, "angle")), 12.5f);
    // An absent attribute and an empty node both give null, which the value parsers accept.
    EXPECT_EQ(reader.GetObjectAttribute(own, "opacity"), nullptr);
    EXPECT_EQ(reader.GetObjectAttribute(xml::Node(), "angle"), nullptr);

    reader.GetChilds();
    ASSERT_EQ(reader.KeptCount(), 3);
    EXPECT_STREQ(reader.GetChild(0).name(), "kov_graphic-list");
    // Three children are kept, so 3 is the first index past them; the result and m_child are then
    // both empty.
    EXPECT_FALSE(reader.GetChild(3));
    EXPECT_FALSE(reader.m_child);

    // One level down, as the page and group readers go.
    reader.m_current = reader.GetChild(0);
    // GetChilds works from m_current, so it has to be moved down before the call. The three nodes
    // kept for the level above are replaced by the single member.
    reader.GetChilds();
    ASSERT_EQ(reader.KeptCount(), 1);
    EXPECT_STREQ(reader.GetChild(0).attribute("id"), "inner");
}

TEST_F(LxDocUNArchiverTest, ElementReaderSeesOnlyItsSubtree)
{
    reader.decodeObjectForKey("kov_graphic");
    LxDocUNArchiver unit;
    unit.LoadElement(reader.SelectObjectForID(1));
    ASSERT_TRUE(unit.decodeObject());
    // The loaded element takes part in its own search: the inner graphic is found as the one
    // match, while the document's root lies outside the unit and is not found.
    EXPECT_EQ(text(unit.decodeObjectForKey("kov_graphic")), "{{1, 2}, {3, 4}}");
    EXPECT_EQ(unit.KeptCount(), 1);
    EXPECT_EQ(unit.decodeObjectForKey("kov_graphic_doc"), nullptr);
    // The unit already holds the inner element when it is handed the outer one, and it throws.
    EXPECT_THROW(unit.LoadElement(reader.SelectObjectForID(0)), xml::Error);

    EXPECT_EQ(text(reader.decodeObjectForKeyfromChild("kov_graphic-list")), "{{1, 2}, {3, 4}}");
    // The child search does not go down to deeper levels: the lookup over the whole document does
    // find a kov_frame here.
    EXPECT_EQ(reader.decodeObjectForKeyfromChild("kov_frame"), nullptr);
    EXPECT_EQ(reader.m_childCount, 2);
}

TEST(LxDocUNArchiver, EmptyOrBrokenDocumentHasNoRoot)
{
    LxDocUNArchiver reader;
    EXPECT_FALSE(reader.decodeObject());
    EXPECT_EQ(reader.decodeObjectForKey("kov_graphic_doc"), nullptr);
    // The text breaks off inside a tag. LoadXML reports false, and the reader then behaves as if
    // nothing had been loaded.
    EXPECT_FALSE(reader.LoadXML("<kov_graphic_doc><kov_document"));
    EXPECT_FALSE(reader.decodeObject());
    EXPECT_FALSE(reader.LoadFile("/nonexistent/file.kbx"));
}

// A value parser's input, as an attribute of a small document.
class ValueText {
public:
    // Stores the string as attribute t of a one-element document and fetches it back through a
    // reader, so the parsers get an ArchiveValue made the way the archive makes them.
    explicit ValueText(const std::string& value)
    {
        xml::Node root = doc.appendRoot(doc.createElement("v"));
        root.setAttribute("t", value);
        reader.LoadElement(root);
        got = reader.GetObjectAttribute(root, "t");
    }
    xml::Document doc;
    LxDocUNArchiver reader;
    // Use it while this object lives. A temporary ValueText lasts to the end of the full
    // expression, which covers the parser call it is written in.
    const ArchiveValue* got = nullptr;
};

TEST(ArchiveValueParsers, Numbers)
{
    struct Case {
        std::string text;
        float expected;
    };
    // Leading blanks are skipped and reading stops at the first character that cannot continue the
    // number: 12,5 gives 12, 0x10 gives 0, and 1e drops its unfinished exponent and gives 1. The
    // last two rows mark the length limit: after 254 blanks the digit is character 255 and counts,
    // after 255 blanks it is character 256 and is ignored.
    const std::vector<Case> cases = {
        {"1.000000", 1.0f},
        {"  2.5abc", 2.5f},
        {"abc", 0.0f},
        {"", 0.0f},
        {"-3.25", -3.25f},
        {"+4", 4.0f},
        {".5", 0.5f},
        {"7.", 7.0f},
        {".", 0.0f},
        {"1e2", 100.0f},
        {"1e", 1.0f},
        {"2E-1x", 0.2f},
        {"\t\n 9", 9.0f},
        {"0x10", 0.0f},
        {"inf", 0.0f},
        {"12,5", 12.0f},
        {std::string(254, ' ') + "7", 7.0f},
        {std::string(255, ' ') + "7", 0.0f},
    };
    for (const Case& c : cases) {
        ValueText v(c.text);
        EXPECT_FLOAT_EQ(LxDocUNArchiver::DecodeNumberForBSTR(v.got), c.expected) << "'" << c.text << "'";
    }
    EXPECT_EQ(LxDocUNArchiver::DecodeNumberForBSTR(nullptr), 0.0f);
    // 1e300 is far beyond the float range, and Truncate must still give the largest int, because
    // converting such a float directly would be undefined behaviour.
    EXPECT_EQ(
        ArchiveText::Truncate(LxDocUNArchiver::DecodeNumberForBSTR(ValueText("1e300").got)), 2147483647);
    // Truncation goes towards zero; rounding down would give -3.
    EXPECT_EQ(ArchiveText::Truncate(-2.9f), -2);
}

TEST(ArchiveValueParsers, NumbersAreRoundedAsByAFullConversion)
{
    // Decimal texts of every length around the point where a double stops holding the digits
    // exactly, each compared with the correctly rounded conversion of the same text.
    std::mt19937 random(7);
    // The fixed seed gives the same 5000 texts in each run, so a failing number can be reproduced.
    for (int c = 0; c < 5000; ++c) {
        std::string number = random() % 4 == 0 ? "-" : "";
        // Up to 11 digits on each side of the point make at most 22, well beyond the 15 that a
        // double is sure to hold.
        const unsigned whole = random() % 12, fraction = random() % 12;
        for (unsigned i = 0; i < whole; ++i)
            number += char('0' + random() % 10);
        if (fraction > 0 || whole == 0)
            number += '.';
        // With no whole digits and no fraction drawn, one digit is still added, giving a text such
        // as .7 and not a lone point. With whole digits and no fraction the text has no point at
        // all.
        for (unsigned i = 0; i < fraction || (whole == 0 && i == 0); ++i)
            number += char('0' + random() % 10);
        double expected = 0;
        std::from_chars(number.data(), number.data() + number.size(), expected);
        EXPECT_EQ(LxDocUNArchiver::DecodeNumberForBSTR(ValueText(number).got), float(expected)) << number;
    }
}

TEST(ArchiveValueParsers, PointsSizesAndFrames)
{
    using paint::RectF;
    struct Case {
        std::string text;
        RectF frame; // DecodeFramesizeForBSTR
        RectF size; // DecodeCanvassizeForBSTR
    };
    // RectF is x, y, width, height. The last column shows the size parser on a frame text: behind
    // the first brace stands another brace, which reads as 0, and behind the first comma stands
    // 20, so {{10, 20}, {300, 40}} gives width 0 and height 20.
    const std::vector<Case> cases = {
        {"{{10.000000, 20.000000}, {300.000000, 40.000000}}", {10, 20, 300, 40}, {0, 0, 0, 20}},
        {"{1024.000000, 768.000000}", {0, 0, 0, 0}, {0, 0, 1024, 768}},
        {"{{-1.5, 2}, {3, -4}}", {-1.5f, 2, 3, -4}, {0, 0, 0, 2}},
        {"{{1, 2}}", {1, 2, 0, 0}, {0, 0, 0, 2}},
        {"no separators", {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        ValueText v(c.text);
        EXPECT_EQ(LxDocUNArchiver::DecodeFramesizeForBSTR(v.got), c.frame) << c.text;
        EXPECT_EQ(LxDocUNArchiver::DecodeCanvassizeForBSTR(v.got), c.size) << c.text;
    }
    EXPECT_EQ(
        LxDocUNArchiver::DecodePointForBSTR(ValueText("{3.5, -2.000000}").got), paint::PointF(3.5f, -2));
    EXPECT_EQ(LxDocUNArchiver::DecodePointForBSTR(nullptr), paint::PointF());
    EXPECT_EQ(LxDocUNArchiver::DecodeFramesizeForBSTR(nullptr), RectF());
}

TEST(ArchiveValueParsers, ColoursReadBackRounded)
{
    struct Case {
        std::string text;
        uint32_t argb;
    };
    // The order is alpha, red, green, blue, each scaled by 255 and rounded: 0.498039 * 255 is
    // 126.99995 and must become 0x7F, where truncating would give 0x7E. Components missing from
    // the text are 0, as in {0.5}.
    const std::vector<Case> cases = {
        {"{1.000000, 0.501961, 0.000000, 0.250980}", 0xFF800040},
        {"{0.498039, 0, 0, 0}", 0x7F000000},
        {"{1, 1, 1, 1}", 0xFFFFFFFF},
        {"{0.5}", 0x80000000},
        {"garbage", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LxDocUNArchiver::DecodeColorForBstr(ValueText(c.text).got), c.argb) << c.text;
    EXPECT_EQ(LxDocUNArchiver::DecodeColorForBstr(nullptr), 0u);

    // Every byte value survives any number of write and read cycles.
    for (uint32_t byte = 0; byte < 256; ++byte) {
        // Each of the four channels runs through all 256 values in a different order, so a swapped
        // channel shows up. For byte 1 the colour is 0x01FE015B.
        const uint32_t argb = byte << 24 | (255 - byte) << 16 | byte << 8 | (byte ^ 0x5A);
        const std::string written = ArchiveText::Color(argb);
        const uint32_t back = LxDocUNArchiver::DecodeColorForBstr(ValueText(written).got);
        EXPECT_EQ(back, argb) << written;
        EXPECT_EQ(ArchiveText::Color(back), written);
    }
}

TEST(ArchiveText, FormsAndFlags)
{
    EXPECT_EQ(ArchiveText::Number(1), "1.000000");
    EXPECT_EQ(ArchiveText::Number(-0.25f), "-0.250000");
    EXPECT_EQ(ArchiveText::Integer(-1), "-1");
    EXPECT_EQ(ArchiveText::Point(1.5f, 2), "{1.500000, 2.000000}");
    EXPECT_EQ(ArchiveText::Frame(0, 0, 1024, 768), "{{0.000000, 0.000000}, {1024.000000, 768.000000}}");
    EXPECT_EQ(ArchiveText::Color(0xFF800040), "{1.000000, 0.501961, 0.000000, 0.250980}");
    EXPECT_STREQ(ArchiveText::Flag(false), "No");
    // The second argument replaces the word for false; without it the word is No. True is written
    // as YES.
    EXPECT_STREQ(ArchiveText::Flag(false, "NO"), "NO");
    EXPECT_STREQ(ArchiveText::Flag(true), "YES");

    // Only the exact upper-case YES counts as true. Another case, a trailing blank, an empty text
    // or a null value all read as false.
    for (const char* no : {"No", "NO", "yes", "Yes", "YES ", ""})
        EXPECT_FALSE(ArchiveText::IsYes(ValueText(no).got)) << no;
    EXPECT_TRUE(ArchiveText::IsYes(ValueText("YES").got));
    EXPECT_FALSE(ArchiveText::IsYes(nullptr));
}

} // namespace
