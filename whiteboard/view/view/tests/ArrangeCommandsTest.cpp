// The arrange commands: the order and frames each leaves, and its one undo step.
#include "canvas/graphics/GroupGraphic.h"
#include "platform/ui/KeyState.h"
#include "whiteboard/view/view/tests/EditFixture.h"

namespace {

using namespace edittest;

// Gives each test the same four pictures, with g[0] at the bottom and g[3] on top, so an expected
// page order can be written as a list of indices.
class ArrangeCommandsTest : public EditFixture {
protected:
    // Four pictures, bottom to top.
    void SetUp() override
    {
        // The left edges are 10, 60, 110 and 160, all at height 10; the group frame expected
        // further down depends on these positions.
        for (int i = 0; i < 4; ++i)
            g[i] = Picture(float(10 + 50 * i), 10);
    }
    std::vector<Graphic*> Order(std::initializer_list<int> indices)
    {
        std::vector<Graphic*> order;
        for (int i : indices)
            order.push_back(g[i]);
        return order;
    }
    Graphic* g[4] = {};
};

TEST_F(ArrangeCommandsTest, EachZOrderMoveKeepsTheSelectionsOrderAndUndoesInOneStep)
{
    // Some selections are listed against the page order on purpose: {2, 0} sent to the top must
    // still end as 0 below 2, giving {1, 3, 0, 2}. In the backward case each picture passes its
    // own lower neighbour, 1 below 0 and 3 below 2. Moving the top picture forward changes nothing
    // in the order, yet it is expected to add an undo step like the others.
    const struct {
        const char* name;
        void (CQuorNoteView::*command)();
        std::vector<int> selected;
        std::vector<int> after;
    } cases[] = {
        {"forward, two adjacent", &CQuorNoteView::OnOrderForward, {1, 2}, {0, 3, 1, 2}},
        {"forward at the top", &CQuorNoteView::OnOrderForward, {3}, {0, 1, 2, 3}},
        {"backward, two apart", &CQuorNoteView::OnOrderBackward, {1, 3}, {1, 0, 3, 2}},
        {"to top", &CQuorNoteView::OnOrderTop, {2, 0}, {1, 3, 0, 2}},
        {"to bottom", &CQuorNoteView::OnOrderBottom, {3, 1}, {1, 3, 0, 2}},
    };
    for (const auto& c : cases) {
        SelectedGraphics.clear();
        for (int i : c.selected)
            SelectedGraphics.push_back(g[i]);
        // The history carries over from one case to the next, so the step is counted relative to
        // this value. The undo at the end of the round also puts the order back for the next case.
        const size_t steps = History().UndoCount();
        (view.*c.command)();
        std::vector<Graphic*> expected;
        for (int i : c.after)
            expected.push_back(g[i]);
        EXPECT_EQ(Children(), expected) << c.name;
        EXPECT_EQ(History().UndoCount(), steps + 1) << c.name;
        view.OnEditUndo();
        EXPECT_EQ(Children(), Order({0, 1, 2, 3})) << c.name;
    }
}

TEST_F(ArrangeCommandsTest, GroupEnclosesItsMembersAndUngroupThenUndoRestoresTheOrder)
{
    // Selected top first, so that the member order checked below can only come from the page.
    Select({g[3], g[1]});
    view.OnGroup(1);
    ASSERT_EQ(Children().size(), 3u);
    auto* group = dynamic_cast<GroupGraphic*>(Children().back());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->subgraphics, Order({1, 3})) << "members keep their page order";
    // The frame runs from the left edge of g[1] at 60 to the right edge of g[3] at 200, hence the
    // width of 140.
    EXPECT_EQ(group->frame, paint::RectF(60, 10, 140, 30));
    EXPECT_EQ(SelectedGraphics, std::vector<Graphic*>{group});
    EXPECT_EQ(History().GetUndoTip(), "Group");

    view.OnUngroup(1);
    // The members take the group's place on top instead of returning to where they were before
    // grouping. The original order therefore comes back only after two undos, the first restoring
    // the group and the second dissolving it.
    EXPECT_EQ(Children(), Order({0, 2, 1, 3}));
    view.OnEditUndo();
    ASSERT_EQ(Children().size(), 3u);
    EXPECT_EQ(Children().back()->subgraphics, Order({1, 3}));
    view.OnEditUndo();
    EXPECT_EQ(Children(), Order({0, 1, 2, 3}));
}

