/*
 * Tests building, writing, parsing and limiting documents in memory, the element index, and
 * loading and saving files. Many tests compare the written text, which checks structure, order and
 * escaping at once. The file tests share a fixture that gives each one a directory of its own, so
 * they can also check that no temporary file stays behind. Limits are often set to exactly what a
 * document needs and then one lower, which pins the boundary from both sides. Some tests fork or
 * read the process's memory figures, so they need POSIX calls and Linux's /proc.
 */
#include "platform/xml/Document.h"

#include "platform/xml/ElementIndex.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using xml::Document;
using xml::Node;

std::vector<std::string> names(const std::vector<Node>& nodes)
{
    std::vector<std::string> out;
    for (const Node& n : nodes)
        out.emplace_back(n.name());
    return out;
}

// Copies the text, because the view may point into scratch, which ends with this function.
std::string whole(const Node& node)
{
    std::string scratch;
    return std::string(node.wholeText(scratch));
}

TEST(XmlDocument, WritesInstructionRootAndChildrenWithoutIndentation)
{
    Document doc;
    // The three blanks must come out as given: the data of an instruction is not taken apart and
    // put together again.
    doc.appendProcessingInstruction("xml", "version='1.0'   encoding='UTF-8'");
    Node canvas = doc.appendRoot(doc.createElement("kov_canvas"));
    Node size = doc.createElement("kov_size");
    size.setAttribute("class_id", "string");
    size.setAttribute("b", "2");
    size.setAttribute("class_id", "number"); // replaced in place, order kept
    size.setText("{800.000000, 600.000000}");
    Node title = doc.createElement("kov_title");
    // An empty text adds no text node, so the element is written as a single self-closed tag.
    title.setText("");
    doc.appendChild(canvas, size);
    doc.appendChild(canvas, title);

    EXPECT_EQ(doc.text(),
        "<?xml version='1.0'   encoding='UTF-8'?><kov_canvas><kov_size class_id=\"number\" "
        "b=\"2\">{800.000000, 600.000000}</kov_size><kov_title/></kov_canvas>");
}

TEST(XmlDocument, CreatedElementStaysOutOfTheTreeUntilAppended)
{
    Document doc;
    Node a = doc.createElement("a");
    EXPECT_FALSE(doc.root());
    EXPECT_EQ(doc.text(), "");
    doc.appendRoot(a);
    EXPECT_EQ(doc.root(), a);
    // Both refused changes must leave the tree as it was, which the last check of the text shows.
    EXPECT_THROW(doc.appendRoot(doc.createElement("b")), xml::Error);
    EXPECT_THROW(doc.appendChild(Node(), doc.createElement("c")), xml::Error);
    EXPECT_EQ(doc.text(), "<a/>");
}

TEST(XmlDocument, AppendingFromAnotherDocumentCopiesTheSubtree)
{
    Document inner;
    Node g = inner.appendRoot(inner.createElement("kov_graphic"));
    g.setAttribute("class_id", "pen_graphic");
    Node path = inner.createElement("kov_path");
    path.setText("M 1 2");
    inner.appendChild(g, path);

    Document outer;
    Node list = outer.appendRoot(outer.createElement("kov_graphic-list"));
    // Appended twice from the same source: each call makes a copy of its own, where a move would
    // leave only one and empty inner.
    outer.appendChild(list, inner.root());
    outer.appendChild(list, inner.root());

    EXPECT_EQ(outer.text(),
        "<kov_graphic-list><kov_graphic class_id=\"pen_graphic\"><kov_path>M 1 2</kov_path>"
        "</kov_graphic><kov_graphic class_id=\"pen_graphic\"><kov_path>M 1 2</kov_path>"
        "</kov_graphic></kov_graphic-list>");
    EXPECT_EQ(inner.text(), "<kov_graphic class_id=\"pen_graphic\"><kov_path>M 1 2</kov_path></kov_graphic>");
}

