// Copy, cut, paste, clone and delete over the program's and the desktop's clipboard.
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/text/TextGraphic.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/text/VotingQuestionGraphic.h"
#include "platform/ui/ClipboardFormats.h"
#include "whiteboard/view/view/tests/EditFixture.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {

using namespace edittest;

// Exercises the view's edit commands and checks what they leave in three places: the page's
// children, the program's own ClipboardGraphics and the undo history. Tests place graphics
// straight on a page, which adds no undo step, so the counts that follow come from the commands
// alone. Copy fills both ClipboardGraphics and the desktop clipboard, and paste chooses between
// held copies, archive text, a picture and plain text. Tests that stand for another program put
// QMimeData on the desktop themselves, while ClipboardGraphics is still empty from the fixture or
// is cleared first.
const QString kGraphicsMime = QStringLiteral("application/x-boardapp-suite.MY_QUORPLUS_FORMAT");

void PutOnDesktop(QMimeData* data)
{
    // Qt's clipboard takes ownership of the data, so callers allocate it with new, never delete
    // it, and need a fresh object for each call.
    QGuiApplication::clipboard()->setMimeData(data);
}

class EditCommandsTest : public EditFixture { };

TEST_F(EditCommandsTest, CopiesPasteOnTheSamePageAtEachNextOffsetAndOnAnotherPage)
{
    Graphic* a = Picture(100, 50);
    Graphic* b = Picture(130, 90);
    Select({a, b});
    view.OnEditCopy();
    ASSERT_EQ(ClipboardGraphics.size(), 2u);
    // A held copy belongs to no parent and no canvas, so it can outlive the page it was copied
    // from and be pasted on another.
    EXPECT_EQ(ClipboardGraphics[0]->GetSuperGraphic(), nullptr);
    EXPECT_EQ(ClipboardGraphics[0]->canvas, nullptr);
    // Other programs get a picture of the first copy.
    ASSERT_NE(QGuiApplication::clipboard()->mimeData(), nullptr);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(kGraphicsMime));
    const QImage picture = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
    const paint::RectF outline = a->GetOriginOutlineRect();
    EXPECT_EQ(picture.size(), QSize(int(outline.Width), int(outline.Height)));

    // Read before the first paste, because the expected positions count on from this value: paste
    // n lands at o + 20 * n, so the third is 40 further right and down than the first.
    const SIZE o = Page(0)->GetInsertedGraphicOffset();
    for (int n = 0; n < 3; ++n) {
        const size_t before = History().UndoCount();
        view.OnEditPaste(0);
        // The two originals stay at indexes 0 and 1. After pass n there are 4 + 2n children, and
        // the new pair sits at 2 + 2n and 3 + 2n: for n = 1 that is six children, with the pair at
        // 4 and 5.
        ASSERT_EQ(Children().size(), size_t(4 + 2 * n));
        EXPECT_EQ(History().UndoCount(), before + 1) << "one step per paste";
        Graphic* first = Children()[size_t(2 + 2 * n)];
        Graphic* second = Children()[size_t(3 + 2 * n)];
        EXPECT_EQ(first->frame.X, float(o.cx + 20 * n));
        EXPECT_EQ(first->frame.Y, float(o.cy + 20 * n));
        // The copies keep their arrangement.
        EXPECT_EQ(second->frame.X - first->frame.X, 30);
        EXPECT_EQ(second->frame.Y - first->frame.Y, 40);
    }
    EXPECT_EQ(History().GetUndoTip(), "Paste");

    view.SetCurrentCanvas(1);
    view.OnEditPaste(0);
    ASSERT_EQ(Children(1).size(), 2u);
    EXPECT_EQ(Children(1)[0]->canvas, Page(1));
    // Only the latest paste is undone, which is the one on page 1, so that page is empty again.
    view.OnEditUndo();
    EXPECT_TRUE(Children(1).empty());
}

