// Inserting and deleting pages through the current view: where the page goes, what the view
// shows afterwards, the undo step, and the cases in which nothing may change.
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/tools/CTool.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// A fake view and a fake host surround a real document. The document gets the current view from
// the host, takes it off its page, changes the pages and shows another one, while the fakes keep
// the index, the page shown and the number of detachments. Pages are titled with their first
// index, so a short string such as "02" shows which are left and in what order. Undo runs on the
// document's real history.
class FakeView : public DocumentView {
public:
    explicit FakeView(CQuorNoteDoc& document)
        : document_(document)
    {
    }
    CQuorNoteDoc* ViewedDocument() const override { return &document_; }
    int PageIndex() const override { return pageIndex; }
    void SetPageIndex(int index) override { pageIndex = index; }
    bool PingMode() const override { return pingMode; }
    void ShowPage(int index) override
    {
        // The index must be set to -1 before another page is shown. If it is not, the assertion
        // returns from this function alone: the test goes on with the old page and index.
        ASSERT_EQ(pageIndex, -1) << "the view left its page before showing another";
        pageIndex = index;
        // Looked up at the time of the call, so the page list must already be changed when the
        // document shows a page.
        shown = document_.lxDocument->GetCanvas(index);
    }
    void DetachFromPage() override
    {
        // Leaves pageIndex alone: a -1 there must come from the document through SetPageIndex.
        shown = nullptr;
        ++detached;
    }
    void RedrawAll() override { }

    int pageIndex = 0;
    bool pingMode = false;
    Canvas* shown = nullptr;
    int detached = 0;

private:
    CQuorNoteDoc& document_;
};

class ViewHost : public QuietDocumentHost {
public:
    DocumentView* CurrentView() override { return view; }
    int PageBrowserCurrentIndex() override { return browserIndex; }
    bool VoteRunning() override { return vote; }
    Canvas* SharedCurrentPage() override { return shared; }
    void SetSharedCurrentPage(Canvas* page) override { shared = page; }
    void PagesChanged() override { ++changes; }
    // May return null. The slots are empty unless a test fills them, so the document has to pass
    // over pens without a tool.
    CTool* StudentPenTool(int pen) override { return pens[size_t(pen)]; }

    DocumentView* view = nullptr;
    int browserIndex = 0;
    bool vote = false;
    Canvas* shared = nullptr;
    int changes = 0;
    std::array<CTool*, 6> pens{};
};

// A student pen's tool that notes its releases.
class StudentPen : public CTool {
public:
    int OnLButtonDown(CQuorNoteView*, uint32_t, int, int) override { return 1; }
    void OnMouseMove(CQuorNoteView*, int, int) override { }
    void OnLButtonUp(CQuorNoteView* view, int x, int y) override
    {
        releases.push_back({view, x, y});
        state = ToolIdle;
    }
    void OnLButtonDblClk(CQuorNoteView*, int, int) override { }

    struct Release {
        CQuorNoteView* view;
        int x, y;
    };
    std::vector<Release> releases;
};

class PageOperationsTest : public ::testing::Test {
protected:
    PageOperationsTest()
    {
        Graphic::GraphicInit();
        // Set here and not at the declaration, as the view needs the document and the document
        // needs the host. While doc is being built, the host therefore has no view.
        host.view = &view;
    }
    void MakePages(int count)
    {
        doc.OnNewDocument();
        for (int i = 0; i < count; ++i) {
            doc.OnNewPage();
            doc.lxDocument->GetCanvas(i)->title = QString::number(i);
        }
        doc.lxDocument->undoList.ClearUndo();
        // Making the pages can itself detach the view, so the count starts again here.
        // OnNewDocument also leaves the view at index -1, which is why tests set pageIndex after
        // this call and not before.
        view.detached = 0;
    }
    QString Titles() const
    {
        // One letter per page: a page still called "Untitled" shows as U, and one with an empty
        // title does not show at all.
        QString titles;
        for (int i = 0; i < doc.lxDocument->count; ++i)
            titles += doc.lxDocument->GetCanvas(i)->title.left(1);
        return titles;
    }

