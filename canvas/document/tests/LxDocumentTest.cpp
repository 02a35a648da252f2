/*
 * Pins down how a document's page list, its separate count and its owner's modified mark move
 * together or apart. Adding and deleting a page leave count to the caller, while inserting and
 * removing adjust it, so the tests read the list directly and compare it with count. Out-of-range
 * indexes are expected to leave the list as it was.
 */
#include "canvas/document/LxDocument.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocumentOwner.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class CountingOwner : public LxDocumentOwner {
public:
    void SetModifiedFlag(BOOL) override { ++marks; }
    int marks = 0;
};

class Document : public testing::Test {
protected:
    Canvas* NewPage() { return new Canvas(nullptr, nullptr, nullptr); }
    std::vector<Canvas*> Pages()
    {
        std::vector<Canvas*> pages;
        for (const CCanvasData& entry : document.canvases)
            pages.push_back(entry.canvas);
        return pages;
    }
    LxDocument document;
    CountingOwner owner;
};

TEST_F(Document, AddLeavesTheCountToTheCaller)
{
    Canvas* pages[3] = {NewPage(), NewPage(), NewPage()};
    for (Canvas* p : pages)
        document.addCanvas({p, nullptr});
    EXPECT_EQ(document.GetCanvas(0), nullptr);
    // A page not found below count gives count itself: 0 here although the page sits in slot 1,
    // and 5 for the stray page in the next test.
    EXPECT_EQ(document.GetCanvasIndex(pages[1]), 0);
    document.count = 3;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(document.GetCanvas(i), pages[i]);
    EXPECT_EQ(pages[0]->title, "Untitled");
    EXPECT_EQ(pages[0]->document, &document);
}

TEST_F(Document, InsertAfterTheIndexMinusOneAppends)
{
    document.owner = &owner;
    Canvas* p1 = NewPage();
    document.insertCanvas(-1, {p1, nullptr});
    EXPECT_EQ(document.count, 1);
    EXPECT_EQ(p1->title, "Untitled");
    Canvas *p2 = NewPage(), *p3 = NewPage(), *p4 = NewPage(), *p5 = NewPage();
    document.insertCanvas(-1, {p2, nullptr});
    document.insertCanvas(-1, {p3, nullptr});
    // Index 0 puts p4 behind p1, and index 2 then puts p5 behind p2, which has moved to slot 2.
    document.insertCanvas(0, {p4, nullptr});
    EXPECT_EQ(Pages(), (std::vector<Canvas*>{p1, p4, p2, p3}));
    document.insertCanvas(2, {p5, nullptr});
    EXPECT_EQ(Pages(), (std::vector<Canvas*>{p1, p4, p2, p5, p3}));
    EXPECT_EQ(owner.marks, 5);

    Canvas* stray = NewPage();
    // With five pages, 5 is past the last index and -2 is below the append value, so both calls
    // leave the page with the test, which has to free it.
    document.insertCanvas(5, {stray, nullptr});
    document.insertCanvas(-2, {stray, nullptr});
    EXPECT_EQ(document.count, 5);
    EXPECT_EQ(owner.marks, 5);
    EXPECT_EQ(document.GetCanvasIndex(stray), 5);
    delete stray;
}

TEST_F(Document, RemoveKeepsThePageDeleteFreesIt)
{
    Canvas *p1 = NewPage(), *p2 = NewPage(), *p3 = NewPage();
    for (Canvas* p : {p1, p2, p3})
        document.insertCanvas(-1, {p, nullptr});
    document.owner = &owner;
    document.removeCanvas(1);
    EXPECT_EQ(Pages(), (std::vector<Canvas*>{p1, p3}));
    EXPECT_EQ(document.count, 2);
    EXPECT_EQ(p2->document, &document);
    delete p2;
    document.removeCanvas(2);
    EXPECT_EQ(document.count, 2);
    document.deleteCanvas();
    EXPECT_EQ(Pages(), (std::vector<Canvas*>{p3}));
    EXPECT_EQ(document.count, 2); // the caller adjusts it
    // One mark comes from removing p2 and one from deleting p1; the inserts ran before the owner
    // was set, and removeCanvas(2) was out of range.
    EXPECT_EQ(owner.marks, 2);
}

TEST_F(Document, CountPastTheEntriesIsNeverTrusted)
{
    Canvas* p1 = NewPage();
    document.insertCanvas(-1, {p1, nullptr});
    document.count = 4; // a caller forgot to subtract
    // Indexes 2 and 3 are below count but past the single entry, so a check against count alone
    // would read outside the list.
    EXPECT_EQ(document.GetCanvas(3), nullptr);
    EXPECT_EQ(document.GetNetwork(2), nullptr);
    document.deleteCanvas(3);
    document.removeCanvas(2);
    document.insertCanvas(2, {nullptr, nullptr});
    EXPECT_EQ(document.canvases.size(), 1u);
    EXPECT_EQ(document.GetCanvas(0), p1);
}

TEST_F(Document, VersionAnswers)
{
    struct Case {
        int windows;
        float version;
        int a, patch;
    };
    // With windowsPlatform set, 1.0 gives neither answer, 1.1 only the first and 1.5 both; with it
    // clear, even version 0 gives both.
    for (const Case& c : {Case{1, 1.0f, 0, 0}, Case{1, 1.1f, 1, 0}, Case{1, 1.5f, 1, 1}, Case{0, 0, 1, 1}}) {
        document.windowsPlatform = c.windows;
        document.archiverVersion = c.version;
        EXPECT_EQ(document.GetVersionA(), c.a);
        EXPECT_EQ(document.GetVersionPatch(), c.patch);
    }
}

} // namespace
