// The context menus: which one a right click opens, and its items' states, by what is selected
// and what lies under the pointer.
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/GroupGraphic.h"
#include "whiteboard/view/view/tests/EditFixture.h"

#include <QCoreApplication>
#include <set>

namespace {

using namespace edittest;
using namespace ViewCommand;

// Sends right clicks at page points through the view's context menu handler and checks which menu
// the host was asked to show, which of its items are grayed, and what a chosen item does. A click
// depends on the shared SelectedGraphics list and may change it, so the tests set the selection
// first. The host records the menu in host.shown, and host.choose names the item to pick. A picked
// command runs later, from the event queue.
class ContextMenuTest : public EditFixture {
protected:
    // A right click at the page point (the view shows the page at 100 %, centred).
    void RightClick(float x, float y)
    {
        POINT p{LONG(x), LONG(y)};
        view.CanvasToClient(p);
        const POINT screen = view.ClientToScreen(p);
        // Cleared so that a click that opens no menu reads as null and not as the menu of the
        // click before.
        host.shown = nullptr;
        view.OnContextMenu(&view, screen.x, screen.y);
    }
    std::set<UINT> Grayed(MenuTree& menu)
    {
        std::set<UINT> grayed;
        menu.ForEachItem([&](const MenuItem& item) {
            // Separators have no id, and entries that open a submenu are no commands, so both are
            // left out. Items inside submenus do count: Backward, which sits in one, is among the
            // expected ids.
            if (item.id && !item.popup && item.IsGrayed())
                grayed.insert(item.id);
        });
        return grayed;
    }
};

TEST_F(ContextMenuTest, TheMenuAndItsGrayedItemsFollowWhatIsSelected)
{
    Graphic* a = Picture(10, 10);
    Graphic* b = Picture(100, 10);
    Graphic* locked = Picture(200, 10);
    locked->lockItem.locked = 1;
    Graphic* moveLocked = Picture(300, 10);
    moveLocked->lockItem.moveLocked = 1;
    Graphic* cloner = Picture(400, 10);
    cloner->infiniteClone = 1;
    Graphic* camera = Camera(10, 300);
    Graphic* pinned = Picture(300, 300);
    pinned->lockItem.unselectable = 1;
    auto* group = new GroupGraphic(0, 0, 1, 1);
    group->AddSubgraphic(new ImageGraphic(500, 10, 40, 30, Filled(0xFF00FF00)));
    // Replaces the 1 by 1 starting frame with one that fits the child, so it has to follow
    // AddSubgraphic; the click at 510,20 must hit the group.
    group->UpdateFrameSize();
    Page(0)->rootGraphic->AddSubgraphic(group);

    ViewContextMenus& menus = view.ContextMenus();
    MenuTree* object = &menus.Menu(ContextMenuKind::Object);
    const std::set<UINT> transparency{4001, 4002, 4003, 4004, 4005};
    // Takes the set by value, so the shared transparency set stays unchanged for the next case.
    auto with = [](std::set<UINT> s, std::initializer_list<UINT> more) {
        s.insert(more);
        return s;
    };
    // The stacking order explains part of the table: picture a was added first and grays Bottom
    // and Backward, the group was added last and grays Top and Forward, and picture b in between
    // grays none of the four. The order of the cases matters too, because one menu object serves
    // them all and must lose the states of the case before.
    const struct {
        const char* name;
        std::vector<Graphic*> selected;
        paint::PointF at;
        MenuTree* menu;
        std::set<UINT> grayed;
    } cases[] = {
        {"one picture, clicked on it", {a}, {20, 20}, object,
            {Unlock, Group, Ungroup, Ocr, Bottom, Backward}},
        {"two pictures, clicked on one", {a, b}, {110, 20}, object,
            {Unlock, Ungroup, InfiniteCloner, Ocr, Bottom, Backward}},
        {"the camera picture", {camera}, {20, 310}, object,
            with(transparency, {Unlock, Group, Ungroup, Clone, Cut, Copy, Paste, InfiniteCloner})},
        {"the camera and a picture", {camera, a}, {20, 310}, object,
            {Unlock, Ungroup, Group, InfiniteCloner, Ocr}},
        {"a group", {group}, {510, 20}, object, {Unlock, Group, Ocr, Top, Forward}},
        {"a move-locked picture", {moveLocked}, {310, 20}, &menus.Menu(ContextMenuKind::MoveLocked), {}},
        {"an infinite cloner", {cloner}, {410, 20}, &menus.Menu(ContextMenuKind::InfiniteCloner), {}},
        {"nothing selected, a picture hit", {}, {110, 20}, object, {Unlock, Group, Ungroup, Ocr}},
        {"a picture selected, another hit", {a}, {110, 20}, object, {Unlock, Group, Ungroup, Ocr}},
        // What a locked graphic grays comes back at the next opening.
        {"a locked picture", {locked}, {210, 20}, object,
            with(transparency,
                {Group, Ungroup, Ocr, Cut, Delete, InfiniteCloner, Flip, Mirror, LinkEdit, LinkRemove,
                    SoundEdit, SoundRemove})},
        {"then another picture", {}, {110, 20}, object, {Unlock, Group, Ungroup, Ocr}},
        {"then the group", {group}, {510, 20}, object, {Unlock, Group, Ocr, Top, Forward}},
        {"nothing hit", {a}, {700, 500}, &menus.Menu(ContextMenuKind::Page), {}},
        {"a pinned picture", {}, {310, 310}, nullptr, {}},
    };
    for (const auto& c : cases) {
        // Set anew for each case, since the previous click may have changed the selection.
        SelectedGraphics = c.selected;
        RightClick(c.at.X, c.at.Y);
        EXPECT_EQ(host.shown, c.menu) << c.name;
        // The pinned picture expects no menu, and a failed case may have none, so there is nothing
        // to read items from.
        if (!c.menu || !host.shown)
            continue;
        EXPECT_EQ(Grayed(*host.shown), c.grayed) << c.name;
    }
}

TEST_F(ContextMenuTest, ARightClickOnAnotherGraphicSelectsItAndOnlyAnEnabledChoiceRuns)
{
    Graphic* a = Picture(10, 10);
    Graphic* b = Picture(100, 10);
    Select({a});
    host.choose = Backward;
    RightClick(110, 20);
    // The selection moves to b during the click itself, before the command is delivered; Backward
    // therefore acts on b and turns a, b into b, a.
    EXPECT_EQ(SelectedGraphics, std::vector<Graphic*>{b});
    // The command arrives as a posted WM_COMMAND.
    QCoreApplication::processEvents();
    EXPECT_EQ(Children(), (std::vector<Graphic*>{b, a}));

    // Paste is grayed on the camera picture: choosing it pastes nothing.
    view.OnEditCopy();
    Graphic* camera = Camera(10, 300);
    Select({camera});
    host.choose = Paste;
    RightClick(20, 310);
    QCoreApplication::processEvents();
    // The two pictures and the camera; a paste that ran would make a fourth.
    EXPECT_EQ(Children().size(), 3u);
}

TEST_F(ContextMenuTest, ThePageMenuFollowsAVote)
{
    host.voteRunning = true;
    RightClick(700, 500);
    ASSERT_NE(host.shown, nullptr);
    EXPECT_EQ(Grayed(*host.shown), (std::set<UINT>{ClearPage, ClearBackground}));
    // The same menu is opened again without the vote, which shows that the states are worked out
    // at each opening.
    host.voteRunning = false;
    RightClick(700, 500);
    EXPECT_TRUE(Grayed(*host.shown).empty());
}

TEST(ContextMenuTexts, TheObjectMenuHasItsItemsAtTheirPositions)
{
    ViewContextMenus menus;
    MenuTree& object = menus.Menu(ContextMenuKind::Object);
    // Five separators, six submenus and nine plain items. The check stops the test on a wrong
    // count, because the lines below read fixed positions.
    ASSERT_EQ(object.GetMenuItemCount(), 20);
    for (int separator : {5, 11, 13, 15, 18})
        EXPECT_TRUE(object.ItemAt(separator)->IsSeparator()) << separator;
    for (int popup : {6, 7, 10, 14, 16, 17})
        EXPECT_NE(object.GetSubMenu(popup), nullptr) << popup;
    EXPECT_EQ(object.ItemAt(0)->text, "Clone");
    EXPECT_EQ(object.ItemAt(12)->text, "Infinite Cloner");
    EXPECT_EQ(object.GetSubMenu(10)->GetMenuItemID(3), Backward);
}

} // namespace
