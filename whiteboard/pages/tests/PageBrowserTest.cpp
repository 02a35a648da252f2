// The page browser on an offscreen window over a view of a document of seven pages: its layout,
// its commands with their undo steps, the drag of a thumbnail, the context menu and the keys.
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/ImageGraphic.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/undo/CUndoList.h"
#include "platform/paint/Bitmap.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/WindowMessages.h"
#include "whiteboard/pages/CPageBroswerDialog.h"
#include "whiteboard/shell/menu/MenuTree.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/testing/ViewAsDocumentView.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QApplication>
#include <QMimeData>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Answers the document from whatever view the fixture puts in current; until then there is no view
// and the index is -1.
class BrowserDocumentHost : public QuietDocumentHost {
public:
    DocumentView* CurrentView() override { return current; }
    int PageBrowserCurrentIndex() override { return current ? current->PageIndex() : -1; }
    DocumentView* current = nullptr;
};

class BrowserViewHost : public QuietViewHost {
public:
    // The null test covers the time before the fixture's constructor sets browser, since the view
    // is built with this host while the browser does not exist yet.
    bool ThumbnailSwitch() override { return browser && browser->ThumbnailSwitch(); }
    CPageBroswerDialog* browser = nullptr;
};

// Stands in for the main program: the public fields set the answers a test wants to vary, and the
// counters and the command list record what the browser asked for. Commands are only noted here,
// not carried out.
class RecordingBrowserHost : public PageBrowserHost {
public:
    CQuorNoteView* CurrentView() override { return view; }
    bool MainWindowEnabled() override { return true; }
    bool MainWindowMayChange() override { return mayChange; }
    bool DesktopMode() override { return false; }
    bool CaptureBackgroundShown() override { return false; }
    void AskCaptureScreenAsBackground() override { }
    bool LeaveDesktopPage(bool) override { return true; }
    void RefreshMenuPanel() override { ++menuRefreshes; }
    void RunCommand(UINT id) override { commands.push_back(id); }
    bool VoteRunning() override { return voteRunning; }
    bool VoteLocked(const CQuorNoteView&) override { return voteLocked; }
    bool ClientPage(Canvas*) override { return false; }
    bool DnsSdInstalled() override { return true; }
    bool SharingActive(int pageIndex) override { return pageIndex == sharedPage; }
    void ReleasePageMedia(int) override { }
    void HideVideoControlPanel() override { }
    void EndTextEditing() override { }
    void BrowserClosed() override { ++closed; }
    uint32_t LanguageId() override { return 0x409; }

    CQuorNoteView* view = nullptr;
    bool mayChange = true;
    bool voteRunning = false;
    bool voteLocked = false;
    // No page has index -1, so nothing counts as shared until a test names a page.
    int sharedPage = -1;
    int menuRefreshes = 0;
    int closed = 0;
    std::vector<UINT> commands;
};

// Builds a real document, view and browser around the recording hosts, with seven pages titled
// "Page 1" to "Page 7" and page index 0 current. Titles count from one and indexes from zero, so
// index 4 is "Page 5".
class PageBrowserTest : public ::testing::Test {
protected:
    PageBrowserTest()
    {
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        doc.OnNewDocument();
        for (int i = 0; i < 7; ++i)
            doc.OnNewPage();
        for (int i = 0; i < 7; ++i)
            Page(i)->title = QStringLiteral("Page %1").arg(i + 1);
        frame.CreateEx(0, "BrowserTestFrame", "", 0, {0, 0, 600, 400}, nullptr, 0);
        view.Create(&frame, {0, 0, 600, 400}, 1);
        view.SetCurrentCanvas(0);
        // The hosts are wired up before CreatePanel, so the browser already finds its view when it
        // lays itself out.
        docHost.current = &pane;
        browserHost.view = &view;
        viewHost.browser = &browser;
        EXPECT_TRUE(browser.CreatePanel(nullptr));
        browser.ShowWindow(SW_SHOW);
        browser.RefreshThumbnails();
        // Setting up the pages must not leave steps behind, so that the first Undo in a test takes
        // back that test's own command.
        History().ClearUndo();
        History().ClearRedo();
    }
    ~PageBrowserTest() override
    {
        // SelectedGraphics lives outside the fixture; without this, pointers to this test's
        // graphics would still be in it when the next test starts.
        SelectedGraphics.clear();
        browser.DestroyWindow();
    }

