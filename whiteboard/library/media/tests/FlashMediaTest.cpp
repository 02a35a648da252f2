// FLV videos and SWF movies on a view's page through the fake flash plug-in: their sizes and
// places, one undo step each, the refusals that leave the page as it was, the messages passed
// to the movie under the pointer, and a page's movies released and attached again.
#include "whiteboard/library/media/FlashMedia.h"

#include "canvas/media/tests/FlashFixtures.h"
#include "canvas/media/tests/SwfFixtures.h"
#include "canvas/undo/CUndoData.h"
#include "whiteboard/library/media/FlashMovieRules.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/tests/EditFixture.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The fixture is its own FlashMediaHost: questions from the media code are answered from the
// fields below, and what it reports is kept there for the tests to compare. The view, the page and
// the undo history come from EditFixture.
class FlashMediaTest : public edittest::EditFixture, public FlashMediaHost {
protected:
    void SetUp() override
    {
        audio::UseSimulatedAudio(std::make_shared<audio::SimulatedAudio>());
        resetFakeFlashLog();
        // The fake library has to be named before the first insertion, since that is when a test
        // needs a plug-in instance.
        flash::UsePluginLibrary(flash::FakePluginLibrary());
        CFlashDlg::SetIsFirstInsertFlash(true);
        SetFlashMediaHost(this);
        // The forwarding state outlives a single test, so a pointer left over a movie by an
        // earlier test is forgotten here.
        FlashForwardingState() = {};
        Page(0)->SetInsertedGraphicOffset(SIZE{20, 20});
        movie = folder.filePath(QStringLiteral("movie.swf"));
        // The 320 x 240 frame and the colour 20 40 60 come back in the tests as the item's size,
        // its ratio and its background colour.
        ASSERT_TRUE(swf::Write(movie, swf::Uncompressed(swf::Body(320, 240, 15, 0x20, 0x40, 0x60))));
        video = folder.filePath(QStringLiteral("lesson.flv"));
        ASSERT_TRUE(swf::Write(video, QByteArray("FLV\x01", 4)));
    }
    void TearDown() override
    {
        // The selection is global and holds raw pointers, so it is emptied before the document and
        // its items go.
        SelectedGraphics.clear();
        SetFlashMediaHost(nullptr);
        // The items' playback goes with the document, before the plug-in library.
        for (Graphic* g : Children())
            if (auto* item = dynamic_cast<VideoGraphic*>(g))
                item->flashDlg.PluginDestructor();
        // Unloaded after the loop above has ended each item's playback, because the instances
        // belong to this library.
        FlashReader::NPSWFLibraryDestructor();
        CFlashDlg::SetIsFirstInsertFlash(true);
        CursorSkipOnce = 0;
        audio::UseSimulatedAudio(nullptr);
    }

    bool HasMainFrame() override { return true; }
    CQuorNoteView* CurrentView() override { return &view; }
    QString InstallFolder() override { return folder.path(); }
    bool AskBeforeLocalObject() override
    {
        ++warnings;
        return goOnWhenShared;
    }
    void ShowMessage(const QString& text) override { messages.push_back(text); }
    void RememberLastInserted(VideoGraphic* item) override { lastInserted = item; }
    bool OtherViewShowsPage(CQuorNoteView*, int) override { return otherViewShows; }

    // Null for an index past the end as well as for a graphic that is no video, so a test can
    // assert on the result alone.
    VideoGraphic* Item(size_t i = 0)
    {
        return i < Children().size() ? dynamic_cast<VideoGraphic*>(Children()[i]) : nullptr;
    }
    QString TopCaption() { return History().GetTopUndoData() ? History().GetTopUndoData()->tip : QString(); }
    // The item selected as the select tool leaves it: the page's current video.
    void Select(VideoGraphic* item)
    {
        // Input reaches a movie when it is both the one selected item and the page's active video,
        // so both are set.
        SelectedGraphics = {item};
        Page(0)->activeVideo = item;
    }
    // The client point of a point given relative to the item's top-left corner.
    LPARAM ClientPoint(VideoGraphic* item, int dx, int dy)
    {
        // The frame is in page units, while the view's messages carry client pixels; the
        // conversion keeps the tests independent of the view's scroll and zoom.
        POINT at{LONG(item->frame.X) + dx, LONG(item->frame.Y) + dy};
        view.CanvasToClient(at);
        return flashmedia::PackPosition(at.x, at.y);
    }