TEST_F(EditCommandsTest, CloneSitsTwentyAwayAndLeavesTheOffsetAlone)
{
    Graphic* a = Picture(100, 50);
    Select({a});
    // Unlike paste, clone places its copy relative to the original: 100 + 20 = 120 and 50 + 20 =
    // 70. The page's offset must read the same afterwards, or the next paste would skip a place.
    const SIZE o = Page(0)->GetInsertedGraphicOffset();
    view.OnEditClone();
    ASSERT_EQ(Children().size(), 2u);
    EXPECT_EQ(Children()[1]->frame.X, 120);
    EXPECT_EQ(Children()[1]->frame.Y, 70);
    EXPECT_EQ(History().GetUndoTip(), "Clone");
    EXPECT_EQ(Page(0)->GetInsertedGraphicOffset().cx, o.cx);
}

TEST_F(EditCommandsTest, CopyOfNothingEmptiesTheDesktopClipboardAndPasteThenAddsNothing)
{
    Select({Picture(10, 10)});
    view.OnEditCopy();
    // The second copy runs with nothing selected. The held copy from the first one stays, yet
    // paste must not use it, so held copies alone are not enough for a paste: the one child left
    // is the original.
    SelectedGraphics.clear();
    view.OnEditCopy();
    EXPECT_EQ(ClipboardGraphics.size(), 1u);
    view.OnEditPaste(0);
    EXPECT_EQ(Children().size(), 1u);
}

// Written as another copy of the program writes it: its copies are not this program's.
QByteArray ForeignArchive(std::vector<std::unique_ptr<Graphic>> copies)
{
    // The graphics were passed by value and are destroyed on return, so only their text reaches
    // the clipboard and paste has to build new ones from it.
    return ClipboardArchiveText(copies);
}

TEST_F(EditCommandsTest, GraphicsCopiedInAnotherProgramArePastedFromTheirArchiveText)
{
    std::vector<std::unique_ptr<Graphic>> copies;
    copies.push_back(std::make_unique<ImageGraphic>(200, 100, 50, 20, Filled(0xFFFF0000, 50, 20)));
    copies.push_back(std::make_unique<ImageGraphic>(260, 100, 10, 10, Filled(0xFF0000FF, 10, 10)));
    auto* data = new QMimeData;
    data->setData(kGraphicsMime, ForeignArchive(std::move(copies)));
    PutOnDesktop(data);

    const SIZE o = Page(0)->GetInsertedGraphicOffset();
    view.OnEditPaste(0);
    ASSERT_EQ(Children().size(), 2u);
    EXPECT_NE(dynamic_cast<ImageGraphic*>(Children()[0]), nullptr);
    // The first graphic moves from (200, 100) to the page's offset and keeps its 50 x 20 size; the
    // second keeps its distance, 260 - 200 = 60.
    EXPECT_EQ(Children()[0]->frame, paint::RectF(float(o.cx), float(o.cy), 50, 20));
    EXPECT_EQ(Children()[1]->frame.X - Children()[0]->frame.X, 60);
    // The same text pastes again from the copies now held.
    view.OnEditPaste(0);
    EXPECT_EQ(Children().size(), 4u);
}

TEST_F(EditCommandsTest, DamagedArchiveTextPastesNothing)
{
    std::vector<std::unique_ptr<Graphic>> one;
    one.push_back(std::make_unique<ImageGraphic>(0, 0, 5, 5, Filled(0xFFFF0000, 5, 5)));
    const QByteArray whole = ForeignArchive(std::move(one));
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"cut short", whole.left(whole.size() / 2)},
        {"no graphic", "<?xml version='1.0'?><kov_graphic_doc/>"},
        {"unknown class", "<kov_graphic_doc><kov_graphic class_id='no_such_graphic'/></kov_graphic_doc>"},
        {"another root", "<kov_document><kov_graphic class_id='image_graphic'/></kov_document>"},
        {"a declared entity", "<!DOCTYPE d [<!ENTITY e 'x'>]><kov_graphic_doc>&e;</kov_graphic_doc>"},
    };
    for (const auto& c : cases) {
        // Cleared on each pass so that copies held from an earlier case cannot be pasted and hide
        // a failure.
        ClipboardGraphics.clear();
        auto* data = new QMimeData;
        data->setData(kGraphicsMime, c.text);
        // Usable text lies beside the damaged archive. The page must still stay empty, so an
        // archive that fails to read ends the paste and does not fall through to the text.
        data->setText("also text");
        PutOnDesktop(data);
        view.OnEditPaste(0);
        EXPECT_TRUE(Children().empty()) << c.name;
        EXPECT_TRUE(ClipboardGraphics.empty()) << c.name;
    }
    EXPECT_EQ(History().UndoCount(), 0u);
}