    Canvas* Page(int i) { return doc.lxDocument->GetCanvas(i); }
    CUndoList& History() { return doc.lxDocument->undoList; }
    // Returns the page pointers rather than titles, so comparing two results shows that the very
    // same Canvas objects are back in the same places.
    std::vector<Canvas*> Order()
    {
        std::vector<Canvas*> pages;
        for (int i = 0; i < doc.lxDocument->count; ++i)
            pages.push_back(Page(i));
        return pages;
    }
    // Makes a page current the way the tests need it: the view changes first, then the browser
    // picks up the new page and lays out its thumbnails again. This also moves the top page, so
    // slot numbers used afterwards depend on it.
    void Show(int index)
    {
        view.SetCurrentCanvas(index);
        browser.SyncCurrentPage();
        browser.RefreshThumbnails();
    }
    // Takes a slot number, not a page index; the page under the point is Top() + slot.
    POINT SlotCentre(int slot)
    {
        const RECT r = browser.m_slots[size_t(slot)].GetWindowRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // Members are built in this order and destroyed in reverse: each host precedes the object that
    // receives a reference to it, and the browser, which depends on the rest, comes last and goes
    // first.
    BrowserDocumentHost docHost;
    BrowserViewHost viewHost;
    CQuorNoteDoc doc{docHost};
    CWnd frame;
    CQuorNoteView view{&doc, viewHost};
    ViewAsDocumentView pane{view};
    RecordingBrowserHost browserHost;
    CPageBroswerDialog browser{BOARDAPP_IMAGE_DIR, browserHost};
};

TEST_F(PageBrowserTest, ShowsFivePagesFromTheCurrentOneWithTheirTitles)
{
    EXPECT_EQ(browser.VisibleSlots(), 5);
    EXPECT_TRUE(browser.m_scrollBar.IsWindowVisible());
    EXPECT_EQ(browser.Top(), 0);
    Show(4);
    // Seven pages and five slots allow a top of at most 2, so page 4 sits in slot 4 - 2 = 2
    // instead of the first slot.
    EXPECT_EQ(browser.Top(), 2);
    EXPECT_EQ(browser.m_titles[0].GetWindowText(), "Page 3");
    EXPECT_EQ(browser.m_titles[4].GetWindowText(), "Page 7");
    EXPECT_TRUE(browser.m_slots[2].m_bChecked);
    Show(1);
    // Page 1 lies below that limit, so it becomes the top itself and is checked in slot 0.
    EXPECT_EQ(browser.Top(), 1);
    EXPECT_TRUE(browser.m_slots[0].m_bChecked);
    EXPECT_EQ(browser.CurrentPageIndex(), 1);

    // Scrolling moves the first page shown, within the last five.
    browser.OnVScroll(SB_LINEDOWN, 0);
    EXPECT_EQ(browser.Top(), 2);
    // The top is already at its limit of 2, so a whole page down leaves it there.
    browser.OnVScroll(SB_PAGEDOWN, 0);
    EXPECT_EQ(browser.Top(), 2);
}

TEST_F(PageBrowserTest, FewPagesShowAsManySlotsWithoutScrollBar)
{
    // Four deletions leave three of the seven pages. The last page is made current each time
    // because DeleteCurrentPage works on the current one.
    for (int i = 0; i < 4; ++i) {
        view.SetCurrentCanvas(doc.lxDocument->count - 1);
        doc.DeleteCurrentPage();
    }
    view.SetCurrentCanvas(0);
    browser.RefreshThumbnails();
    EXPECT_EQ(browser.VisibleSlots(), 3);
    EXPECT_FALSE(browser.m_scrollBar.IsWindowVisible());
    EXPECT_TRUE(browser.m_slots[2].IsWindowVisible());
    EXPECT_FALSE(browser.m_slots[3].IsWindowVisible());
    const int threeHigh = browser.GetWindowRect().bottom - browser.GetWindowRect().top;
    doc.InsertNewPage();
    doc.InsertNewPage();
    browser.RefreshThumbnails();
    EXPECT_EQ(browser.VisibleSlots(), 5);
    // Five pages still fit the five slots; the scroll bar is expected only when the sixth page is
    // added below.
    EXPECT_FALSE(browser.m_scrollBar.IsWindowVisible());
    EXPECT_GT(browser.GetWindowRect().bottom - browser.GetWindowRect().top, threeHigh);
    doc.InsertNewPage();
    browser.RefreshThumbnails();
    EXPECT_TRUE(browser.m_scrollBar.IsWindowVisible());
}

TEST_F(PageBrowserTest, ThumbnailClickShowsItsPageEvenInPingMode)
{
    browser.OnThumbnailClick(3);
    EXPECT_EQ(view.page, Page(3));
    EXPECT_EQ(browser.CurrentPageIndex(), 3);
    // A click must change the page although the view is in this mode, which is set back at the end
    // of the test.
    view.pingMode = 1;
    browser.OnThumbnailClick(1);
    EXPECT_EQ(view.page, Page(1));
    view.pingMode = 0;
}

// Each block runs a command, takes it back with a single Undo and compares the pages. The extra
// Undo after a Redo returns the document to seven pages for the next block.
TEST_F(PageBrowserTest, EachPageCommandIsOneUndoStep)
{
    const std::vector<Canvas*> before = Order();
    Show(2);

    browser.OnInsertPage();
    EXPECT_EQ(doc.lxDocument->count, 8);
    // The new page goes directly after the current one, so from index 2 the view moves to 3.
    EXPECT_EQ(view.pageIndex, 3);
    History().Undo();
    EXPECT_EQ(Order(), before);
    History().Redo();
    EXPECT_EQ(doc.lxDocument->count, 8);
    History().Undo();

    Show(2);
    // This picture stays on page 2 for the remaining blocks: the clone must carry it, undoing the
    // delete must bring it back, and clearing must remove it.
    Page(2)->rootGraphic->AddSubgraphic(new ImageGraphic(10, 10, 40, 30, new paint::Bitmap(4, 4)));
    browser.OnClonePage();
    ASSERT_EQ(doc.lxDocument->count, 8);
    EXPECT_EQ(view.pageIndex, 3);
    EXPECT_EQ(Page(3)->rootGraphic->subgraphics.size(), 1u);
    EXPECT_EQ(History().GetUndoTip(), "Clone Page");
    History().Undo();
    EXPECT_EQ(Order(), before);
    History().Redo();
    EXPECT_EQ(doc.lxDocument->count, 8);
    History().Undo();

    Show(2);
    browser.OnDeletePage();
    EXPECT_EQ(doc.lxDocument->count, 6);
    History().Undo();
    EXPECT_EQ(Order(), before);
    // The deleted page comes back whole with one undo.
    EXPECT_EQ(Page(2)->rootGraphic->subgraphics.size(), 1u);

    // The pages are in their first order again, so index 2 is once more the page with the picture.
    Show(2);
    browser.OnClearPage();
    EXPECT_TRUE(Page(2)->rootGraphic->subgraphics.empty());
    History().Undo();
    EXPECT_EQ(Page(2)->rootGraphic->subgraphics.size(), 1u);
    History().Redo();
    EXPECT_TRUE(Page(2)->rootGraphic->subgraphics.empty());
}

TEST_F(PageBrowserTest, DeleteRefusedOnTheLastPageAndUnderAVoteKeepsTheGraphics)
{
    Page(0)->rootGraphic->AddSubgraphic(new ImageGraphic(10, 10, 40, 30, new paint::Bitmap(4, 4)));
    browserHost.voteLocked = true;
    browser.OnDeletePage();
    EXPECT_EQ(doc.lxDocument->count, 7);
    // Counting the graphics as well as the pages shows that a refused delete does not empty the
    // page on its way out.
    EXPECT_EQ(Page(0)->rootGraphic->subgraphics.size(), 1u);
    browserHost.voteLocked = false;
    while (doc.lxDocument->count > 1) {
        view.SetCurrentCanvas(doc.lxDocument->count - 1);
        doc.DeleteCurrentPage();
    }
    view.SetCurrentCanvas(0);
    // With the lock lifted and one page left, the refusal now comes from the page count alone.
    browser.OnDeletePage();
    EXPECT_EQ(doc.lxDocument->count, 1);
    EXPECT_EQ(Page(0)->rootGraphic->subgraphics.size(), 1u);
}

TEST_F(PageBrowserTest, RenameStoresTheTitleWithOneUndoStep)
{
    // The second pass types nothing at all: an empty title is stored like any other and does not
    // fall back to the old one.
    for (const QString typed : {QStringLiteral("Fractions"), QString()}) {
        SCOPED_TRACE(typed.toStdString());
        Show(1);
        // Show(1) puts page 1 at the top, so title box 0 belongs to it. Gaining and losing focus
        // bracket the edit, and the new title is stored when focus leaves.
        browser.OnTitleSetFocus(0);
        browser.m_titles[0].SetWindowText(typed);
        browser.OnTitleKillFocus(0);
        EXPECT_EQ(Page(1)->title, typed);
        EXPECT_TRUE(doc.IsModified());
        History().Undo();
        EXPECT_EQ(Page(1)->title, "Page 2");
        History().Redo();
        EXPECT_EQ(Page(1)->title, typed);
        // Puts "Page 2" back so that the next pass starts from the same title.
        History().Undo();
    }
    // Focus leaving an untouched title records nothing.
    Show(1);
    const size_t steps = History().UndoCount();
    browser.OnTitleSetFocus(0);
    browser.OnTitleKillFocus(0);
    EXPECT_EQ(History().UndoCount(), steps);
}

TEST_F(PageBrowserTest, DraggingTheCurrentThumbnailMovesThePage)
{
    const std::vector<Canvas*> before = Order();
    Show(1);
    ASSERT_EQ(browser.Top(), 1);
    browser.OnThumbnailDragMove(0); // page 1 on slot 0
    ASSERT_TRUE(browser.Dragging());
    // With page 1 on top, slot 3 shows page 1 + 3 = 4.
    browser.DropThumbnail(SlotCentre(3)); // onto page 4
    EXPECT_FALSE(browser.Dragging());
    // Removing first shortens the list, so position 4 is the page's final index: 0 1 2 3 4 5 6
    // becomes 0 2 3 4 1 5 6. The pages in between move up by one, and the view stays with the
    // dragged page.
    std::vector<Canvas*> moved = before;
    moved.erase(moved.begin() + 1);
    moved.insert(moved.begin() + 4, before[1]);
    EXPECT_EQ(Order(), moved);
    EXPECT_EQ(view.page, before[1]);
    EXPECT_EQ(History().GetUndoTip(), "Swap Page");
    History().Undo();
    EXPECT_EQ(Order(), before);
    History().Redo();
    EXPECT_EQ(Order(), moved);
    History().Undo();

    // Onto its own slot: the order stays, and the step is still recorded.
    Show(1);
    // The count is taken after Show, so the difference of one belongs to the drop alone.
    const size_t before2 = History().UndoCount();
    browser.OnThumbnailDragMove(0);
    browser.DropThumbnail(SlotCentre(0));
    EXPECT_EQ(Order(), before);
    EXPECT_EQ(History().UndoCount(), before2 + 1);
    EXPECT_EQ(History().GetUndoTip(), "Swap Page");

    // Released outside the slots: nothing moves.
    const size_t steps = History().UndoCount();
    browser.OnThumbnailDragMove(0);
    browser.DropThumbnail(POINT{-500, -500});
    EXPECT_EQ(Order(), before);
    EXPECT_EQ(History().UndoCount(), steps);
}

TEST_F(PageBrowserTest, DraggingAnotherPagesThumbnailShowsThatPage)
{
    // Page 0 is current and slot 2 shows page 2. The first drag movement on a thumbnail that is
    // not current turns to its page and starts no drag; only the current page's thumbnail can be
    // dragged.
    browser.OnThumbnailDragMove(2);
    EXPECT_FALSE(browser.Dragging());
    EXPECT_EQ(view.page, Page(2));
}

TEST_F(PageBrowserTest, ContextMenuGreysWhatThePageCannotDo)
{
    // Builds a new menu on every call, so each check sees the host's answers of that moment. An
    // item that is not in the menu counts as not grayed, and the menu is held in a local while its
    // item is read.
    auto grayed = [this](UINT id) {
        std::unique_ptr<MenuTree> menu = browser.BuildContextMenu();
        const MenuItem* item = menu->FindItem(id);
        return item && item->IsGrayed();
    };
    EXPECT_FALSE(grayed(PageBrowserRules::kDeletePage));
    EXPECT_EQ(browser.BuildContextMenu()->GetMenuItemCount(), 7);
    browserHost.voteLocked = true;
    EXPECT_TRUE(grayed(PageBrowserRules::kDeletePage));
    EXPECT_FALSE(grayed(PageBrowserRules::kClearPage));
    // A refused item chosen anyway does nothing.
    browser.m_pfnTrackMenu = [](MenuTree&, POINT) { return UINT(PageBrowserRules::kDeletePage); };
    browser.ShowContextMenu(0);
    EXPECT_EQ(doc.lxDocument->count, 7);
    browserHost.voteLocked = false;

    while (doc.lxDocument->count > 1) {
        view.SetCurrentCanvas(doc.lxDocument->count - 1);
        doc.DeleteCurrentPage();
    }
    view.SetCurrentCanvas(0);
    EXPECT_TRUE(grayed(PageBrowserRules::kDeletePage));
    // Only deleting depends on another page being there; the single page can still be cloned,
    // which the last step uses to get two pages.
    EXPECT_FALSE(grayed(PageBrowserRules::kClonePage));

    // Chosen and open: the command runs.
    browser.m_pfnTrackMenu = [](MenuTree&, POINT) { return UINT(PageBrowserRules::kClonePage); };
    browser.ShowContextMenu(0);
    EXPECT_EQ(doc.lxDocument->count, 2);
}

TEST_F(PageBrowserTest, PageKeysTurnPagesThroughTheMenuPanel)
{
    // Page Down and Right must send 676, Page Up and Left 677. The browser passes the command to
    // its host instead of turning the page itself, and comparing the whole vector also catches a
    // command sent twice.
    const std::pair<UINT, UINT> keys[] = {{VK_NEXT, 676}, {VK_RIGHT, 676}, {VK_PRIOR, 677}, {VK_LEFT, 677}};
    for (const auto& [key, command] : keys) {
        browserHost.commands.clear();
        MSG msg;
        msg.hwnd = &browser;
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        browser.PreTranslateMessage(&msg);
        EXPECT_EQ(browserHost.commands, std::vector<UINT>{command});
    }
}

TEST_F(PageBrowserTest, CloseHidesTheBrowserAndTellsTheProgram)
{
    browser.ShowWindow(SW_SHOW);
    browser.OnCloseBrowser();
    EXPECT_FALSE(browser.IsWindowVisible());
    EXPECT_EQ(browserHost.closed, 1);
}

// Graphics dragged out of the board onto a thumbnail, with the drag's data as the select tool
// offers it.
class PageBrowserDropTest : public PageBrowserTest {
protected:
    // The format name is what makes the target treat this as a graphics drag. The bytes are the
    // same in every test; which graphics move is decided by SelectedGraphics.
    std::unique_ptr<QMimeData> GraphicDrag()
    {
        return MakeDragData(
            RegisterClipboardFormatW(QStringLiteral("QuorPlusGraphic")), QByteArray(20, '\0'));
    }
    // Adds the picture straight to the page, outside any browser command, and returns it so that
    // tests can select it and later compare pointers.
    Graphic* Picture(int page, float x, float y)
    {
        auto* g = new ImageGraphic(x, y, 40, 30, new paint::Bitmap(4, 4));
        Page(page)->rootGraphic->AddSubgraphic(g);
        return g;
    }
    std::vector<Graphic*>& Children(int page) { return Page(page)->rootGraphic->subgraphics; }
    // Drops on the slot of page at the browser's first page 0.
    BOOL DropOn(int page, const QMimeData& data)
    {
        CPagebrowserDropTarget& target = browser.m_dropTarget;
        target.OnDragEnter(data, SlotCentre(page));
        return target.OnDrop(data, SlotCentre(page));
    }
};

TEST_F(PageBrowserDropTest, OnlyOtherPagesNotSharedTakeTheDrag)
{
    Show(0);
    const auto drag = GraphicDrag();
    CPagebrowserDropTarget& target = browser.m_dropTarget;
    EXPECT_EQ(target.OnDragEnter(*drag, SlotCentre(0)), DROPEFFECT_NONE) << "the page in the view";
    EXPECT_EQ(target.OnDragOver(*drag, SlotCentre(2)), DROPEFFECT_MOVE);
    EXPECT_EQ(target.DropPageIndex(), 2);
    // The same slot that was just accepted must be refused once its page is shared, so the target
    // asks again on each move and does not keep its earlier answer.
    browserHost.sharedPage = 2;
    EXPECT_EQ(target.OnDragOver(*drag, SlotCentre(2)), DROPEFFECT_NONE) << "a page being shared";
    EXPECT_EQ(target.OnDragOver(*drag, POINT{-400, -400}), DROPEFFECT_NONE) << "outside the slots";
    target.OnDragLeave();
    EXPECT_FALSE(target.Accepting());

    QMimeData text;
    text.setText(QStringLiteral("words"));
    EXPECT_EQ(target.OnDragEnter(text, SlotCentre(3)), DROPEFFECT_NONE) << "no graphics in the drag";
}

TEST_F(PageBrowserDropTest, SelectionMovesToThePageInOneUndoStepLeavingTheClipboard)
{
    Show(0);
    // The text lets the test see whether the move went through the user's clipboard; it must still
    // be there after the drop.
    Clipboard::Desktop().Write({{}, {}, QStringLiteral("the user's text"), true});
    Graphic* first = Picture(0, 300, 200);
    Graphic* second = Picture(0, 350, 260);
    Page(2)->originX = 0;
    Page(2)->originY = 0;
    SelectedGraphics.assign({first, second});
    const auto drag = GraphicDrag();
    EXPECT_TRUE(DropOn(2, *drag));

    EXPECT_TRUE(Children(0).empty());
    ASSERT_EQ(Children(2).size(), 2u);
    // The selection moves as a group: its top left corner goes from (300, 200) to (100, 100), and
    // the second picture keeps its distance of (50, 60) and lands at (150, 160).
    EXPECT_FLOAT_EQ(Children(2)[0]->frame.X, 100);
    EXPECT_FLOAT_EQ(Children(2)[0]->frame.Y, 100);
    EXPECT_FLOAT_EQ(Children(2)[1]->frame.X, 150);
    EXPECT_FLOAT_EQ(Children(2)[1]->frame.Y, 160);
    EXPECT_EQ(History().GetUndoTip(), "Paste");
    ClipboardContent held;
    ASSERT_TRUE(Clipboard::Desktop().Read(held));
    EXPECT_EQ(held.text, "the user's text");

    // One Undo must reverse both halves, the removal from page 0 and the arrival on page 2. The
    // pointer comparison shows that the original graphics return, in their old order.
    History().Undo();
    EXPECT_EQ(Children(0), (std::vector<Graphic*>{first, second}));
    EXPECT_TRUE(Children(2).empty());
    History().Redo();
    EXPECT_TRUE(Children(0).empty());
    EXPECT_EQ(Children(2).size(), 2u);
}

TEST_F(PageBrowserDropTest, CopiesStartPastTheTargetPagesScrollPosition)
{
    Show(0);
    SelectedGraphics.assign({Picture(0, 40, 50)});
    Page(3)->originX = 200;
    Page(3)->originY = 80;
    const auto drag = GraphicDrag();
    EXPECT_TRUE(DropOn(3, *drag));
    ASSERT_EQ(Children(3).size(), 1u);
    // The graphic lands 100 past the page's origin on each axis, 200 + 100 and 80 + 100; its old
    // place at (40, 50) does not count.
    EXPECT_FLOAT_EQ(Children(3)[0]->frame.X, 300);
    EXPECT_FLOAT_EQ(Children(3)[0]->frame.Y, 180);
}

TEST_F(PageBrowserDropTest, VotingGraphicsStayWhereTheyAre)
{
    Show(0);
    auto* choice = new VotingChoiceGraphic();
    Page(0)->rootGraphic->AddSubgraphic(choice);
    SelectedGraphics.assign({choice});
    const auto drag = GraphicDrag();
    EXPECT_FALSE(DropOn(2, *drag)) << "only voting graphics: nothing moves";
    EXPECT_EQ(Children(0).size(), 1u);

    Graphic* picture = Picture(0, 10, 10);
    // In a mixed selection the voting graphic is left out and the rest still moves, so the drop
    // succeeds.
    SelectedGraphics.assign({choice, picture});
    EXPECT_TRUE(DropOn(2, *drag));
    EXPECT_EQ(Children(0), std::vector<Graphic*>{choice});
    EXPECT_EQ(Children(2).size(), 1u);
}

TEST_F(PageBrowserDropTest, TheLiveCameraPictureMovesItselfOnlyToAPageWithoutOne)
{
    Show(0);
    // The program's frame source outlives every page.
    static Subject frames;
    // The graphic is given the address of frames, which is static because the fixture's document,
    // and the camera in it, is destroyed after the test body's locals.
    auto* camera = new DoCamGraphic(10, 10, 120, 90, &frames, nullptr, SRC_TYPE_4_3);
    Page(0)->rootGraphic->AddSubgraphic(camera);
    SelectedGraphics.assign({camera});
    const auto drag = GraphicDrag();
    EXPECT_TRUE(DropOn(2, *drag));
    EXPECT_EQ(Children(2), std::vector<Graphic*>{camera}) << "the same camera, not a copy";
    EXPECT_TRUE(Children(0).empty());

    // Page 2 has its camera now: a second camera picture arrives as a copy.
    Show(0);
    auto* other = new DoCamGraphic(10, 10, 120, 90, &frames, nullptr, SRC_TYPE_4_3);
    Page(0)->rootGraphic->AddSubgraphic(other);
    SelectedGraphics.assign({other});
    EXPECT_TRUE(DropOn(2, *drag));
    ASSERT_EQ(Children(2).size(), 2u);
    // Page 2 keeps the first camera at index 0, so index 1 is the arrival, and it must be a
    // different object from the one dragged.
    EXPECT_NE(Children(2)[1], other);
    // Two drops need two Undo calls. The second camera was added to page 0 directly and left no
    // step between them, so both cameras end up on page 0.
    History().Undo();
    History().Undo();
    EXPECT_TRUE(Children(2).empty());
    EXPECT_EQ(Children(0).size(), 2u);
}

} // namespace