TEST(XmlDocument, TextAndAttributesSurviveWriteAndParse)
{
    // A parser may turn tabs and line ends in attribute values into blanks, and a carriage return
    // in text into a line feed, so these values come back only if the writer escapes them. The
    // padded value and the single blank would be lost to trimming, and the last one holds UTF-8
    // sequences of two and three bytes.
    const std::vector<std::string> cases = {
        "plain",
        "a < b && c > d",
        "quote \" and apostrophe '",
        "tab\tline\nreturn\r\nend",
        " padded ",
        " ",
        "\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9",
    };
    for (const std::string& value : cases) {
        Document doc;
        Node root = doc.appendRoot(doc.createElement("r"));
        root.setAttribute("v", value);
        Node child = doc.createElement("c");
        child.setText(value);
        doc.appendChild(root, child);

        Document back;
        ASSERT_TRUE(back.load(doc.text())) << value;
        EXPECT_STREQ(back.root().attribute("v"), value.c_str()) << value;
        EXPECT_EQ(whole(back.root().children().at(0)), value);
        // Writing the parsed tree gives the same text again, so repeated loading and saving does
        // not drift.
        EXPECT_EQ(back.text(), doc.text()) << value;
    }
}

TEST(XmlDocument, WholeTextJoinsEveryTextBelowTheNode)
{
    Document doc;
    ASSERT_TRUE(doc.load("<a>x<b>y<c>z</c></b><![CDATA[<w>]]><!-- no -->v</a>"));
    // The CDATA content counts as plain text, its angle brackets included, while the comment adds
    // nothing.
    EXPECT_EQ(whole(doc.root()), "xyz<w>v");
    // Children include text nodes: the text x is at 0, so b is at 1.
    EXPECT_EQ(whole(doc.root().children().at(1)), "yz");
    EXPECT_STREQ(doc.root().children().at(0).typeName(), "text");
    EXPECT_STREQ(doc.root().typeName(), "element");
    EXPECT_EQ(whole(Node()), "");
}