    flash::PrivateSettings settings;
    QTemporaryDir folder;
    QString movie, video;
    std::vector<QString> messages;
    VideoGraphic* lastInserted = nullptr;
    bool goOnWhenShared = false;
    bool otherViewShows = false;
    int warnings = 0;
};

TEST_F(FlashMediaTest, AMovieLiesCentredOnThePointAtItsFrameSizeAsOneUndoStep)
{
    ASSERT_TRUE(InsertFlashFile(movie, POINT{500, 400}, true));
    VideoGraphic* item = Item();
    ASSERT_TRUE(item);
    // The item is 320 + 32 = 352 by 240 + 45 = 285; centred on (500, 400) with integer halves its
    // corner is (500 - 176, 400 - 142) = (324, 258).
    EXPECT_EQ(item->frame, paint::RectF(324, 258, 352, 285));
    EXPECT_EQ(item->GetVideoFileType(), VIDEO_FILE_SWF);
    EXPECT_EQ(item->graphicData.url, movie);
    EXPECT_EQ(item->lockItem.keepAspect, 1);
    // The colour written into the file, with full alpha in front.
    EXPECT_EQ(item->GetSwfBGColor().GetValue(), 0xFF204060u);
    EXPECT_FLOAT_EQ(item->flashDlg.GetSwfWidthHeightRatio(), 320.0f / 240.0f);
    EXPECT_EQ(Page(0)->mediaGraphics, std::vector<Graphic*>{item});
    EXPECT_EQ(lastInserted, item);
    EXPECT_FALSE(IsFlashReleased(*item));
    EXPECT_EQ(fakeFlashLog().instancesAlive, 1);
    // SetUp left the offset at 20; it moves to 40 although this insertion was given a point of its
    // own.
    EXPECT_EQ(Page(0)->GetInsertedGraphicOffset().cx, 40) << "the offset steps on all the same";
    EXPECT_EQ(TopCaption(), QStringLiteral("Insert Flash File"));

    // Undo has to take the item out of the page's graphics and out of its media list, and end the
    // plug-in instance too.
    view.OnEditUndo();
    EXPECT_TRUE(Children().empty());
    EXPECT_TRUE(Page(0)->mediaGraphics.empty());
    EXPECT_EQ(fakeFlashLog().instancesAlive, 0) << "the movie stops with its item";
    EXPECT_TRUE(messages.empty());
}

TEST_F(FlashMediaTest, VideosWithoutAPointCascadeFromTheOffsetAndEachUndoesAlone)
{
    ASSERT_TRUE(InsertVideoFile(video, POINT{}, false));
    ASSERT_TRUE(InsertVideoFile(video, POINT{}, false));
    ASSERT_EQ(Children().size(), 2u);
    // The first video takes the offset (20, 20) and moves it on by 20, so the second lies at (40,
    // 40).
    EXPECT_EQ(Item(0)->frame, paint::RectF(20, 20, 512, 405));
    EXPECT_EQ(Item(1)->frame, paint::RectF(40, 40, 512, 405));
    EXPECT_EQ(Item(1)->GetVideoFileType(), VIDEO_FILE_FLV);
    EXPECT_EQ(fakeFlashLog().arguments.back().first, "flashvars");
    EXPECT_EQ(TopCaption(), QStringLiteral("Insert Video File"));

    view.OnEditUndo();
    // One undo takes back the second video alone; the first keeps its place.
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(Item(0)->frame.X, 20);
    ASSERT_TRUE(InsertVideoFile(video, POINT{300, 300}, true));
    // Half of 512 x 405 is (256, 202) in integers, so the corner is (300 - 256, 300 - 202) = (44,
    // 98).
    EXPECT_EQ(Item(1)->frame, paint::RectF(44, 98, 512, 405));
}

