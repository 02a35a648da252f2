/*
 * Counts what a page tells its observers and its document's owner when a graphic changes. A setter
 * on a graphic leads to the page, which records the graphic in changedGraphic and calls its
 * attached views, while the document's owner is told to mark the document modified. The tests
 * compare these counts for ordinary graphics, the root graphic, a graphic outside the page and a
 * member of a group. Counters are reset after the setup steps where those could add to them.
 */
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/document/LxDocumentOwner.h"
#include "canvas/document/Observer.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GroupGraphic.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using paint::PointF;

// Counts requests to set the modified flag apart from requests to clear it, so that a clear cannot
// hide behind a mark.
class CountingOwner : public LxDocumentOwner {
public:
    void SetModifiedFlag(BOOL modified) override { modified ? ++marks : ++clears; }
    int marks = 0;
    int clears = 0;
};

class CountingView : public Observer {
public:
    explicit CountingView(Canvas* page)
        : page(page)
    {
    }
    void getSubjectDidChanged(const Subject* subject) override
    {
        ++calls;
        EXPECT_EQ(subject, page);
        // Read during the call, so this is the graphic the page named at the moment of the
        // announcement, not one recorded later.
        lastChanged = page->changedGraphic;
    }
    Canvas* page;
    int calls = 0;
    Graphic* lastChanged = nullptr;
};

class Notification : public testing::Test {
protected:
    Notification()
    {
        Graphic::GraphicInit();
        page = new Canvas(nullptr, nullptr, nullptr);
        // The owner is in place before the page is inserted, so insertion may already mark the
        // document; the count is zeroed afterwards. The views are attached last, since their page
        // pointer stays null until SetUp() and a notification before that would read through it.
        document.owner = &owner;
        document.insertCanvas(-1, {page, nullptr});
        owner.marks = 0;
        page->Attach(&first);
        page->Attach(&second);
    }
    ~Notification() override
    {
        // The views are members and are destroyed right after this body, so the page has to let go
        // of their addresses first.
        page->Detach(&first);
        page->Detach(&second);
    }
    LxDocument document;
    CountingOwner owner;
    Canvas* page;
    CountingView first{nullptr}, second{nullptr};

    void SetUp() override { first.page = second.page = page; }
};

TEST_F(Notification, ReachesEveryObserverOnceAndMarksModified)
{
    auto* g = new Graphic(0, 0, 10, 10);
    page->rootGraphic->AddSubgraphic(g);
    // Adding the graphic may announce too, so counting starts here.
    first.calls = second.calls = owner.marks = 0;
    g->SetOpacity(0.5f);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.lastChanged, g);
    EXPECT_EQ(owner.marks, 1);
    EXPECT_EQ(owner.clears, 0);
}

TEST_F(Notification, SettersAnnounceAfterOrAround)
{
    auto* g = new Graphic(0, 0, 10, 10);
    page->rootGraphic->AddSubgraphic(g);
    struct Case {
        const char* name;
        void (*change)(Graphic*);
        // 1 means the setter announces after the change only, 2 that it announces before and after
        // it.
        int announcements;
    };
    const Case cases[] = {
        {"SetOpacity", [](Graphic* x) { x->SetOpacity(0.3f); }, 1},
        {"SetStrokeColor", [](Graphic* x) { x->SetStrokeColor(0xFF00FF00); }, 1},
        {"SetBackgroundColor", [](Graphic* x) { x->SetBackgroundColor(0xFF00FF00); }, 1},
        {"SetMirror", [](Graphic* x) { x->SetMirror(1); }, 1},
        {"SetFlip", [](Graphic* x) { x->SetFlip(1); }, 1},
        {"SetFrame", [](Graphic* x) { x->SetFrame(paint::RectF(1, 2, 3, 4)); }, 2},
        {"SetFrameSize", [](Graphic* x) { x->SetFrameSize(paint::SizeF(3, 4)); }, 2},
        {"SetFrameOrigin", [](Graphic* x) { x->SetFrameOrigin(PointF(7, 8)); }, 2},
        {"Offset", [](Graphic* x) { x->Offset(1, 1); }, 2},
        {"SetStrokeWdith", [](Graphic* x) { x->SetStrokeWdith(9); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first.calls = 0;
        // Cleared for each case, so that the setter under test has to name the graphic itself. The
        // previous case would otherwise leave the same pointer behind.
        page->changedGraphic = nullptr;
        c.change(g);
        EXPECT_EQ(first.calls, c.announcements);
        EXPECT_EQ(page->changedGraphic, g);
    }
    // The cases act on one graphic in turn: SetFrame gives (1, 2, 3, 4), SetFrameOrigin moves it
    // to (7, 8) and Offset adds (1, 1). SetFrameSize asked for the 3 by 4 it already had and was
    // still expected to announce twice.
    EXPECT_EQ(g->frame, paint::RectF(8, 9, 3, 4));
}

TEST_F(Notification, RootChangeNotifiesWithoutMarkingModified)
{
    // The root belongs to the page itself: views are told so that they can follow the change, but
    // the owner gets no mark.
    page->rootGraphic->SetOpacity(0.5f);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(owner.marks, 0);
}

TEST_F(Notification, GraphicOffThePageAnnouncesNothing)
{
    // With no parent there is no way from this graphic to a page, so the setter must work without
    // one.
    Graphic loose(0, 0, 10, 10);
    loose.SetFrameOrigin(PointF(3, 3));
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(owner.marks, 0);
}

TEST_F(Notification, StrokeWidthOfAMemberUpdatesTheGroupBetweenAnnouncements)
{
    auto* group = new GroupGraphic(0, 0, 1, 1);
    auto* member = new Graphic(0, 0, 10, 10);
    page->rootGraphic->AddSubgraphic(group);
    group->AddSubgraphic(member);
    group->AddSubgraphic(new Graphic(0, 0, 10, 10));
    // The group takes over the new width, although its other member was not changed. The last
    // graphic named is still the member, so the group's own update must not replace it in
    // changedGraphic.
    member->SetStrokeWdith(14);
    EXPECT_EQ(group->graphicData.strokeWidth, 14);
    EXPECT_EQ(page->changedGraphic, member);
}

} // namespace
