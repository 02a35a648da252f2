/*
 * Checks what undoing and redoing a video item's creation or deletion does to its players, to the
 * page's active video and to the media list. PlayingItem builds an item whose clip player, two
 * Windows Media readers and Flash dialog are all live, so that ExpectClosedByType can tell the one
 * that had to close from those that had to stay open. ExpectTakenOffThePage looks at the page's
 * side of the same step, and IndexOf at the item's place among the root's subgraphics.
 */
#include "canvas/media/CLxPlayer.h"
#include "canvas/media/VideoGraphic.h"
#include "canvas/media/tests/FlashFixtures.h"
#include "canvas/undo/CUndoCreate.h"
#include "canvas/undo/CUndoRemove.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace {

using flash::FlashPage;

// Stands in for a Windows Media item's sinks, to see its readers close them.
class ClosingSink : public CLxPlayer {
public:
    int Close() override { return ++closes, 1; }
    VideoGraphic* owner = nullptr;
    int closes = 0;
};

class VideoUndoTest : public FlashPage {
protected:
    // An item of the file type, as the whiteboard leaves it playing; its other players are
    // open too, so that closing the wrong one shows.
    VideoGraphic* PlayingItem(int fileType)
    {
        VideoGraphic* item = AddItem(fileType);
        // The later checks expect a null active video and a set stopped flag, so both start with
        // the opposite value; otherwise they would pass without undo doing anything.
        page->activeVideo = item;
        item->videoStopped = 0;
        item->videoPlaying = 1;
        OpenMovie(item);
        PlayClip(item);
        for (CWMReader* reader : {&item->videoReader, &item->audioReader}) {
            // The reader keeps this address, so the container must not move its elements: a
            // deque's emplace_back leaves earlier ones in place, where a growing vector would not.
            sinks.emplace_back().owner = item;
            reader->SetPlayer(&sinks.back());
            reader->Start(0);
        }
        return item;
    }

    // The player of the item's file type is closed, and no other.
    void ExpectClosedByType(VideoGraphic* item)
    {
        const int fileType = item->GetVideoFileType();
        const bool clip = fileType == VIDEO_FILE_AVI;
        EXPECT_EQ(item->aviPlayer.IsOpened(), clip ? 0 : 1);
        EXPECT_EQ(item->aviPlayer.IsPlaying(), clip ? 0 : 1);
        const bool windowsMedia = fileType == VIDEO_FILE_WMV;
        for (CWMReader* reader : {&item->videoReader, &item->audioReader})
            EXPECT_EQ(reader->IsPlaying(), windowsMedia ? 0 : 1);
        // The sinks of earlier items stay in the deque, hence the filter by owner. The count of 1
        // holds only while the item lives, as its readers close their sinks again later.
        for (const ClosingSink& sink : sinks) {
            if (sink.owner == item) {
                EXPECT_EQ(sink.closes, windowsMedia ? 1 : 0);
            }
        }
        const bool flash = fileType == VIDEO_FILE_FLV || fileType == VIDEO_FILE_SWF;
        EXPECT_EQ(item->flashDlg.IsPluginDestruct(), flash);
        EXPECT_EQ(item->flashDlg.GetPlugin() == nullptr, flash);
        EXPECT_EQ(item->flashDlg.GetWidget() == nullptr, flash);
    }

    void ExpectTakenOffThePage(VideoGraphic* item)
    {
        EXPECT_EQ(item->videoStopped, 1);
        EXPECT_EQ(page->activeVideo, nullptr);
        EXPECT_EQ(std::count(page->mediaGraphics.begin(), page->mediaGraphics.end(), item), 0);
    }

    Graphic* Root() { return page->GetRootGraphic(); }
    std::deque<ClosingSink> sinks; // outlive the items, whose readers close them once more
    // Position in the root's list, where 0 is the bottom and size - 1 the top; -1 when the graphic
    // is not there.
    int IndexOf(Graphic* graphic)
    {
        const auto& list = Root()->subgraphics;
        const auto found = std::find(list.begin(), list.end(), graphic);
        return found == list.end() ? -1 : int(found - list.begin());
    }
};

const int kFileTypes[] = {VIDEO_FILE_AVI, VIDEO_FILE_WMV, VIDEO_FILE_FLV, VIDEO_FILE_SWF};