TEST_F(FlashMediaTest, ARefusedFileSaysWhyAndLeavesThePageAndHistoryAlone)
{
    const QString text = folder.filePath(QStringLiteral("notes.swf"));
    // The ending says SWF but the content does not, so the refusal has to come from reading the
    // file.
    ASSERT_TRUE(swf::Write(text, "plain words, no movie"));
    const QString percent = folder.filePath(QStringLiteral("100%.flv"));
    ASSERT_TRUE(swf::Write(percent, "FLV"));
    // Counted before the refusals, so that a step recorded for a failed insertion would show.
    const size_t steps = History().UndoCount();

    EXPECT_FALSE(InsertFlashFile(text, POINT{100, 100}, true));
    EXPECT_FALSE(InsertVideoFile(percent, POINT{100, 100}, true));
    // The library path is changed, the loaded library dropped and the first-insertion flag set
    // again, so that the next insertion has to look for the plug-in anew and finds none.
    flash::UsePluginLibrary("/nonexistent/NPSWF32.so");
    FlashReader::NPSWFLibraryDestructor();
    CFlashDlg::SetIsFirstInsertFlash(true);
    EXPECT_FALSE(InsertFlashFile(movie, POINT{100, 100}, true)) << "no plug-in";

    EXPECT_TRUE(Children().empty());
    EXPECT_TRUE(Page(0)->mediaGraphics.empty());
    EXPECT_EQ(History().UndoCount(), steps);
    // One message for each refusal, in the order of the calls; the one about the percent sign
    // begins with the file's path.
    EXPECT_EQ(messages,
        (std::vector<QString>{QStringLiteral("Can not open the file!"),
            percent
                + " FLV media path name contains an invalid character '%', so you only could use it after "
                  "correcting its path name!",
            QStringLiteral("Can not open the file!")}));
}

TEST_F(FlashMediaTest, OnAPageMirroredFromAnotherComputerOnlyAYesInserts)
{
    // The page now counts as another computer's. goOnWhenShared is still false, which stands for
    // the user answering no.
    host.pageClient = true;
    EXPECT_FALSE(InsertVideoFile(video, POINT{}, false));
    EXPECT_TRUE(Children().empty());
    goOnWhenShared = true;
    EXPECT_TRUE(InsertFlashFile(movie, POINT{200, 200}, true));
    EXPECT_EQ(Children().size(), 1u);
    // Asked once per insertion: the refused video and the accepted movie.
    EXPECT_EQ(warnings, 2);
}

TEST_F(FlashMediaTest, TheSelectedMovieGetsKeysAndTheMouseOnlyOverItsMovieArea)
{
    ASSERT_TRUE(InsertFlashFile(movie, POINT{500, 400}, true));
    VideoGraphic* item = Item();
    // Whatever the insertion itself sent to the plug-in is dropped, so the exact count of events
    // below holds.
    fakeFlashLog().events.clear();
    EXPECT_FALSE(OnFlashMouseMessage(WM_KEYDOWN, 'A', 0, &view)) << "nothing selected";
    Select(item);

    EXPECT_TRUE(OnFlashMouseMessage(WM_KEYDOWN, 'A', 7, &view));
    // 8 units from the left edge is inside the 16-unit border, so the press is not passed on and
    // the pointer counts as off the movie.
    EXPECT_FALSE(ForwardMouseToFlash(&view, WM_LBUTTONDOWN, MK_LBUTTON,
        GET_X_LPARAM(ClientPoint(item, 8, 100)), GET_Y_LPARAM(ClientPoint(item, 8, 100))))
        << "the border";
    EXPECT_FALSE(FlashForwardingState().pointerOverMovie);
    EXPECT_FALSE(IsSingleFlashSelected());
    // The first point inside the border on both axes, which is (0, 0) in the movie's own pixels.
    const LPARAM corner = ClientPoint(item, 16, 16);
    EXPECT_TRUE(
        ForwardMouseToFlash(&view, WM_LBUTTONDOWN, MK_LBUTTON, GET_X_LPARAM(corner), GET_Y_LPARAM(corner)));
    EXPECT_TRUE(IsSingleFlashSelected());
    EXPECT_TRUE(OnFlashMouseMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, ClientPoint(item, 116, 66), &view));
    // The item is 285 high and its bar takes the last 29, so the movie area ends at 256 and 280 is
    // on the bar.
    EXPECT_FALSE(OnFlashMouseMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, ClientPoint(item, 100, 280), &view))
        << "the control bar";

    const auto& events = fakeFlashLog().events;
    // The key, the press and the one double click on the movie; the refused messages left no
    // event.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].event, WM_KEYDOWN);
    EXPECT_EQ(events[0].lParam, 7u);
    EXPECT_EQ(events[1].event, WM_LBUTTONDOWN);
    EXPECT_EQ(events[1].lParam, 0u) << "the movie's own corner";
    EXPECT_EQ(events[2].event, WM_LBUTTONDBLCLK);
    // The double click at (116, 66) less the border of 16 is (100, 50).
    EXPECT_EQ(events[2].lParam, uint32_t(flashmedia::PackPosition(100, 50)));
}