    ViewHost host;
    CQuorNoteDoc doc{host};
    FakeView view{doc};
};

TEST_F(PageOperationsTest, ANewPageGoesAfterTheViewsPageIsShownAndUndoesAway)
{
    MakePages(3);
    view.pageIndex = 1;
    doc.InsertNewPage();
    // The view was on page 1, so the new page stands at index 2 and the former page 2 moves up to
    // 3.
    EXPECT_EQ(Titles(), "01U2");
    EXPECT_EQ(view.pageIndex, 2);
    EXPECT_EQ(view.shown, doc.lxDocument->GetCanvas(2));
    ASSERT_EQ(doc.lxDocument->undoList.UndoCount(), 1u);
    doc.lxDocument->undoList.Undo();
    EXPECT_EQ(Titles(), "012");

    MakePages(0);
    // An index left from earlier pages: with no page in the document it must not decide the place.
    view.pageIndex = 5;
    doc.InsertNewPage();
    EXPECT_EQ(doc.lxDocument->count, 1) << "a document without pages gets its first";
    EXPECT_EQ(view.pageIndex, 0);
}

TEST_F(PageOperationsTest, DeletingShowsThePageThatTookTheIndexOrTheOneBeforeTheLast)
{
    struct Case {
        int pages;
        int current;
        const char* left;
        int shown;
    };
    // Deleting page 1 of three leaves "02", and index 1 now holds the former page 2. Deleting the
    // last one, index 2, leaves nothing at that index, so the view steps back to 1.
    const Case cases[] = {{3, 1, "02", 1}, {3, 2, "01", 1}, {3, 0, "12", 0}, {2, 1, "0", 0}};
    for (const Case& c : cases) {
        MakePages(c.pages);
        view.pageIndex = c.current;
        // The shared page is the very one to be deleted, so it has to move on to the page shown
        // next.
        host.shared = doc.lxDocument->GetCanvas(c.current);
        doc.DeleteCurrentPage();
        EXPECT_EQ(Titles(), c.left) << c.current;
        EXPECT_EQ(view.pageIndex, c.shown) << c.current;
        EXPECT_EQ(view.shown, doc.lxDocument->GetCanvas(c.shown)) << c.current;
        EXPECT_EQ(host.shared, view.shown) << "the camera code follows the page shown";
        // Comes after the checks by index, since the returning page takes its old place and shifts
        // the others again.
        doc.lxDocument->undoList.Undo();
        EXPECT_EQ(doc.lxDocument->count, c.pages) << "the page comes back with undo";
    }
}

TEST_F(PageOperationsTest, NothingIsDeletedWhereAPageMayNotGo)
{
    struct Case {
        const char* name;
        int pages;
        bool pingMode = false;
        bool vote = false;
        bool pagePinged = false;
    };
    // Each row has a single obstacle, and the rows that are not about the only page have three
    // pages, so a refusal can come from nothing else.
    const Case cases[] = {{"the only page", 1}, {"view in ping mode", 3, true},
        {"vote running", 3, false, true}, {"page locked in another pane", 3, false, false, true}};
    for (const Case& c : cases) {
        MakePages(c.pages);
        view.pageIndex = 0;
        view.pingMode = c.pingMode;
        host.vote = c.vote;
        if (c.pagePinged)
            doc.lxDocument->GetCanvas(0)->Increase_Ping_Level();
        doc.DeleteCurrentPage();
        EXPECT_EQ(doc.lxDocument->count, c.pages) << c.name;
        // The refusal must come before any side effect: the view stays on its page and no change
        // is announced. The count of changes is never reset, so it covers all the rows together.
        EXPECT_EQ(view.detached, 0) << c.name;
        EXPECT_EQ(host.changes, 0) << c.name;
    }
}