TEST(XmlDocument, CollectsElementsByExactNameInDocumentOrder)
{
    Document doc;
    // The names ending in -list and _doc begin with the name searched for, so a comparison by
    // prefix would wrongly collect them.
    ASSERT_TRUE(
        doc.load("<kov_graphic id='1'><kov_frame id='2'/><kov_graphic-list><kov_graphic id='3'>"
                 "<kov_frame id='4'/></kov_graphic></kov_graphic-list><kov_graphic_doc/></kov_graphic>"));
    std::vector<Node> found;
    doc.root().collectElements("kov_graphic", found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_STREQ(found[0].attribute("id"), "1");
    EXPECT_STREQ(found[1].attribute("id"), "3");

    // From an inner node only its own subtree is searched.
    std::vector<Node> frames;
    found[1].collectElements("kov_frame", frames);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_STREQ(frames[0].attribute("id"), "4");
    EXPECT_EQ(names(doc.root().children()),
        (std::vector<std::string>{"kov_frame", "kov_graphic-list", "kov_graphic_doc"}));
    EXPECT_EQ(doc.root().attribute("missing"), nullptr);
}

TEST(XmlDocument, HintedAttributeLookupsSearchOnFromTheLastOne)
{
    // A repeated name is found again after the one found last, the search wrapping round to the
    // first attribute; on an element with many attributes as on one with few.
    std::string many;
    // With the four attributes of its own the element then has 34, more than the 24 a hint keeps,
    // so this run takes the tree's hinted search and the other run the kept copies.
    for (int i = 0; i < 30; ++i)
        many += " f" + std::to_string(i) + "='" + std::to_string(i) + "'";
    for (const std::string& tail : {std::string(), many}) {
        Document doc;
        ASSERT_TRUE(doc.load("<a x='1' y='2' x='3'" + tail + " z='4'/>"));
        const Node a = doc.root();
        xml::AttributeHint hint;
        std::string seen;
        for (const char* name : {"x", "x", "x", "z", "y", "w", "x", "f29", "x"}) {
            const char* value = a.attribute(name, hint);
            seen += value ? value : "-";
        }
        // x gives 1, then 3, then wraps round to 1; z gives 4, y wraps to 2, and w is missing. The
        // miss does not move the hint, so x goes on after y and gives 3. f29 is missing or gives
        // 29, and the last x wraps round to 1 either way.
        EXPECT_EQ(seen, tail.empty() ? "13142-3-1" : "13142-3291") << tail.size();
    }
}

TEST(XmlElementIndex, ListsASubtreeAndHandsOnTheParts)
{
    Document doc;
    ASSERT_TRUE(doc.load("<a><b>t<c/><d><e/></d></b><f/></a>"));
    xml::ElementIndex index;
    index.build(doc.root());
    // Prints each entry as its name and its end, so one string shows both order and extents.
    auto listed = [](const xml::ElementIndex& of) {
        std::string out;
        for (const xml::ElementIndex::Entry& entry : of.entries())
            out += std::string(entry.name) + std::to_string(entry.end) + " ";
        return out;
    };
    // Six elements at positions 0 to 5; the text t has no entry. b at 1 covers c, d and e and so
    // ends at 5, while c at 2 has no descendants and ends at 3.
    EXPECT_EQ(listed(index), "a6 b5 c3 d5 e5 f6 ");
    ASSERT_TRUE(index.searchable());

    // The part of an inner element is its own index, as a walk from there makes it.
    const Node b = doc.root().children().at(0);
    // The children of b are the text t, then c, then d.
    const Node d = b.children().at(2);
    for (const Node& inner : {b, d, doc.root()}) {
        xml::ElementIndex part, walked;
        ASSERT_TRUE(index.extract(inner, part)) << inner.name();
        walked.build(inner);
        // The ends must count from the start of the part: d and e end at 5 in the full index but
        // at 2 in the part of d, as in a walk that starts there.
        EXPECT_EQ(listed(part), listed(walked)) << inner.name();
        EXPECT_EQ(part.entries().front().node, inner);
    }

    // Names alike in their first eight bytes and beyond are told apart, the second time as the
    // first, in the index and in the parts it hands on.
    Document alike;
    ASSERT_TRUE(alike.load("<kov_graphic_doc><kov_graphic-list><kov_graphic/><x/></kov_graphic-list>"
                           "<kov_graphic/><kov_graphic_do/></kov_graphic_doc>"));
    xml::ElementIndex names;
    names.build(alike.root());
    // The first pass stores the prefixes as it meets the entries, the second answers from the
    // stored ones. The positions are 0 for the _doc element, 1 for the list, 2 and 4 for the two
    // plain graphics, 3 for x and 5 for the _do element; 6 means not found.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(names.find("kov_graphic"), 2u);
        EXPECT_EQ(names.find("kov_graphic", 3), 4u);
        EXPECT_EQ(names.find("kov_graphic", 5), 6u);
        EXPECT_EQ(names.find("kov_graphic_do"), 5u);
        EXPECT_EQ(names.find("x"), 3u);
        EXPECT_EQ(names.find("kov_graphic_doc", 1), 6u);
        // The empty name has prefix 0, the same as an entry not read yet. It finds nothing,
        // because an entry gets its own prefix before it is compared.
        EXPECT_EQ(names.find(""), 6u);
    }
    xml::ElementIndex list;
    // The entries are copied with the prefixes stored above, so these lookups also check that
    // handed-on prefixes are right.
    ASSERT_TRUE(names.extract(alike.root().children().at(0), list));
    EXPECT_EQ(list.find("kov_graphic"), 1u);
    EXPECT_EQ(list.find("kov_graphic-list"), 0u);

    // Nodes it does not list are not found: a text, an element of another document.
    xml::ElementIndex none;
    // A text node is no element and is refused at once. The element of another document fails
    // because no entry here holds its node, whatever its name.
    EXPECT_FALSE(index.extract(b.children().at(0), none));
    Document other;
    ASSERT_TRUE(other.load("<a><b/></a>"));
    EXPECT_FALSE(index.extract(other.root(), none));
    EXPECT_FALSE(index.extract(Node(), none));
    EXPECT_TRUE(none.entries().empty());

    // Loading lists the same from the walk that checks the limits, and nothing when it refuses.
    Document loaded;
    xml::ElementIndex atLoad;
    ASSERT_TRUE(loaded.load("<a><b>t<c/><d><e/></d></b><f/></a>", {}, &atLoad));
    EXPECT_EQ(listed(atLoad), "a6 b5 c3 d5 e5 f6 ");
    xml::Limits few;
    few.maxElements = 3;
    // atLoad still holds the six entries of the load before, so finding it empty afterwards shows
    // that a refusal clears it.
    const xml::Result tooMany = loaded.load("<a><b>t<c/><d><e/></d></b><f/></a>", few, &atLoad);
    EXPECT_EQ(tooMany.error, "the document holds more than 3 elements");
    EXPECT_TRUE(atLoad.entries().empty());
    xml::Limits shallow;
    shallow.maxDepth = 2;
    const xml::Result tooDeep = loaded.load("<a><b><c/></b></a>", shallow, &atLoad);
    EXPECT_EQ(tooDeep.error, "elements are nested deeper than 2 levels");
    EXPECT_TRUE(atLoad.entries().empty());
}