TEST_F(ArrangeCommandsTest, LockCommandsWriteTheirFlagsAndUndoThem)
{
    const struct {
        void (CQuorNoteView::*command)();
        LockItem expected;
    } cases[] = {
        {&CQuorNoteView::OnLockAll,
            [] {
                LockItem l;
                l.locked = l.resizeLocked = l.rotateLocked = l.moveLocked = l.eraseLocked = l.keepAspect = 1;
                return l;
            }()},
        {&CQuorNoteView::OnLockAspect,
            [] {
                LockItem l;
                l.locked = l.eraseLocked = l.keepAspect = 1;
                return l;
            }()},
        {&CQuorNoteView::OnUnlock, LockItem()},
    };
    // The cloner is part of the selection in each round, which shows that its presence does not
    // keep the two ordinary pictures from being locked.
    g[2]->infiniteClone = 1;
    for (const auto& c : cases) {
        // A flag set beforehand shows that a command replaces the whole lock state instead of
        // adding to it: Lock Aspect has to clear rotateLocked, and the undo has to bring it back.
        g[0]->lockItem.rotateLocked = 1;
        const LockItem before = g[0]->lockItem;
        Select({g[0], g[1], g[2]});
        (view.*c.command)();
        EXPECT_EQ(g[0]->lockItem, c.expected);
        EXPECT_EQ(g[1]->lockItem, c.expected);
        view.OnEditUndo();
        EXPECT_EQ(g[0]->lockItem, before);
    }
    // Only Unlock touches an infinite cloner.
    g[2]->lockItem.locked = 1;
    Select({g[2]});
    view.OnLockAll();
    EXPECT_FALSE(g[2]->lockItem.moveLocked);
    view.OnUnlock();
    EXPECT_FALSE(g[2]->lockItem.locked);
}

TEST_F(ArrangeCommandsTest, MirrorAndFlipTurnEverySelectedGraphicUnlessTheFirstIsLocked)
{
    Select({g[0], g[1]});
    view.OnMirror();
    EXPECT_TRUE(g[0]->graphicData.flippedHorizontally);
    EXPECT_TRUE(g[1]->graphicData.flippedHorizontally);
    EXPECT_EQ(History().GetUndoTip(), "Mirror");
    view.OnFlip();
    EXPECT_TRUE(g[1]->graphicData.flippedVertically);
    // The first undo takes back the flip and the second the mirror, so both flags must be clear
    // afterwards.
    view.OnEditUndo();
    view.OnEditUndo();
    EXPECT_FALSE(g[1]->graphicData.flippedHorizontally);
    EXPECT_FALSE(g[1]->graphicData.flippedVertically);

    // Only g[2] is locked, but g[3] must stay unturned as well: a locked first graphic stops the
    // command for the whole selection.
    g[2]->lockItem.locked = 1;
    Select({g[2], g[3]});
    view.OnMirror();
    view.OnFlip();
    EXPECT_FALSE(g[3]->graphicData.flippedHorizontally);
    EXPECT_FALSE(g[3]->graphicData.flippedVertically);
}

TEST_F(ArrangeCommandsTest, TheKeyboardReachesTheCommandsOnlyWhileNoButtonIsHeld)
{
    auto press = [&](UINT key, Qt::KeyboardModifiers modifiers) {
        // The key message carries no modifiers, so they are put into KeyState before the view
        // handles it.
        KeyState::Remember(modifiers);
        MSG msg{&view, WM_KEYDOWN, key, 0, 0, {}};
        return view.PreTranslateMessage(&msg);
    };
    Select({g[0]});
    // Ctrl+Shift+U brings the picture to the top, Ctrl+Z takes that back and Ctrl+Y repeats it.
    EXPECT_TRUE(press('U', Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(Children().back(), g[0]);
    EXPECT_TRUE(press('Z', Qt::ControlModifier));
    EXPECT_EQ(Children(), Order({0, 1, 2, 3}));
    EXPECT_TRUE(press('Y', Qt::ControlModifier));
    EXPECT_EQ(Children().back(), g[0]);

    // The same key is pressed twice and only buttonDown differs, so the surviving fourth picture
    // is down to the held button.
    view.buttonDown = 1;
    Select({g[1]});
    EXPECT_FALSE(press(VK_DELETE, Qt::NoModifier));
    EXPECT_EQ(Children().size(), 4u);
    view.buttonDown = 0;
    EXPECT_TRUE(press(VK_DELETE, Qt::NoModifier));
    EXPECT_EQ(Children().size(), 3u);
    g[2]->infiniteClone = 1;
    Select({g[2]});
    EXPECT_FALSE(press(VK_DELETE, Qt::NoModifier)) << "an infinite cloner is left to the default";
    // KeyState is shared beyond this test, so the modifiers are cleared for whatever runs next.
    KeyState::Remember(Qt::NoModifier);
}

} // namespace