TEST_F(VideoUndoTest, UndoingTheCreationClosesThePlayerOfItsFileType)
{
    for (int fileType : kFileTypes) {
        SCOPED_TRACE(fileType);
        VideoGraphic* item = PlayingItem(fileType);
        CUndoCreate creation(item);
        creation.UndoAction();
        EXPECT_EQ(IndexOf(item), -1);
        ExpectClosedByType(item);
        ExpectTakenOffThePage(item);

        // Redone, it is back on top, still closed; the whiteboard reopens its player.
        creation.RedoAction();
        EXPECT_EQ(IndexOf(item), int(Root()->subgraphics.size()) - 1);
        EXPECT_EQ(item->videoStopped, 1);
    }
}

TEST_F(VideoUndoTest, UndoingTheDeletionBringsTheItemBackClosed)
{
    // With this second item below, the bottom and the top are different places: an undo that
    // merely appended the item would give index 1 instead of 0.
    AddItem(VIDEO_FILE_AVI);
    for (int fileType : kFileTypes) {
        SCOPED_TRACE(fileType);
        VideoGraphic* item = PlayingItem(fileType);
        item->MoveToBottom();
        // Must be read before the removal, after which IndexOf could only give -1.
        const int index = IndexOf(item);
        ASSERT_EQ(index, 0);
        Root()->RemoveGraphics(item);
        CUndoRemove deletion(item, index);

        deletion.UndoAction();
        EXPECT_EQ(IndexOf(item), index);
        EXPECT_EQ(item->canvas, page);
        ExpectClosedByType(item);
        ExpectTakenOffThePage(item);

        deletion.RedoAction();
        EXPECT_EQ(IndexOf(item), -1);
        deletion.UndoAction();
    }
}

TEST_F(VideoUndoTest, DeletionRedoneClosesThePlayer)
{
    VideoGraphic* item = PlayingItem(VIDEO_FILE_SWF);
    const int index = IndexOf(item);
    Root()->RemoveGraphics(item);
    CUndoRemove deletion(item, index);
    deletion.UndoAction();
    // The first undo left the item closed and off the media list, so its playing state is rebuilt
    // by hand. The destruct flag is cleared as well, since the final check expects it set and must
    // see the redo do that.
    page->mediaGraphics.push_back(item);
    page->activeVideo = item;
    item->videoStopped = 0;
    item->flashDlg.SetIsPluginDestructFlag(false);
    item->CreateFlashDlg();
    ASSERT_EQ(item->flashDlg.InitializePlugin(&item->flashDlg, movie, false, QString()), 1);

    deletion.RedoAction();
    EXPECT_EQ(IndexOf(item), -1);
    ExpectClosedByType(item);
    ExpectTakenOffThePage(item);
}

TEST_F(VideoUndoTest, OnlyTheFirstMediaEntryGoesAndOtherGraphicsAreLeftAlone)
{
    VideoGraphic* item = PlayingItem(VIDEO_FILE_AVI);
    // A second entry for the same item: undo has to bring the count from 2 to 1, not to 0.
    page->mediaGraphics.push_back(item);
    auto* plain = new Graphic(0, 0, 10, 10);
    Root()->AddSubgraphic(plain);
    page->mediaGraphics.push_back(plain);

    CUndoCreate itemCreation(item);
    itemCreation.UndoAction();
    EXPECT_EQ(std::count(page->mediaGraphics.begin(), page->mediaGraphics.end(), item), 1);

    CUndoCreate plainCreation(plain);
    plainCreation.UndoAction();
    EXPECT_EQ(std::count(page->mediaGraphics.begin(), page->mediaGraphics.end(), plain), 1);
    // An undone creation deletes its graphic when it goes, and both go at the end of this test, so
    // the entries left in the list are dropped first.
    page->mediaGraphics.clear();
}

TEST_F(VideoUndoTest, AnUndoneCreationThatIsDroppedDeletesTheItem)
{
    VideoGraphic* item = PlayingItem(VIDEO_FILE_FLV);
    {
        // The inner scope destroys the creation while it is undone, before the plug-in's log is
        // read.
        CUndoCreate creation(item);
        creation.UndoAction();
    }
    // The sanitizers see a leak or a second delete; the plug-in sees its instance go once.
    EXPECT_EQ(std::count(Log().calls.begin(), Log().calls.end(), "Destroy"), 1);
}

} // namespace