TEST(XmlDocument, RefusesHostileAndBrokenInput)
{
    struct Case {
        const char* what;
        std::string bytes;
        xml::Limits limits;
    };
    // 300 levels, beyond the default limit of 256, and well formed, so only the depth can be the
    // reason for refusing it.
    const std::string deep = [] {
        std::string s;
        for (int i = 0; i < 300; ++i)
            s += "<a>";
        for (int i = 0; i < 300; ++i)
            s += "</a>";
        return s;
    }();
    // The limits are given in the order bytes, depth, elements. The large text has 17 bytes
    // against 10; the one with too many elements has 4 against 3 and stays within the other two
    // limits. The UTF-16 text states its length because it contains zero bytes.
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"not xml", "hello", {}},
        {"truncated", "<kov_graphic_doc platform=\"Win", {}},
        {"unclosed", "<a><b></a>", {}},
        {"two roots", "<a/><b/>", {}},
        {"entity declaration", "<!DOCTYPE a [<!ENTITY e \"boom\">]><a>&e;</a>", {}},
        {"external entity", "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>", {}},
        {"too deep", deep, {}},
        {"too large", "<a>0123456789</a>", {std::size_t(10), 256}},
        {"too many elements", "<a><b/><b/><b/></a>", {std::size_t(100), 256, 3}},
        // Its elements could not be counted from the bytes.
        {"UTF-16", std::string("\xff\xfe<\0a\0/\0>\0", 10), {}},
    };
    for (const Case& c : cases) {
        Document doc;
        xml::Result result = doc.load(c.bytes, c.limits);
        EXPECT_FALSE(result) << c.what;
        EXPECT_FALSE(result.error.empty()) << c.what;
        EXPECT_FALSE(doc.root()) << c.what;
    }
    Document atLimit;
    // Exactly at the limits is still accepted: this text is 11 bytes long and 2 levels deep. The
    // next one is a level deeper, and the last has just the 4 elements allowed.
    EXPECT_TRUE(atLimit.load("<a><a/></a>", {std::size_t(11), 2}));
    EXPECT_FALSE(atLimit.load("<a><a><a/></a></a>", {std::size_t(100), 2}));
    EXPECT_TRUE(atLimit.load("<a><b/><b/><b/></a>", {std::size_t(100), 256, 4}));
}

// Each text once, with its elements and their deepest nesting as the parser reads them.
TEST(XmlDocument, CountsElementsFromTheBytesAsTheParserReadsThem)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t elements;
        int depth;
    };
    const std::vector<Case> cases = {
        {"nested and empty", "<?xml version='1.0'?><a><b><c/></b><d></d></a>", 4, 3},
        {"markup in comments, instructions and CDATA", "<a><!-- <b><b> --><?pi <b> ?><![CDATA[<b>]]></a>", 1,
            1},
        {"markup in quoted values", "<a x=\"<b>\" y='/>'><c z=\"'\"/></a>", 2, 2},
        {"a close tag with blanks", "<a><b></b ><c/></a >", 3, 2},
        {"text with a greater-than sign", "<a>1 > 0<b/></a>", 2, 2},
        {"nothing after a zero byte", std::string("<a><b/></a>\0<c><c/></c>", 23), 2, 2},
    };
    for (const Case& c : cases) {
        Document doc;
        // The full size, including what follows a zero byte: 23 in that case, although the
        // elements that count lie in the first 11 bytes.
        const std::size_t bytes = c.bytes.size();
        // Accepted with its own numbers as limits and refused with one less, so a count that is
        // too high or too low by one fails here.
        EXPECT_TRUE(doc.load(c.bytes, {bytes, c.depth, c.elements})) << c.what;
        EXPECT_FALSE(doc.load(c.bytes, {bytes, c.depth, c.elements - 1})) << c.what;
        // For texts of a single level the limit would become 0, which is not tried.
        if (c.depth > 1) {
            EXPECT_FALSE(doc.load(c.bytes, {bytes, c.depth - 1, c.elements})) << c.what;
        }
    }
}

