// The trash can: its snap beside the tool bar, the drags it takes, and what it deletes.

#include "platform/ui/ClipboardFormats.h"
#include "whiteboard/view/dialogs/CTrashcan.h"
#include "whiteboard/view/dialogs/TrashcanRules.h"
#include "whiteboard/view/view/tests/EditFixture.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace {

using Origin = COleDropTarget::DragOrigin;

TEST(TrashcanRules, SnapsWithinTwentyPixelsOfTheToolBarsRightEdgeBesideItsHeight)
{
    // The right edge is 160 and the top 200, so a panel that snaps lands at (160, 200) whatever
    // its own height was.
    const RECT toolBar{100, 200, 160, 600};
    struct Case {
        const char* name;
        RECT trashCan;
        std::optional<POINT> snapped;
    };
    // The distance is the panel's left edge minus 160, up to 20 either way: 175 gives 15 and 140
    // gives -20, both snap, while 181 gives 21 and does not. Vertically, touching counts: a bottom
    // of 200 meets the tool bar's top and a top of 600 meets its bottom, but 601 misses.
    const Case cases[] = {
        {"15 right, top inside", {175, 300, 245, 358}, POINT{160, 200}},
        {"20 left, overlapping", {140, 300, 210, 358}, POINT{160, 200}},
        {"20 right, bottom on the top edge", {180, 142, 250, 200}, POINT{160, 200}},
        {"top on the bottom edge", {165, 600, 235, 658}, POINT{160, 200}},
        {"21 right", {181, 300, 251, 358}, std::nullopt},
        {"above the tool bar", {165, 100, 235, 158}, std::nullopt},
        {"below the tool bar", {165, 601, 235, 659}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto snapped = TrashcanRules::SnapPosition(toolBar, c.trashCan);
        // ASSERT leaves the test on a mismatch, so c.snapped is dereferenced below only when it
        // holds a value.
        ASSERT_EQ(snapped.has_value(), c.snapped.has_value());
        if (snapped) {
            EXPECT_EQ(snapped->x, c.snapped->x);
            EXPECT_EQ(snapped->y, c.snapped->y);
        }
    }
}

std::unique_ptr<QMimeData> BoardSelection()
{
    auto data = std::make_unique<QMimeData>();
    data->setData(ClipboardFormatMimeType(RegisterClipboardFormatW("QuorPlusGraphic")), QByteArray(20, '\0'));
    return data;
}

TEST(TrashcanRules, OnlyTheBoardsOwnSelectionDraggedInThisProgramIsTaken)
{
    auto text = std::make_unique<QMimeData>();
    text->setText("a paragraph from another program");
    auto files = std::make_unique<QMimeData>();
    files->setUrls({QUrl::fromLocalFile("/home/teacher/lesson.kbx")});
    // The table below keeps raw pointers, so the three data objects are owned by locals that
    // outlive it.
    const std::unique_ptr<QMimeData> selection = BoardSelection();
    struct Case {
        const char* name;
        const QMimeData* data;
        Origin origin;
        DWORD effect;
    };
    // The first two rows share one data object and differ only in origin, and the last has the
    // right origin but the wrong format: both conditions must hold for a move.
    const Case cases[] = {
        {"the board's selection", selection.get(), Origin::ThisProgram, DROPEFFECT_MOVE},
        {"the same format from another copy", selection.get(), Origin::OtherProgram, DROPEFFECT_NONE},
        {"text of another program", text.get(), Origin::OtherProgram, DROPEFFECT_NONE},
        {"files of the file manager", files.get(), Origin::OtherProgram, DROPEFFECT_NONE},
        {"text dragged inside this program", text.get(), Origin::ThisProgram, DROPEFFECT_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrashcanRules::DropEffect(*c.data, c.origin), c.effect) << c.name;
}

class TrashcanTest : public edittest::EditFixture {
protected:
    TrashcanTest()
    {
        // withView is read at each call, so a test can take the view away after the panel is
        // built.
        trash.m_pfnCurrentView = [this] { return withView ? &view : nullptr; };
        EXPECT_TRUE(trash.Create());
        trash.ShowWindow(SW_SHOW);
        // Three pictures with two selected: a deletion of the selection leaves 1, which tells it
        // apart from deleting nothing (3) or everything (0).
        a = Picture(10, 10);
        b = Picture(100, 10);
        Picture(200, 10);
        Select({a, b});
    }
    // A drop as the window system delivers it; Qt names no source for a drag from outside.
    bool DropFromOutside(const QMimeData& data)
    {
        QWidget* button = trash.m_btnTrash.GetWidget();
        // Both copy and move are offered, so a refusal cannot come from the move action being
        // absent.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(button, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(button, &drop);
        // Accepting either event counts as taking the data, so false means that the enter and the
        // drop were both refused.
        return enter.isAccepted() || drop.isAccepted();
    }

    CTrashcan trash{"/nonexistent"};
    bool withView = true;
    Graphic* a = nullptr;
    Graphic* b = nullptr;
};

TEST_F(TrashcanTest, AClickDeletesTheSelectionAsOneStep)
{
    trash.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CTrashcan::IDC_TRASH), WORD(BN_CLICKED)), 0);
    EXPECT_EQ(Children().size(), 1u);
    EXPECT_EQ(History().UndoCount(), 1u);
    // Both pictures come back with a single Undo, from 1 to 3.
    History().Undo();
    EXPECT_EQ(Children().size(), 3u);
}

