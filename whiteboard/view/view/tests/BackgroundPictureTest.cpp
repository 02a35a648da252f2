// Page background pictures: a picture file on one page or on every page, its layouts as the
// page draws them, and clearing it again.

#include "whiteboard/view/view/tests/EditFixture.h"

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <set>

namespace edittest {
namespace {

// Opaque ARGB values in the form QImage::pixel returns, so samples are compared exactly, with no
// tolerance.
constexpr uint32_t kRed = 0xFFFF0000, kWhite = 0xFFFFFFFF;
// Not drawn: the transparent surface shows.
constexpr uint32_t kUntouched = 1;

// A test puts a choice in the host with Choose, runs the view's command, then checks the pages,
// the undo history and what the host recorded. Drawn turns a page into pixels where placement
// matters.
class BackgroundPictureTest : public EditFixture {
protected:
    BackgroundPictureTest()
    {
        QImage picture(100, 50, QImage::Format_ARGB32);
        picture.fill(QColor(255, 0, 0));
        // 3780 dots per metre is about 96 per inch (3780 x 0.0254 = 96.01). The samples for layout
        // 4 count on a natural size of 100 x 50 at zoom 1.
        picture.setDotsPerMeterX(3780);
        picture.setDotsPerMeterY(3780);
        path = folder.filePath("red.png");
        picture.save(path);
        doc.OnNewPage(); // three pages
    }
    // This only stores the choice. No page changes until the test runs OnInsertBackgroundImage.
    void Choose(int layout, int scope)
    {
        host.backgroundChoice = ViewHost::BackgroundPictureChoice{path, layout, scope};
    }
    // The page as the view draws it from the model, at zoom 1.
    QImage Drawn(int index)
    {
        Canvas* page = Page(index);
        // Frame, scale and origin are fixed so that page point (x, y) is pixel (x, y) of the 400 x
        // 300 surface.
        page->SetFrame(400, 300);
        page->scaleX = page->scaleY = 1;
        page->originX = page->originY = 0;
        paint::Bitmap surface(400, 300);
        {
            // The inner scope ends the Graphics before the bitmap it paints on is read.
            paint::Graphics g(&surface);
            page->UpdateDrawBuffer(g);
        }
        return surface.ToQImage();
    }