TEST(XmlDocument, UnknownEntityReferencesStayText)
{
    Document doc;
    // The predefined reference and the character reference 65, the letter A, are resolved; the
    // unknown one keeps its ampersand and semicolon.
    ASSERT_TRUE(doc.load("<a>&lt;&#65;&unknown;</a>"));
    EXPECT_EQ(whole(doc.root()), "<A&unknown;");
}

class XmlDocumentFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests that run at the same time in different
        // processes out of each other's directory.
        dir = std::filesystem::temp_directory_path()
            / ("xml-test-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(XmlDocumentFile, SavesAndLoadsTheSameBytes)
{
    Document doc;
    doc.appendProcessingInstruction("xml", "version='1.0'   encoding='UTF-8'");
    doc.appendRoot(doc.createElement("kov_graphic_doc")).setAttribute("platform", "Windows");
    const std::string path = (dir / "a.kbx").string();
    ASSERT_TRUE(doc.save(path));
    ASSERT_TRUE(doc.save(path)); // over an existing file
    EXPECT_FALSE(std::filesystem::exists(path + ".saving"));

    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, doc.text());

    Document back;
    ASSERT_TRUE(back.loadFile(path));
    EXPECT_STREQ(back.root().attribute("platform"), "Windows");
    // Three failures that must be reported in the result: a file that does not exist, one larger
    // than the 8 bytes allowed, and a save into a folder that does not exist.
    EXPECT_FALSE(back.loadFile((dir / "missing.kbx").string()));
    EXPECT_FALSE(back.loadFile(path, {std::size_t(8), 256}));
    EXPECT_FALSE(doc.save((dir / "no-such-folder" / "a.kbx").string()));
}

// Big enough that two saves of it overlap when two processes save at once.
void fillBigDocument(Document& doc, const char* mark)
{
    Node root = doc.appendRoot(doc.createElement("kov_graphic_doc"));
    // The mark stands in every element, so a file mixed from two documents would equal neither of
    // them.
    for (int i = 0; i < 20000; ++i)
        doc.appendChild(root, doc.createElement("graphic")).setAttribute("mark", mark);
}

// Gives an empty string when the file cannot be opened.
std::string contentsOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(XmlDocumentFile, ReplacedFileKeepsItsMode)
{
    Document doc;
    doc.appendRoot(doc.createElement("kov_graphic_doc"));
    const auto path = dir / "a.kbx";
    // Several modes, because a single one could match what a new file gets anyway and pass without
    // being kept.
    for (mode_t mode : {0600, 0640, 0755}) {
        // The temporary stream closes at the end of the statement, so the old file is complete
        // before its mode is set and the save replaces it.
        std::ofstream(path) << "old";
        ::chmod(path.c_str(), mode);
        ASSERT_TRUE(doc.save(path.string()));
        struct stat info { };
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask drops the bits that tell the file type and leaves the permission bits.
        EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
    }
}

TEST_F(XmlDocumentFile, PlantedLinksAtTemporaryNamesAreNotFollowed)
{
    const auto victim = dir / "victim";
    std::ofstream(victim) << "untouched";
    const auto path = dir / "a.kbx";
    // Both links lead to victim, so a save that opened either name and followed the link would
    // overwrite its text.
    for (const char* name : {"a.kbx.saving", ".a.kbx.saving.000000000000"})
        std::filesystem::create_symlink(victim, dir / name);

    Document doc;
    doc.appendRoot(doc.createElement("kov_graphic_doc"));
    ASSERT_TRUE(doc.save(path.string()));
    ASSERT_TRUE(doc.save(path.string()));
    EXPECT_EQ(contentsOf(victim), "untouched");
    // Had a planted link been renamed into place, the path would now be a link itself.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(contentsOf(path), doc.text());
}

TEST_F(XmlDocumentFile, ProcessesSavingOnePathAtOnceNeverMixTheirDocuments)
{
    Document mine, theirs;
    fillBigDocument(mine, "mine");
    fillBigDocument(theirs, "theirs");
    const auto path = (dir / "a.kbx").string();
    auto saveRepeatedly = [&](const Document& doc) {
        bool all = true;
        // save stands on the left of the operator so that it still runs after an earlier failure;
        // all 30 rounds take place in each process.
        for (int i = 0; i < 30; ++i)
            all = doc.save(path) && all;
        return all;
    };
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // The child leaves with _exit, so it neither runs the remaining tests nor removes the shared
    // directory in TearDown. Its exit status carries the outcome to the parent.
    if (child == 0)
        ::_exit(saveRepeatedly(theirs) ? 0 : 1);
    EXPECT_TRUE(saveRepeatedly(mine));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::string saved = contentsOf(path);
    // Which save came last is open, so either document is right as long as it is whole.
    EXPECT_TRUE(saved == mine.text() || saved == theirs.text());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary left";
}