// The player sets the cursor over its movie; the view's own cursor comes back off the movie.
TEST_F(FlashMediaTest, OverTheSelectedMovieTheViewLeavesThePlayersCursorAlone)
{
    // Lets the view ask the media code whether the pointer is over the selected movie, as its
    // cursor handling needs below.
    host.singleFlashSelected = [] { return IsSingleFlashSelected(); };
    ASSERT_TRUE(InsertFlashFile(movie, POINT{500, 400}, true));
    VideoGraphic* item = Item();
    Select(item);
    QWidget* widget = view.GetWidget();
    widget->setCursor(Qt::WaitCursor); // the player's
    CursorSkipOnce = 0;

    const LPARAM inside = ClientPoint(item, 60, 60);
    // The event goes to the movie first and sets the skip; the view's own handling of the same
    // move then uses it up.
    ASSERT_TRUE(ForwardMouseToFlash(&view, WM_MOUSEMOVE, 0, GET_X_LPARAM(inside), GET_Y_LPARAM(inside)));
    EXPECT_EQ(CursorSkipOnce, 1);
    view.SendMessage(WM_MOUSEMOVE, 0, inside);
    EXPECT_EQ(CursorSkipOnce, 0) << "skipped once";
    EXPECT_EQ(widget->cursor().shape(), Qt::WaitCursor);
    // The skip is already 0 for this move, so the cursor can stay only because the movie still
    // counts as under the pointer.
    view.SendMessage(WM_MOUSEMOVE, 0, ClientPoint(item, 61, 60));
    EXPECT_EQ(widget->cursor().shape(), Qt::WaitCursor) << "still over the movie";

    const LPARAM border = ClientPoint(item, 4, 60);
    // The miss also clears the pointer-over-movie state, which lets the view set its own cursor on
    // the next move.
    EXPECT_FALSE(ForwardMouseToFlash(&view, WM_MOUSEMOVE, 0, GET_X_LPARAM(border), GET_Y_LPARAM(border)));
    EXPECT_EQ(CursorSkipOnce, 0);
    view.SendMessage(WM_MOUSEMOVE, 0, border);
    EXPECT_NE(widget->cursor().shape(), Qt::WaitCursor);

    // A double click on the movie is the movie's too.
    widget->setCursor(Qt::WaitCursor);
    ASSERT_TRUE(OnFlashMouseMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, inside, &view));
    EXPECT_EQ(CursorSkipOnce, 1);
}

TEST_F(FlashMediaTest, APageNoViewShowsReleasesItsMoviesAndAttachingStartsOneAgain)
{
    ASSERT_TRUE(InsertFlashFile(movie, POINT{500, 400}, true));
    ASSERT_TRUE(InsertVideoFile(video, POINT{}, false));
    // With another view on the page the release must do nothing, so both instances stay alive.
    otherViewShows = true;
    ReleasePageMedia(0);
    EXPECT_EQ(fakeFlashLog().instancesAlive, 2) << "another view still shows the page";

    otherViewShows = false;
    ReleasePageMedia(0);
    EXPECT_EQ(fakeFlashLog().instancesAlive, 0);
    EXPECT_TRUE(IsFlashReleased(*Item(0)));
    EXPECT_TRUE(IsFlashReleased(*Item(1)));
    // The playback window goes along with the plug-in instance.
    EXPECT_FALSE(Item(0)->flashDlg.GetWidget());

    // The media list is emptied so that attaching has to enter the item again; the second attach
    // then meets an item already listed.
    Page(0)->mediaGraphics.clear();
    AttachFlashGraphic(&view, Page(0), Item(0));
    // One instance, not two: the FLV video beside it stays released.
    EXPECT_EQ(fakeFlashLog().instancesAlive, 1);
    EXPECT_FALSE(IsFlashReleased(*Item(0)));
    EXPECT_EQ(Item(0)->GetVideoFileType(), VIDEO_FILE_SWF);
    EXPECT_EQ(Page(0)->mediaGraphics, std::vector<Graphic*>{Item(0)});
    AttachFlashGraphic(&view, Page(0), Item(0));
    EXPECT_EQ(Page(0)->mediaGraphics.size(), 1u) << "listed once";
}

} // namespace
