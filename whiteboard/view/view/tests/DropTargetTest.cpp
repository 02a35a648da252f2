// Drops onto the view, sent to its window as the desktop's drag events: what each kind of data
// leaves on the page, what is refused, and the selection of another pane moved across.
#include "canvas/text/TextGraphic.h"
#include "platform/testing/FileDrag.h"
#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/DragDrop.h"
#include "whiteboard/view/view/tests/MediaFixture.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

using mediatest::MediaFixture;

// What a drag of one of the whiteboard's formats carries: the file's path.
std::unique_ptr<QMimeData> WhiteboardDrag(const char* format, const QString& path)
{
    // MakeDragData takes a format id, so the name is registered first. Just the path is packed and
    // the file is not opened here, which lets a case drag a file that does not exist.
    return MakeDragData(RegisterClipboardFormatW(QString::fromUtf8(format)), DragPathBytes(path));
}

using suitetest::FilesDrag;

class DropFixture : public MediaFixture {
protected:
    // Drops are refused while the host has no current pane, so each test starts with the view in
    // that place.
    DropFixture() { host.currentPane = &view; }

    POINT ClientOf(POINT pagePoint)
    {
        view.CanvasToClient(pagePoint);
        return pagePoint;
    }
    // The whole drag over the view's window to a page point; answers whether the drop landed.
    bool DropAt(const QMimeData& data, POINT pagePoint, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        const POINT client = ClientOf(pagePoint);
        const QPoint at(client.x, client.y);
        // Both actions are offered, so the action read back after the move is the view's own
        // choice.
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QWidget* window = view.GetWidget();
        // The events go in the desktop's order: enter, move, drop. sendEvent returns after the
        // handler has run, so events on the stack and data owned by the caller live long enough.
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent over(at, actions, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(window, &over);
        // Taken from the move event, which tells whether a drop would be welcome before it
        // happens; the return value tells whether the drop itself was taken.
        lastOverAccepted = over.isAccepted();
        lastAction = over.dropAction();
        QDropEvent drop(at, actions, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(window, &drop);
        // Checked for refused drops as well, so that no state of one drag reaches the next.
        EXPECT_EQ(view.dropKind, 0) << "a drop always ends the drag's kind";
        return drop.isAccepted();
    }

    bool lastOverAccepted = false;
    Qt::DropAction lastAction = Qt::IgnoreAction;
};

struct DropCase {
    const char* name;
    // Builds the data when the test runs, since the files have to be written through the fixture
    // that is passed in.
    std::function<std::unique_ptr<QMimeData>(MediaFixture&)> drag;
    // What the page holds after a drop at page point (300, 200); empty for nothing at all.
    std::function<void(Graphic*)> check;
    // The one message the drop must produce, or an empty text when it must produce none.
    const char* message;
};

class DropKindTest : public DropFixture, public ::testing::WithParamInterface<DropCase> { };

TEST_P(DropKindTest, LeavesItsItemOnThePageOrNothing)
{
    const DropCase& c = GetParam();
    const std::unique_ptr<QMimeData> data = c.drag(*this);
    ASSERT_TRUE(data);
    // Holds for unreadable files too: the drop is accepted, and the failure shows in the message
    // and the empty page.
    EXPECT_TRUE(DropAt(*data, POINT{300, 200}));
    EXPECT_TRUE(lastOverAccepted);
    EXPECT_EQ(lastAction, Qt::CopyAction) << "files and pictures are copied onto the page";
    const std::vector<std::string> expected
        = *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    EXPECT_EQ(messages, expected);
    // A null check marks a case that must fail, and a failed drop may leave neither a graphic nor
    // an undo step.
    if (!c.check) {
        EXPECT_TRUE(Children().empty());
        EXPECT_TRUE(History().IsUndoEmpty());
        return;
    }
    Graphic* item = OnlyChild();
    ASSERT_TRUE(item);
    c.check(item);
}

void ExpectFrame(const Graphic* g, float x, float y, float w, float h)
{
    EXPECT_EQ(g->frame.X, x);
    EXPECT_EQ(g->frame.Y, y);
    EXPECT_EQ(g->frame.Width, w);
    EXPECT_EQ(g->frame.Height, h);
}

const DropCase kDropCases[] = {
    {"Png", [](MediaFixture& f) { return WhiteboardDrag("ImageDragDropFormat", f.Png("red.png", 40, 20)); },
        [](Graphic* g) {
            EXPECT_EQ(g->type, GRAPHIC_IMAGE);
            // A picture is centred on the drop point: 300 - 40 / 2 = 280 and 200 - 20 / 2 = 190.
            ExpectFrame(g, 280, 190, 40, 20);
        },
        ""},
    // A dropped sound lines up at the page's insertion offset, not at the drop point.
    {"Wav", [](MediaFixture& f) { return WhiteboardDrag("AudioDragDropFormat", f.Wav("tone.wav")); },
        [](Graphic* g) {
            ASSERT_TRUE(dynamic_cast<AudioGraphic*>(g));
            EXPECT_TRUE(g->graphicData.embeddedAudioURL.endsWith(u"/tone.wav"));
            ExpectFrame(g, 5, 5, 120, 60);
        },
        ""},
    {"Avi", [](MediaFixture& f) { return WhiteboardDrag("VideoDragDropFormat", f.Avi("clip.avi")); },
        [](Graphic* g) {
            ASSERT_TRUE(dynamic_cast<VideoGraphic*>(g));
            // A clip is not centred on the drop by its own size; half of its width of 64 would put
            // it at 268.
            ExpectFrame(g, 140, 80, 64, 61);
            // The clip must also be listed among its page's media graphics, once.
            EXPECT_EQ(g->canvas->mediaGraphics, std::vector<Graphic*>{g});
        },
        ""},
    {"Text",
        [](MediaFixture&) {
            auto data = std::make_unique<QMimeData>();
            data->setText("Hello board");
            return data;
        },
        [](Graphic* g) {
            ASSERT_TRUE(dynamic_cast<TextGraphic*>(g));
            EXPECT_TRUE(g->rtfText.contains(u"Hello board"));
            // Text starts with its top left corner at the drop point, unlike a picture.
            EXPECT_EQ(g->frame.X, 300);
            EXPECT_EQ(g->frame.Y, 200);
        },
        ""},
    {"PictureData",
        [](MediaFixture&) {
            auto data = std::make_unique<QMimeData>();
            QImage image(30, 10, QImage::Format_RGB32);
            image.fill(Qt::blue);
            data->setImageData(image);
            return data;
        },
        [](Graphic* g) {
            EXPECT_EQ(g->type, GRAPHIC_IMAGE);
            // Centred like a picture file: 300 - 15 = 285 and 200 - 5 = 195.
            ExpectFrame(g, 285, 195, 30, 10);
        },
        ""},
    {"FileOfAnotherProgram", [](MediaFixture& f) { return FilesDrag({f.Avi("clip.avi")}); },
        [](Graphic* g) { EXPECT_TRUE(dynamic_cast<VideoGraphic*>(g)); }, ""},
    {"WaveOfAnotherProgram", [](MediaFixture& f) { return FilesDrag({f.Wav("tone.wav")}); },
        [](Graphic* g) { EXPECT_TRUE(dynamic_cast<AudioGraphic*>(g)); }, ""},
    {"UnreadablePicture",
        [](MediaFixture& f) {
            return WhiteboardDrag("ImageDragDropFormat", f.Bytes("bad.png", "not a picture"));
        },
        nullptr, "Message: Not support such format!"},
    {"UnreadableSound",
        [](MediaFixture& f) {
            return WhiteboardDrag("AudioDragDropFormat", f.Bytes("bad.wav", "RIFF....WAVE"));
        },
        nullptr, "Message: Not support such format!"},
    {"UnreadableClip",
        [](MediaFixture& f) {
            return WhiteboardDrag("VideoDragDropFormat", f.Bytes("bad.avi", "RIFF....AVI "));
        },
        nullptr, "boardapp: Can not open the file!"},
    {"FolderOfAnotherProgram",
        [](MediaFixture& f) {
            // A folder named like a picture file, so judging by the extension alone would take it
            // for one.
            EXPECT_TRUE(QDir(f.folder.path()).mkdir("album.png"));
            return FilesDrag({f.Path("album.png")});
        },
        nullptr, "Message: Not support such format!"},
    {"MissingSound",
        [](MediaFixture& f) { return WhiteboardDrag("AudioDragDropFormat", f.Path("gone.wav")); }, nullptr,
        "Message: Not support such format!"},
};

// The case names become part of the test names, so they must be unique and hold nothing but
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Data, DropKindTest, ::testing::ValuesIn(kDropCases),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// The drop points are far apart and the second lies up and left of the first, yet the sounds land
// at 5,5 and 25,25: each goes 20 pixels further along, wherever it was dropped.
TEST_F(DropFixture, SoundsDroppedOneAfterAnotherLandFurtherAlong)
{
    const QString wav = Wav("tone.wav");
    ASSERT_TRUE(DropAt(*WhiteboardDrag("AudioDragDropFormat", wav), POINT{600, 500}));
    ASSERT_TRUE(DropAt(*WhiteboardDrag("AudioDragDropFormat", wav), POINT{100, 100}));
    ASSERT_EQ(Children().size(), 2u);
    ExpectFrame(Children()[0], 5, 5, 120, 60);
    ExpectFrame(Children()[1], 25, 25, 120, 60);
    EXPECT_TRUE(History().IsUndoEmpty()) << "a dropped sound records no undo step";
}

TEST_F(DropFixture, NothingLandsOutsideThePageOrWithoutACurrentPane)
{
    const QString png = Png("red.png", 40, 20);
    // The point lies to the right of the page, so the move is already turned down, not just the
    // drop.
    EXPECT_FALSE(DropAt(*WhiteboardDrag("ImageDragDropFormat", png), POINT{1100, 200}));
    EXPECT_FALSE(lastOverAccepted);
    host.currentPane = nullptr;
    EXPECT_FALSE(DropAt(*WhiteboardDrag("ImageDragDropFormat", png), POINT{300, 200}));
    EXPECT_FALSE(lastOverAccepted);
    host.currentPane = &view;
    // Its address serves as a panel pointer that is not null. The callback below compares the
    // pointer and does not read through it, so no real panel is needed.
    static char panel;
    doc.lxDocument->canvases[0].network = reinterpret_cast<CNetWorkPanel*>(&panel);
    doc.undoContext.isLiveClientPanel = [](CNetWorkPanel* p) { return p != nullptr; };
    EXPECT_FALSE(DropAt(*WhiteboardDrag("ImageDragDropFormat", png), POINT{300, 200}));
    // Taken off again so that the next refusal can come from the unknown format alone.
    doc.lxDocument->canvases[0].network = nullptr;
    QMimeData strange;
    strange.setData("application/x-unknown", "?");
    EXPECT_FALSE(DropAt(strange, POINT{300, 200}));
    EXPECT_TRUE(Children().empty());
    // These refusals are silent, unlike an unreadable file, which is accepted and then reported.
    EXPECT_TRUE(messages.empty());
}

TEST_F(DropFixture, TheSelectionOfAnotherPaneMovesOntoThisPage)
{
    // A second view on the same document and host, showing page 1, while the selected graphics are
    // on page 0.
    CQuorNoteView other{&doc, host};
    ASSERT_TRUE(other.Create(&frame, {0, 0, 600, 400}, 2));
    other.SetCurrentCanvas(1);
    Graphic* picture = Picture(50, 60);
    Graphic* camera = Camera(200, 100);
    Select({picture, camera});
    // The 20 bytes are all zero and name no graphic; what gets moved is the current selection.
    const std::unique_ptr<QMimeData> drag
        = MakeDragData(RegisterClipboardFormatW("QuorPlusGraphic"), QByteArray(20, 0));

    // Onto the pane that shows the page the selection is on: refused.
    EXPECT_FALSE(DropAt(*drag, POINT{300, 200}));
    // The refused drop must leave both graphics in place, since the second half of the test moves
    // them.
    ASSERT_EQ(Children(0).size(), 2u);

    // The point is worked out with the first view but sent to the other one. That is enough here,
    // because the checks below look at pages and not at positions.
    const POINT client = ClientOf(POINT{300, 200});
    const QPoint at(client.x, client.y);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // Control is held on entering and released before the move. The action follows the keys of the
    // latest event, so the drag ends as a move.
    QDragEnterEvent enter(at, actions, drag.get(), Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(other.GetWidget(), &enter);
    EXPECT_EQ(other.dropKind, 1);
    QDragMoveEvent over(at, actions, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(other.GetWidget(), &over);
    EXPECT_EQ(over.dropAction(), Qt::MoveAction);
    QDropEvent drop(at, actions, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(other.GetWidget(), &drop);
    EXPECT_TRUE(drop.isAccepted());

    // One camera picture moves as it is; the rest is cut there and pasted here.
    EXPECT_EQ(Children(0), std::vector<Graphic*>{});
    ASSERT_EQ(Children(1).size(), 2u);
    // The very same object has changed pages, so pointers are compared. The picture was cut and
    // pasted, so its old pointer is not used and the type is checked instead.
    EXPECT_EQ(Children(1)[0], camera);
    EXPECT_EQ(Children(1)[1]->type, GRAPHIC_IMAGE);
    EXPECT_EQ(other.dropKind, 0);
    // The list is shared beyond this test, so it is emptied rather than left pointing at graphics
    // of these pages.
    SelectedGraphics.clear();
}

} // namespace