// Reads one number from a line made of a name, a colon, blanks, the number and its unit. The
// substring starts after the colon; stol skips the blanks and stops before the unit. Returns -1
// when no line starts with field.
long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field))
            return std::stol(line.substr(std::strlen(field) + 1));
    return -1;
}

// How far the process grew above its size before work, at the most.
long PeakGrowthKiB(const std::function<void()>& work)
{
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5"; // the peak starts again from the present size
    // The reset must reach the kernel before the first measurement, and a refused write shows in
    // the stream only after the flush.
    reset.flush();
    EXPECT_TRUE(reset) << "the peak size cannot be reset";
    // Read after the reset, so the peak read later starts from about this size.
    const long before = StatusKiB("VmRSS");
    work();
    return StatusKiB("VmHWM") - before;
}

TEST_F(XmlDocumentFile, RefusesTooManyOrTooDeepElementsBeforeBuildingATree)
{
    // Ten million elements either way; the tree of either would take over 600 MB. Refused,
    // they cost at most their bytes read from the file and a little slack.
    constexpr std::size_t kMillions = 10'000'000;
    // Less than any of the texts: the smaller one is about 40 MB, so a load from memory that
    // copied its bytes before counting would go past it.
    constexpr long kSlackKiB = 16 * 1024;
    auto repeated = [](std::string_view piece, std::size_t times) {
        std::string out;
        out.reserve(piece.size() * times);
        for (std::size_t i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // The wide text has one element more than ten million, counting its root. The deep one goes
    // beyond both limits, and the depth is the one reported.
    const Case cases[] = {
        {"wide", "<a>" + repeated("<b/>", kMillions) + "</a>",
            "the document holds more than 8000000 elements"},
        {"deep", repeated("<a>", kMillions) + repeated("</a>", kMillions),
            "elements are nested deeper than 256 levels"},
    };
    const std::string path = (dir / "big.kbx").string();
    for (const Case& c : cases) {
        {
            // The inner block closes the stream, so the file is complete before it is loaded.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(c.bytes.data(), std::streamsize(c.bytes.size()));
        }
        Document doc;
        xml::ElementIndex index;
        xml::Result result;
        // The text was made before the measurement starts, so only what load itself takes is
        // counted.
        const long fromMemory = PeakGrowthKiB([&] { result = doc.load(c.bytes, {}, &index); });
        EXPECT_EQ(result.error, c.error) << c.what;
        EXPECT_LT(fromMemory, kSlackKiB) << c.what;
        const long fromFile = PeakGrowthKiB([&] { result = doc.loadFile(path, {}, &index); });
        EXPECT_EQ(result.error, c.error) << c.what;
        // Leaves room for one copy of the file's bytes but not for two: about 39000 KiB and the
        // slack for the wide text.
        EXPECT_LT(fromFile, long(c.bytes.size() / 1024) + kSlackKiB) << c.what;
    }
}

TEST_F(XmlDocumentFile, SavesOnlyWhatLoadingWithTheSameLimitsTakesBack)
{
    Document doc;
    doc.appendProcessingInstruction("xml", "version='1.0'   encoding='UTF-8'");
    const Node root = doc.appendRoot(doc.createElement("kov_graphic_doc"));
    const Node page = doc.appendChild(root, doc.createElement("kov_canvas"));
    doc.appendChild(page, doc.createElement("kov_graphic")).setText("text");
    doc.appendChild(root, doc.createElement("kov_canvas"));
    const std::size_t bytes = doc.text().size();
    // The instruction is no element. The root, two canvases and one graphic make 4, and the
    // graphic lies at level 3.
    const xml::Limits atLimits{bytes, 3, 4};

    const std::string path = (dir / "a.kbx").string();
    ASSERT_TRUE(doc.save(path, atLimits));
    Document back;
    ASSERT_TRUE(back.loadFile(path, atLimits));
    EXPECT_EQ(whole(back.root()), "text");

    struct Case {
        const char* what;
        xml::Limits limits;
        const char* error;
    };
    // Each case lowers a single limit by one and leaves the others exact, so the error must name
    // that limit.
    const Case beyond[] = {
        {"a byte", {bytes - 1, 3, 4}, "the document is larger than "},
        {"a level", {bytes, 2, 4}, "elements are nested deeper than 2 levels"},
        {"an element", {bytes, 3, 3}, "the document holds more than 3 elements"},
    };
    for (const Case& c : beyond) {
        {
            // Written anew for each case, so any write by the refused save would show in the
            // content.
            std::ofstream old(path, std::ios::binary | std::ios::trunc);
            old << "the old file";
        }
        const xml::Result saved = doc.save(path, c.limits);
        EXPECT_FALSE(saved) << c.what;
        // Only the start is compared, since the message about the size goes on after these words.
        EXPECT_TRUE(saved.error.starts_with(c.error)) << c.what << ": " << saved.error;
        // The same refusal as reading that text back.
        EXPECT_EQ(Document().load(doc.text(), c.limits).error, saved.error) << c.what;
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old file") << c.what;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << c.what;
    }
}

} // namespace

// A file read in sections holds the same elements and texts as read whole: the sections stand
// in the tree as empty elements and come back from their bytes, one at a time. Where the
// sections cannot be taken apart so, the whole tree is built and the result is loadFile's.
TEST_F(XmlDocumentFile, ReadsSectionsOfAFileOneAtATime)
{
    const std::vector<std::string_view> containers{"doc", "list"};
    const std::vector<std::string_view> noted{"path", "image"};
    // Prints each s element as its n attribute, its whole text and the number of path elements in
    // it: the first section below gives [1:a&b1 2:1]. The search includes top itself, so this
    // works on a whole document and on the root of a single section alike.
    auto print = [](Node top) {
        std::string out;
        std::vector<Node> elements;
        top.collectElements("s", elements);
        for (const Node& s : elements) {
            out += "[" + std::string(s.attribute("n") ? s.attribute("n") : "") + ":" + whole(s);
            std::vector<Node> paths;
            s.collectElements("path", paths);
            out += ":" + std::to_string(paths.size()) + "]";
        }
        return out;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t sections; // 0: read whole
    };
    // The count 0 stands both for files that load as one tree and for files that are refused;
    // either way the outcome must match loadFile's. In the first case the s inside CDATA and the
    // one in a comment are not elements and must not be taken for sections.
    const Case cases[] = {
        {"three sections",
            "<?xml version='1.0'?><doc a=\"1\"><t>x</t><list><s n=\"1\">a&amp;b<path>1 2</path>"
            "</s><s n='2'/><s n=\"3\"><![CDATA[<s>]]><!-- <s> --><path/><path>3</path></s></list>"
            "<image/></doc>",
            3},
        {"a section with blanks in its tags", "<doc><list><s\tn=\"1\" >x</s ></list></doc>", 1},
        {"no section", "<doc><list><t/></list></doc>", 0},
        {"a section inside another element", "<doc><list><s/><x><s/></x></list></doc>", 0},
        {"a section inside a section", "<doc><list><s><s/></s></list></doc>", 0},
        {"a zero byte", std::string("<doc><list><s/></list></doc>\0<x/>", 32), 0},
        {"a document type", "<!DOCTYPE doc><doc><list><s/></list></doc>", 0},
        {"unclosed", "<doc><list><s></list></doc>", 0},
        {"two roots", "<doc><list><s/></list></doc><doc/>", 0},
    };
    const std::string path = (dir / "sections.xml").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(c.bytes.data(), std::streamsize(c.bytes.size()));
        }
        // From here on whole means this document and hides the helper function, which print has
        // already bound.
        Document whole, split;
        const xml::Result wholeResult = whole.loadFile(path);
        const xml::Result splitResult = split.loadFileInSections(path, "s", containers, noted);
        EXPECT_EQ(splitResult.ok, wholeResult.ok);
        EXPECT_EQ(splitResult.error, wholeResult.error);
        ASSERT_EQ(split.sectionCount(), c.sections);
        // Both loads refused the file with the same error, and there is no tree to compare.
        if (!wholeResult)
            continue;
        if (c.sections == 0) {
            EXPECT_EQ(print(split.root()), print(whole.root()));
            continue;
        }
        std::vector<Node> standing;
        split.root().collectElements("s", standing);
        ASSERT_EQ(standing.size(), c.sections);
        // What stands in for a section has neither attributes nor children; those come only from
        // loadSection.
        for (const Node& s : standing)
            EXPECT_TRUE(s.children().empty() && !s.attribute("n"));
        std::string read;
        std::size_t paths = 0;
        for (std::size_t i = 0; i < c.sections; ++i) {
            Document section;
            xml::ElementIndex index;
            ASSERT_TRUE(section.loadSection(split, i, &index));
            // The index covers the section as a document of its own, so its first entry is the
            // section's element.
            EXPECT_STREQ(index.entries().front().name, "s");
            read += print(section.root());
            std::vector<Node> inSection;
            section.root().collectElements("path", inSection);
            paths += inSection.size();
        }
        // The sections printed one after another equal the print of the whole tree, which shows
        // their content and their order.
        EXPECT_EQ(read, print(whole.root()));
        ASSERT_EQ(split.noted().size(), 2u);
        // The paths in these files lie inside sections only, so the sum over the sections must
        // equal the count for the file: 1, 0 and 2 make 3 in the first case.
        EXPECT_EQ(split.noted()[0].elements, paths);
        EXPECT_EQ(split.fileBytes(), c.bytes.size());
    }

    // The names noted, and how deep they stand in themselves; a broken section is refused
    // when it is read.
    const std::string nested = "<doc><path><path/></path><list><s><image/><b></c></s></list><path/></doc>";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << nested;
    }
    Document split;
    ASSERT_TRUE(split.loadFileInSections(path, "s", containers, noted));
    ASSERT_EQ(split.sectionCount(), 1u);
    // Two paths before the list, one inside the other, and one after it make 3 with a depth of 2.
    // The image is counted although it lies in the broken section.
    EXPECT_EQ(split.noted()[0].elements, 3u);
    EXPECT_EQ(split.noted()[0].depth, 2);
    EXPECT_EQ(split.noted()[1].elements, 1u);
    EXPECT_EQ(split.noted()[1].depth, 1);
    Document section;
    EXPECT_FALSE(section.loadSection(split, 0));
    // Only section 0 exists, so an index past the end gives a refusal too.
    EXPECT_FALSE(section.loadSection(split, 1));
    // Read as one tree, the same file is refused for its broken section.
    EXPECT_FALSE(Document().loadFile(path));

    // The limits hold for the whole file, not for each section.
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // Six elements in all against a limit of 5, while either section alone has only 2.
        out << "<doc><list><s><b/></s><s><b/></s></list></doc>";
    }
    EXPECT_EQ(split.loadFileInSections(path, "s", containers, noted, {std::size_t(1000), 256, 5}).error,
        "the document holds more than 5 elements");
    // split had one section from the file before, so this also shows that a refused load drops the
    // old sections.
    EXPECT_EQ(split.sectionCount(), 0u);

    // The sections come from the file that was read, whatever takes its name meanwhile (a save
    // by another program); cut short under the reader, the file gives a refusal, not a section.
    ASSERT_TRUE(split.loadFileInSections(path, "s", containers, noted));
    ASSERT_EQ(split.sectionCount(), 2u);
    const std::string other = (dir / "other.xml").string();
    {
        std::ofstream out(other, std::ios::binary | std::ios::trunc);
        // The same length and layout as the first file, with c in place of b, so reading the
        // sections from the new file would give c and show the mistake.
        out << "<doc><list><s><c/></s><s><c/></s></list></doc>";
    }
    std::filesystem::rename(other, path);
    // The rename gives the name to another file, but the one opened by the load stays readable
    // under its open descriptor.
    ASSERT_TRUE(section.loadSection(split, 1));
    EXPECT_STREQ(section.root().children().at(0).name(), "b");
    Document cut;
    ASSERT_TRUE(cut.loadFileInSections(path, "s", containers, noted));
    // This shortens the very file that cut holds open. Its second section begins at byte 22, so
    // nothing of it is left.
    std::filesystem::resize_file(path, 20);
    EXPECT_FALSE(section.loadSection(cut, 1));
    // section still held the one loaded from split, so a missing root shows that the failed load
    // emptied it.
    EXPECT_FALSE(section.root());
}