TEST_F(PageOperationsTest, ANewPageModelFirstFreesTheViewFromThePagesItReplaces)
{
    MakePages(2);
    view.pageIndex = 1;
    // Set by hand, because making pages does not show one in the view.
    view.shown = doc.lxDocument->GetCanvas(1);
    doc.OnNewDocument();
    EXPECT_EQ(view.detached, 1);
    EXPECT_EQ(view.shown, nullptr);
    EXPECT_EQ(view.pageIndex, -1) << "the next page shown is a page of the new model";
}

TEST_F(PageOperationsTest, AMirroredPageOfAnotherComputerGoesWithoutAnUndoStep)
{
    MakePages(2);
    int token = 0;
    // Only an address that is not null; nothing here reads through it. A page counts as mirrored
    // when it has a panel and the function below calls that panel live.
    doc.lxDocument->canvases[1].network = reinterpret_cast<CNetWorkPanel*>(&token);
    doc.undoContext.isLiveClientPanel = [](CNetWorkPanel*) { return true; };
    view.pageIndex = 1;
    doc.DeleteCurrentPage();
    EXPECT_EQ(Titles(), "0");
    EXPECT_EQ(doc.lxDocument->undoList.UndoCount(), 0u);
}

TEST_F(PageOperationsTest, APageInsertedAfterTheBrowsersPageKeepsItsTitleAndLeavesTheFlag)
{
    MakePages(3);
    // Making the pages has set the flag, so it is cleared to show that the insertion leaves it
    // alone.
    doc.SetModifiedFlag(FALSE);
    host.browserIndex = 0;
    view.pageIndex = 0;
    Canvas* page = doc.NewBlankPage();
    page->title = QStringLiteral("x");
    ASSERT_TRUE(doc.InsertCanvasAfterCurrent(page, nullptr));
    EXPECT_EQ(Titles(), "0x12");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.pageIndex, 0) << "the view keeps showing its page";

    // There are four pages now, so 3 is the last index and 4 is refused. The refused page does not
    // join the document, which is why the count below reaches 5 and not 6.
    host.browserIndex = 4;
    Canvas* stays = doc.NewBlankPage();
    EXPECT_FALSE(doc.InsertCanvasAfterCurrent(stays, nullptr));
    delete stays; // still the caller's

    host.browserIndex = 3;
    doc.OnNewPageAfterCurrent();
    EXPECT_EQ(doc.lxDocument->count, 5);
    EXPECT_TRUE(doc.lxDocument->GetCanvas(4)->title.isEmpty()) << "no title given on the way in";
}

TEST_F(PageOperationsTest, AStudentsStrokeInProgressEndsBeforeItsPageGoes)
{
    MakePages(2);
    std::array<StudentPen, 3> pens;
    // Serves only as an address to compare; the pens here never use it as a view.
    auto* drawingView = reinterpret_cast<CQuorNoteView*>(&view);
    pens[0].state = ToolDrawing;
    pens[0].owningView = drawingView;
    pens[2].state = ToolDrawing;
    // The third pen sits in slot 3, behind an empty slot: the search must go on past a null. It is
    // drawing too, without an owning view set here, and must still be released.
    host.pens = {&pens[0], &pens[1], nullptr, &pens[2], nullptr, nullptr};
    view.pageIndex = 0;
    doc.DeleteCurrentPage();
    ASSERT_EQ(doc.lxDocument->count, 1);
    ASSERT_EQ(pens[0].releases.size(), 1u);
    EXPECT_EQ(pens[0].releases[0].view, drawingView) << "released in the view it draws in";
    EXPECT_EQ(pens[0].releases[0].x, 0);
    EXPECT_EQ(pens[0].releases[0].y, 0);
    EXPECT_TRUE(pens[1].releases.empty()) << "a pen that draws nothing is left alone";
    EXPECT_EQ(pens[2].releases.size(), 1u);
}

} // namespace
