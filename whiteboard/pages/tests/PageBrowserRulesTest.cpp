/*
 * Checks the arithmetic and the menu rules of the page browser on plain numbers and flags, without
 * a window or a document. One test covers how many thumbnails are shown and which page comes
 * first, the next replays a drop on a vector of page numbers, and the last derives the disabled
 * menu commands from one changed condition at a time. The tests share no state, so their order
 * does not matter.
 */
#include "whiteboard/pages/PageBrowserRules.h"

#include <gtest/gtest.h>
#include <vector>

using namespace PageBrowserRules;

TEST(PageBrowserRulesTest, FirstPageShownFollowsTheCurrentPage)
{
    struct Case {
        int pages, current, top;
    };
    // The expected top is the smaller of the current page and the page count less five, but at
    // least zero: 7 pages with current 3 give min(3, 2) = 2.
    const Case cases[] = {
        {1, 0, 0},
        {3, 2, 0}, // fewer than five pages: all shown from the first
        {5, 4, 0},
        {6, 0, 0},
        {6, 5, 1},
        {7, 1, 1}, // the current page is the first thumbnail
        {7, 3, 2}, // among the last five: those fill the slots
        {7, 4, 2},
        {7, 6, 2},
        {20, 10, 10},
        {20, 19, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, current " << c.current);
        EXPECT_EQ(TopAfterRefresh(c.pages, c.current), c.top);
    }
    EXPECT_EQ(VisibleSlots(0), 1);
    EXPECT_EQ(VisibleSlots(3), 3);
    EXPECT_EQ(VisibleSlots(5), 5);
    EXPECT_EQ(VisibleSlots(9), 5);
    EXPECT_EQ(ClampTop(7, -1), 0);
    EXPECT_EQ(ClampTop(7, 9), 2);
}

// The page order after the move, as the browser carries it out on a list of page numbers.
std::vector<int> Moved(int pages, int source, int top, int slot)
{
    std::vector<int> order;
    for (int i = 0; i < pages; ++i)
        order.push_back(i);
    const PageMove move = MoveForDrop(source, top, slot);
    // The copy goes in before the original comes out, so removeAt already counts the copy: page 4
    // dropped on slot 1 is inserted at 1 and removed at 5, while page 2 dropped on slot 4 is
    // inserted at 5 and removed at 2.
    order.insert(order.begin() + move.insertAt, order[size_t(source)]);
    order.erase(order.begin() + move.removeAt);
    EXPECT_EQ(order[size_t(move.landing)], source);
    return order;
}

TEST(PageBrowserRulesTest, DraggedPageLandsOnTheSlotItIsDroppedOn)
{
    EXPECT_EQ(Moved(7, 2, 0, 4), (std::vector<int>{0, 1, 3, 4, 2, 5, 6})); // down
    EXPECT_EQ(Moved(7, 4, 0, 1), (std::vector<int>{0, 4, 1, 2, 3, 5, 6})); // up
    EXPECT_EQ(Moved(7, 3, 0, 3), (std::vector<int>{0, 1, 2, 3, 4, 5, 6})); // its own slot
    EXPECT_EQ(Moved(7, 3, 0, 2), (std::vector<int>{0, 1, 3, 2, 4, 5, 6})); // one up
    EXPECT_EQ(Moved(7, 6, 2, 0), (std::vector<int>{0, 1, 6, 2, 3, 4, 5})); // scrolled browser
    // Slot 4 below a top of 2 is page 6, so the copy is inserted at 7, the end of the list.
    EXPECT_EQ(Moved(7, 2, 2, 4), (std::vector<int>{0, 1, 3, 4, 5, 6, 2})); // onto the last page
    EXPECT_EQ(MoveForDrop(2, 0, 4).landing, 4);
    EXPECT_EQ(MoveForDrop(4, 0, 1).landing, 1);
}

TEST(PageBrowserRulesTest, MenuItemsOffWhereThePageCannotChange)
{
    // The later cases copy this one, so the empty set here ties what they find disabled to the one
    // field they change.
    const MenuSituation plain{.pageCount = 3};
    EXPECT_TRUE(DisabledMenuItems(plain).empty());

    MenuSituation last = plain;
    last.pageCount = 1;
    EXPECT_EQ(DisabledMenuItems(last), (std::set<UINT>{kDeletePage}));

    MenuSituation locked = plain;
    locked.voteLocked = true;
    EXPECT_EQ(DisabledMenuItems(locked), (std::set<UINT>{kDeletePage}));

    MenuSituation vote = plain;
    vote.voteRunning = true;
    EXPECT_EQ(DisabledMenuItems(vote), (std::set<UINT>{kDeletePage, kClearPage}));

    MenuSituation client = plain;
    client.clientPage = true;
    EXPECT_EQ(DisabledMenuItems(client), (std::set<UINT>{kSharePage}));

    MenuSituation desktop = plain;
    desktop.desktopMode = true;
    EXPECT_EQ(DisabledMenuItems(desktop), (std::set<UINT>{kInsertSharedPage, kSharePage}));
    MenuSituation noDnsSd = plain;
    noDnsSd.dnsSdInstalled = false;
    EXPECT_EQ(DisabledMenuItems(noDnsSd), (std::set<UINT>{kInsertSharedPage, kSharePage}));

    MenuSituation frozen = plain;
    frozen.mayChange = false;
    EXPECT_EQ(DisabledMenuItems(frozen),
        (std::set<UINT>{
            kDeletePage, kClearPage, kInsertBlankPage, kInsertSharedPage, kSharePage, kClonePage}));
}