TEST_F(TrashcanTest, TheBoardsSelectionDroppedOnItIsDeleted)
{
    const std::unique_ptr<QMimeData> data = BoardSelection();
    // A drop event built by hand has no source widget, so the drop target's handlers are called
    // directly with the origin as an argument.
    EXPECT_EQ(trash.m_dropTarget.OnDragOver(&trash.m_btnTrash, *data, Origin::ThisProgram), DROPEFFECT_MOVE);
    EXPECT_TRUE(trash.m_dropTarget.OnDrop(&trash.m_btnTrash, *data, DROPEFFECT_MOVE, Origin::ThisProgram));
    EXPECT_EQ(Children().size(), 1u);
    EXPECT_EQ(History().UndoCount(), 1u);
}

TEST_F(TrashcanTest, DataDroppedFromAnotherProgramIsRefusedAndDeletesNothing)
{
    QMimeData text;
    text.setText("notes");
    const std::unique_ptr<QMimeData> sameFormat = BoardSelection();
    // The second item carries the board's own format; it must be refused for its origin alone. The
    // counts are checked after each drop, so a failure shows which of the two changed the page.
    for (const QMimeData* data : std::initializer_list<const QMimeData*>{&text, sameFormat.get()}) {
        EXPECT_FALSE(DropFromOutside(*data));
        EXPECT_EQ(Children().size(), 3u);
        EXPECT_EQ(History().UndoCount(), 0u);
    }
}

TEST_F(TrashcanTest, WithoutAViewAClickOrDropDoesNothing)
{
    withView = false;
    trash.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CTrashcan::IDC_TRASH), WORD(BN_CLICKED)), 0);
    const std::unique_ptr<QMimeData> data = BoardSelection();
    // TRUE here says that the drop was taken, not that something was deleted: the three pictures
    // stay.
    EXPECT_TRUE(trash.m_dropTarget.OnDrop(&trash.m_btnTrash, *data, DROPEFFECT_MOVE, Origin::ThisProgram));
    EXPECT_EQ(Children().size(), 3u);
}

TEST_F(TrashcanTest, MovedBesideTheVisibleToolBarItSnapsAndDocks)
{
    CWnd toolBar;
    toolBar.CreateEx(0, "ToolBar", "", WS_POPUP, {100, 200, 160, 600}, nullptr, 0);
    toolBar.ShowWindow(SW_SHOW);
    // This callback refers to the local toolBar, which dies before the fixture's trash. The later
    // one that returns null replaces it before the test ends.
    trash.m_pfnVisibleToolBar = [&] { return &toolBar; };
    const RECT start = trash.GetWindowRect();

    // A left edge of 175 is 15 pixels from 160, so the panel moves to (160, 200), keeps its width
    // and counts as docked. OnPanelMoved is called by hand to run the snap after the move.
    trash.MoveWindow(175, 300, start.Width(), start.Height(), true);
    trash.OnPanelMoved();
    EXPECT_EQ(trash.GetWindowRect().left, 160);
    EXPECT_EQ(trash.GetWindowRect().top, 200);
    EXPECT_EQ(trash.GetWindowRect().Width(), start.Width());
    EXPECT_EQ(trash.m_bDocked, 1);

    // 21 pixels away is too far: the panel stays where it was put, and the docked mark of the
    // first move is taken back.
    trash.MoveWindow(181, 300, start.Width(), start.Height(), true);
    trash.OnPanelMoved();
    EXPECT_EQ(trash.GetWindowRect().left, 181);
    EXPECT_EQ(trash.GetWindowRect().top, 300);
    EXPECT_EQ(trash.m_bDocked, 0);

    // With the tool bar hidden the panel goes where it is put.
    trash.m_pfnVisibleToolBar = [] { return nullptr; };
    // 170 is only 10 pixels from the edge and would snap if the tool bar were visible.
    trash.MoveWindow(170, 300, start.Width(), start.Height(), true);
    trash.OnPanelMoved();
    EXPECT_EQ(trash.GetWindowRect().left, 170);
}

} // namespace
