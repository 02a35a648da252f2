// The library window's rules: the tree from parent links in any order, another program's
// notices, the FLV check and the item data helpers.
#include "whiteboard/library/window/LibraryWindowRules.h"

#include <gtest/gtest.h>

using namespace LibraryWindowRules;

namespace {

// Runs the rule functions on plain values, with no window or database opened. Small helpers build
// the input rows and messages, and the placement result is rendered as strings so a whole tree
// compares as one vector. Message cases pass through CopyDataText first, and the text it returns
// is what NoticeOf judges.
CollectionRecord row(int id, int parent, const char* title)
{
    CollectionRecord r;
    r.SetID(id);
    r.SetParentID(parent);
    r.SetTitle(QString::fromUtf8(title));
    return r;
}

// "title<parent title" for each placed row, in placing order.
std::vector<std::string> placed(const std::vector<CollectionRecord>& rows)
{
    // PlaceCollections answers with indexes into these same rows, not with IDs. In the shuffled
    // case below, Shapes is record 0 and its parent Maths is record 3. A negative parentRecord
    // marks a root, which prints nothing after the '<'.
    std::vector<std::string> out;
    for (const TreePlacement& p : PlaceCollections(rows))
        out.push_back(rows[size_t(p.record)].GetTitle().toStdString() + "<"
            + (p.parentRecord < 0 ? std::string() : rows[size_t(p.parentRecord)].GetTitle().toStdString()));
    return out;
}

// The size is in bytes, two per UTF-16 unit, and may disagree with the text on purpose. Only the
// pointer is stored, so the text must outlive the result.
COPYDATASTRUCT copyData(const char16_t* text, DWORD bytes)
{
    COPYDATASTRUCT data;
    data.lpData = text;
    data.cbData = bytes;
    return data;
}

} // namespace

TEST(LibraryWindowRules, CollectionsFindTheirParentsWhateverTheirOrder)
{
    EXPECT_TRUE(placed({}).empty());
    EXPECT_EQ(placed({row(1, -1, "My Library"), row(2, 1, "Maths"), row(3, 2, "Shapes")}),
        (std::vector<std::string>{"My Library<", "Maths<My Library", "Shapes<Maths"}));
    // A child before its parent, a row whose parent does not exist, two rows naming each other.
    EXPECT_EQ(placed({row(3, 2, "Shapes"), row(1, -1, "My Library"), row(4, 9, "Orphan"), row(2, 1, "Maths"),
                  row(5, 6, "LoopA"), row(6, 5, "LoopB")}),
        (std::vector<std::string>{"My Library<", "Maths<My Library", "Shapes<Maths"}));
}

TEST(LibraryWindowRules, ANoticeIsReadUpToItsNulAndNeverPastItsSize)
{
    const std::u16string current = u"My Library\\Maths";
    const std::u16string folder = u"/home/t/Documents/boardapp/My Library/Maths";
    const std::u16string padded = current + u'\0' + u"junk";
    const std::u16string unterminated = u"QuorPlusInterProcessXYZ";
    // The sizes decide the outcome. The padded text is 42 bytes long, yet reading ends at its
    // inner NUL after 16 characters. The 58 bytes cover 28 characters and a NUL, and show that the
    // rebuild word also counts inside a longer text. 40 bytes hold exactly that word's 20
    // characters, while 39 leave only 19.
    struct Case {
        COPYDATASTRUCT data;
        std::string text;
        Notice notice;
    } cases[] = {
        {copyData(padded.c_str(), DWORD(padded.size() * 2)), "My Library\\Maths", Notice::ReloadItems},
        {copyData(u"My Library", 22), "My Library", Notice::Ignore},
        {copyData(folder.c_str(), DWORD(folder.size() + 1) * 2),
            QString::fromStdU16String(folder).toStdString(), Notice::ReloadItems}, // the class manager's form
        {copyData(u"reload: QuorPlusInterProcess", 58), "reload: QuorPlusInterProcess", Notice::RebuildTree},
        {copyData(unterminated.c_str(), 40), "QuorPlusInterProcess", Notice::RebuildTree}, // cut at cbData
        {copyData(unterminated.c_str(), 39), "QuorPlusInterProces", Notice::Ignore}, // an odd byte is dropped
        {copyData(u"x", 0), "", Notice::Ignore},
    };
    for (const Case& c : cases) {
        const QString text = CopyDataText(c.data);
        EXPECT_EQ(text.toStdString(), c.text);
        EXPECT_EQ(
            NoticeOf(text, QString::fromStdU16String(current), QString::fromStdU16String(folder)), c.notice)
            << c.text;
    }
    COPYDATASTRUCT none;
    none.cbData = 10;
    EXPECT_TRUE(CopyDataText(none).isEmpty());
}

TEST(LibraryWindowRules, FlvPathsWithAPercentAreRefused)
{
    // Both conditions must hold: a '%' in the path and an ending of .flv in either case. In
    // a%b.flv.mp4 the .flv is not the ending, so the path passes.
    struct Case {
        const char* path;
        bool refused;
    } cases[] = {{"/lib/a%b.flv", true}, {"/lib/A%B.FLV", true}, {"/lib/ab.flv", false},
        {"/lib/a%b.swf", false}, {"/lib/a%b.flv.mp4", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsRefusedFlvPath(QString::fromUtf8(c.path)), c.refused) << c.path;
}

TEST(LibraryWindowRules, DocumentNamesAndBase64OfUtf16Texts)
{
    EXPECT_TRUE(IsDocumentFile(QStringLiteral("Lesson.kbx")));
    EXPECT_FALSE(IsDocumentFile(QStringLiteral("Lesson.KBX"))) << "case-sensitive";
    EXPECT_FALSE(IsDocumentFile(QStringLiteral("kbx")));
    EXPECT_FALSE(IsDocumentFile(QStringLiteral("a.kbg")));

    EXPECT_EQ(EncodeTextBase64(QString()).toStdString(), "");
    // The bytes encoded are little-endian UTF-16 without a NUL: A is 41 00, hence QQA=.
    EXPECT_EQ(EncodeTextBase64(QStringLiteral("A")).toStdString(), "QQA=");
    EXPECT_EQ(EncodeTextBase64(QStringLiteral("Hi")).toStdString(), "SABpAA==");
    EXPECT_EQ(EncodeTextBase64(QString::fromUtf8("\xc3\xa9\xe2\x82\xac")).toStdString(), "6QCsIA==") << "é €";
}