TEST_F(EditCommandsTest, PicturesAndTextFromOtherProgramsArePasted)
{
    QImage png(64, 48, QImage::Format_ARGB32);
    png.fill(Qt::red);
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");

    auto* picture = new QMimeData;
    // Raw PNG bytes are offered, not a QImage, so paste has to decode them. The text set beside
    // them must lose to the picture.
    picture->setData("image/png", pngBytes);
    picture->setText("ignored while a picture is there");
    PutOnDesktop(picture);
    view.OnEditPaste(0);
    ASSERT_EQ(Children().size(), 1u);
    auto* image = dynamic_cast<ImageGraphic*>(Children()[0]);
    ASSERT_NE(image, nullptr);
    // The size comes from the picture's pixels, 64 x 48.
    EXPECT_EQ(image->frame, paint::RectF(10, 10, 64, 48));
    EXPECT_EQ(History().GetUndoTip(), "Create Image");

    // New data replaces the old as a whole, so the picture is gone and the text gets its turn.
    auto* text = new QMimeData;
    text->setText("Hello class");
    PutOnDesktop(text);
    view.OnEditPaste(0);
    ASSERT_EQ(Children().size(), 2u);
    auto* box = dynamic_cast<TextGraphic*>(Children()[1]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->frame.X, 10);
    EXPECT_EQ(History().GetUndoTip(), "Create Text");
    // Picture and text were separate steps, so it takes two undos to empty the page.
    view.OnEditUndo();
    view.OnEditUndo();
    EXPECT_TRUE(Children().empty());
}

// The test clipboard counts failedReads down and refuses while it is above zero, so a later read
// is the first to reach the desktop's content.
TEST_F(EditCommandsTest, AClipboardThatDoesNotOpenForThePictureLeavesTheTextItsTurn)
{
    auto* text = new QMimeData;
    text->setText("Hello");
    PutOnDesktop(text);
    // The first read is paste's own, the second the picture's.
    host.clipboard.failedReads = 2;
    view.OnEditPaste(0);
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_NE(dynamic_cast<TextGraphic*>(Children()[0]), nullptr);
}

TEST_F(EditCommandsTest, CutCopiesEverythingItRemovesAndLeavesWhatCannotBeCopied)
{
    Graphic* a = Picture(10, 10);
    Graphic* locked = Picture(60, 10);
    // A move lock is enough to keep a graphic out of the cut, but as it is not first in the
    // selection the others still go.
    locked->lockItem.moveLocked = 1;
    Graphic* camera = Camera(100, 100);
    Graphic* b = Picture(300, 10);
    Select({a, locked, camera, b});

    view.OnEditCut();
    // The camera cannot be copied, so it must not be removed either, or it would be lost from both
    // page and clipboard.
    EXPECT_EQ(Children(), (std::vector<Graphic*>{locked, camera}));
    ASSERT_EQ(ClipboardGraphics.size(), 2u) << "every graphic removed is on the clipboard";
    EXPECT_EQ(ClipboardGraphics[0]->frame.X, 10);
    EXPECT_EQ(ClipboardGraphics[1]->frame.X, 300);
    EXPECT_EQ(History().GetUndoTip(), "Cut");
    EXPECT_EQ(History().UndoCount(), 1u);
    // Both removals share one step, so a single undo brings the page back to four graphics.
    view.OnEditUndo();
    EXPECT_EQ(Children().size(), 4u);
}