    QTemporaryDir folder;
    QString path;
};

TEST_F(BackgroundPictureTest, OneScopeGivesOnlyTheShownPageThePictureAndEveryOtherScopeEachPageItsOwnCopy)
{
    struct Case {
        int scope;
        std::vector<int> pagesWithPicture;
    };
    // The single-page scope comes first, while pages 1 and 2 still have no picture to be mistaken
    // for a new one.
    for (const Case& c : {Case{2, {0}}, Case{0, {0, 1, 2}}, Case{1, {0, 1, 2}}}) {
        SCOPED_TRACE(c.scope);
        for (int i = 0; i < 3; ++i)
            Page(i)->SetBackgroundColor(kWhite);
        // With the history emptied, the count below is this insert's alone: one step for scope 2,
        // three for scopes 0 and 1.
        History().ClearUndo();
        Choose(3, c.scope);
        view.OnInsertBackgroundImage();

        EXPECT_EQ(History().UndoCount(), c.pagesWithPicture.size());
        // The set holds addresses, so three pages sharing one image would give a size of 1 instead
        // of 3.
        std::set<paint::Image*> pictures;
        for (int i : c.pagesWithPicture) {
            ASSERT_NE(Page(i)->backgroundImage, nullptr);
            EXPECT_EQ(Page(i)->backgroundMode, 2);
            EXPECT_EQ(Page(i)->backgroundLayout, 3);
            EXPECT_EQ(Page(i)->backgroundImage->GetWidth(), 100u);
            pictures.insert(Page(i)->backgroundImage);
        }
        EXPECT_EQ(pictures.size(), c.pagesWithPicture.size());
        for (int i = int(c.pagesWithPicture.size()); i < 3; ++i)
            EXPECT_EQ(Page(i)->backgroundImage, nullptr);
        EXPECT_EQ(History().GetUndoTip(), "Insert Background Image");
        EXPECT_TRUE(doc.IsModified());
    }
    // Each page's step takes back its own picture.
    History().Undo();
    // The last case left three steps, one per page, so a single undo reaches page 2 and leaves
    // page 1 alone.
    EXPECT_EQ(Page(2)->backgroundImage, nullptr);
    EXPECT_NE(Page(1)->backgroundImage, nullptr);
}

TEST_F(BackgroundPictureTest, EachLayoutPlacesThePictureWhereThePageDrawsIt)
{
    // The points follow from a 100 x 50 picture on a 400 x 300 page. Centred, it covers x 150 to
    // 250 and y 125 to 175. Fitted to the width, it grows four times to 400 x 200 and leaves 100
    // rows white.
    struct Case {
        int layout;
        std::vector<std::pair<QPoint, uint32_t>> samples;
    };
    const Case cases[] = {
        {0, {{{5, 5}, kRed}, {{395, 295}, kRed}}}, // stretched over the page
        {1, {{{200, 150}, kRed}, {{5, 5}, kWhite}, {{395, 295}, kWhite}}}, // centred
        {2, {{{395, 195}, kRed}, {{200, 250}, kWhite}}}, // fitted to the width
        {3, {{{5, 5}, kRed}, {{395, 295}, kRed}, {{305, 160}, kRed}}}, // tiled
        // Natural size at the top left; the page beside it is left as it was.
        {4, {{{95, 45}, kRed}, {{105, 55}, kUntouched}, {{395, 295}, kUntouched}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        Choose(c.layout, 2);
        view.OnInsertBackgroundImage();
        const QImage drawn = Drawn(0);
        // kUntouched is a marker, not a colour: such a pixel must read 0, fully transparent.
        for (const auto& [at, color] : c.samples)
            EXPECT_EQ(drawn.pixel(at), color == kUntouched ? 0u : color) << at.x() << "," << at.y();
    }
}

TEST_F(BackgroundPictureTest, NothingChangesWhenThePictureCannotBeInserted)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString message;
    };
    const Case cases[] = {
        {"cancelled", [&] { host.backgroundChoice.reset(); }, {}},
        {"file gone", [&] { host.backgroundChoice->path = folder.filePath("gone.png"); },
            "boardapp: The image doesn't exist! "},
        {"page client", [&] { host.pageClient = true; }, "Client can't insert Background Image!"},
        {"desktop mode", [&] { host.desktopMode = true; }, {}},
        {"no layout", [&] { host.backgroundChoice->layout = -1; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Choose has to run before arrange, because two of the cases edit the choice it has just
        // stored.
        Choose(0, 0);
        host.pageClient = false;
        host.desktopMode = false;
        host.messages.clear();
        c.arrange();
        view.OnInsertBackgroundImage();
        // Scope 0 would reach all three pages, so all three are checked.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Page(i)->backgroundImage, nullptr);
        EXPECT_EQ(History().UndoCount(), 0u);
        if (c.message.isEmpty())
            EXPECT_TRUE(host.messages.empty());
        else
            EXPECT_EQ(host.messages, std::vector<QString>{c.message});
    }
}

TEST_F(BackgroundPictureTest, ClearingTakesThePictureAwayAsOneStepAndDoesNothingWithoutOne)
{
    view.OnClearBackgroundImage();
    EXPECT_EQ(History().UndoCount(), 0u);
    EXPECT_EQ(host.browserSyncs, 0);

    Choose(0, 2);
    view.OnInsertBackgroundImage();
    view.OnClearBackgroundImage();
    EXPECT_EQ(Page(0)->backgroundImage, nullptr);
    EXPECT_EQ(Page(0)->backgroundColor, kWhite);
    // The insert is one step and the clear another, so the undo below takes back the clear and
    // leaves the insert.
    EXPECT_EQ(History().UndoCount(), 2u);
    EXPECT_EQ(History().GetUndoTip(), "Clear Background Image");
    EXPECT_EQ(host.browserSyncs, 1);
    History().Undo();
    EXPECT_NE(Page(0)->backgroundImage, nullptr);
}

TEST_F(BackgroundPictureTest, ClearingOnAConnectedPageClientGoesToTheServerOnly)
{
    Choose(0, 2);
    view.OnInsertBackgroundImage();
    // Switched on after the insert, so the one step left in the history is the insert's.
    host.eraseGoesToServer = true;
    view.OnClearBackgroundImage();
    EXPECT_EQ(host.eraseKinds, std::vector<int>{0});
    EXPECT_NE(Page(0)->backgroundImage, nullptr);
    EXPECT_EQ(History().UndoCount(), 1u);
}

} // namespace
} // namespace edittest