TEST_F(EditCommandsTest, CutAndDeleteRefuseALockedFirstGraphicAndACameraAlone)
{
    Graphic* locked = Picture(60, 10);
    locked->lockItem.locked = 1;
    Graphic* free = Picture(10, 10);
    Graphic* camera = Camera(100, 100);

    // The locked graphic comes first in the selection and stops the whole command: the free one
    // behind it stays too.
    Select({locked, free});
    view.OnEditCut();
    view.OnEditDelete(0);
    EXPECT_EQ(Children().size(), 3u);
    Select({camera});
    view.OnEditCut();
    EXPECT_EQ(Children().size(), 3u);
    // A refused command must not leave an empty undo step.
    EXPECT_EQ(History().UndoCount(), 0u);
    // Clear Page's force deletes them.
    Select({locked, free});
    // The argument 1 overrides the lock. The camera stays because it is not selected here.
    view.OnEditDelete(1);
    EXPECT_EQ(Children(), (std::vector<Graphic*>{camera}));
}

Graphic* Vote(Canvas* page, Graphic* g, float x)
{
    // Graphics made by default construction get their place here; the same pointer is returned so
    // that calls can be nested.
    g->frame = paint::RectF(x, 10, 80, 30);
    page->rootGraphic->AddSubgraphic(g);
    return g;
}

Graphic* Choice(Canvas* page, int index, float x)
{
    auto* choice = new VotingChoiceGraphic;
    // The index counts from 0 and tells the answers apart after a paste.
    choice->choiceIndex = static_cast<signed char>(index);
    return Vote(page, choice, x);
}

TEST_F(EditCommandsTest, APageTakesOneQuestionAndNoMoreAnswersThanItsQuestionHas)
{
    // Adds a third page: page 1 holds the source graphics, while pages 0 and 2 are paste targets
    // in different states.
    doc.OnNewPage();
    // The copies: a question, three answers and a picture.
    std::vector<Graphic*> copied{Vote(Page(1), new VotingQuestionGraphic, 0)};
    for (int i = 0; i < 3; ++i)
        copied.push_back(Choice(Page(1), i, float(100 * (i + 1))));
    // The picture is added last so that, after a paste, back() shows whether it got through.
    copied.push_back(Picture(500, 10, 40, 30, 1));
    SelectedGraphics = copied;
    view.OnEditCopy();
    ASSERT_EQ(ClipboardGraphics.size(), 5u);

    // A page with its question and one of its two answers takes only the picture.
    Vote(Page(0), new VotingQuestionGraphic, 0);
    Choice(Page(0), 0, 100);
    Page(0)->votingTable.hasAnswer = 0;
    view.OnEditPaste(0);
    // The question and answer already there plus the picture make three. The copied question and
    // its three answers are left out, and the user is told once.
    ASSERT_EQ(Children(0).size(), 3u);
    EXPECT_EQ(Children(0).back()->type, GRAPHIC_IMAGE);
    EXPECT_EQ(host.messages.size(), 1u);

    // A page with a two-answer question and no answers yet takes the first two answers.
    Vote(Page(2), new VotingQuestionGraphic, 0);
    Page(2)->votingTable.hasAnswer = 0;
    // Skips the question at the front, leaving three answers and the picture to copy.
    SelectedGraphics.assign(copied.begin() + 1, copied.end());
    view.OnEditCopy();
    view.SetCurrentCanvas(2);
    view.OnEditPaste(0);
    std::vector<int> answers;
    for (Graphic* g : Children(2)) {
        if (g->type == GRAPHIC_VOTING_CHOICE)
            answers.push_back(static_cast<VotingChoiceGraphic*>(g)->choiceIndex);
    }
    // The question has room for two, so the answers with index 0 and 1 are taken and the one with
    // index 2 is dropped, while the picture after it is still pasted.
    EXPECT_EQ(answers, (std::vector<int>{0, 1}));
    EXPECT_EQ(Page(2)->votingTable.choiceCount, 2);
    EXPECT_EQ(Children(2).back()->type, GRAPHIC_IMAGE);
}

} // namespace
