// Drags out of a window: the data a drop target sees, and what reaches the drag loop; drops
// onto a window: what its handlers get and what their answers make of the drag.
#include "platform/ui/DragDrop.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/ClipboardFormats.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(DragDropTest, TheDataTravelsUnderTheFormatsMimeTypeOnly)
{
    const UINT format = RegisterClipboardFormatW("DragDropTestFormat");
    // Twenty zero bytes would count as empty if the data were handled as a C string; the size
    // check below shows that the length is kept.
    const std::unique_ptr<QMimeData> data = MakeDragData(format, QByteArray(20, '\0'));
    ASSERT_TRUE(data);
    // Comparing with a list of one entry also rules out any further format, such as plain text,
    // that another drop target could pick up.
    EXPECT_EQ(data->formats(), QStringList{"application/x-boardapp-suite.DragDropTestFormat"});
    EXPECT_EQ(data->data("application/x-boardapp-suite.DragDropTestFormat").size(), 20);
    // Windows gives registered formats numbers from 0xC000 up, so 0xBFFF lies just below that
    // range.
    EXPECT_FALSE(MakeDragData(0xBFFF, "x")) << "a number never registered names no format";
}

TEST(DragDropTest, TheDragLoopGetsTheDataAndAnswersTheEffect)
{
    const UINT format = RegisterClipboardFormatW("DragDropTestFormat");
    QWidget source;
    int loops = 0;
    // Replaces the real loop, which would wait for a mouse. The expectations inside run during the
    // DoDragDrop call, and the returned effect is what that call must hand back.
    SetDragLoopForTests([&](QWidget* from, const QMimeData& data, DWORD effects) {
        ++loops;
        EXPECT_EQ(from, &source);
        EXPECT_TRUE(data.hasFormat("application/x-boardapp-suite.DragDropTestFormat"));
        EXPECT_EQ(effects, DROPEFFECT_COPY | DROPEFFECT_MOVE);
        return DROPEFFECT_MOVE;
    });
    EXPECT_EQ(DoDragDrop(&source, format, "abc", DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_MOVE);
    // Nothing to drag with, or nothing allowed: no drag starts.
    EXPECT_EQ(DoDragDrop(nullptr, format, "abc", DROPEFFECT_COPY), DROPEFFECT_NONE);
    EXPECT_EQ(DoDragDrop(&source, format, "abc", DROPEFFECT_NONE), DROPEFFECT_NONE);
    EXPECT_EQ(DoDragDrop(&source, 0xBFFF, "abc", DROPEFFECT_COPY), DROPEFFECT_NONE);
    // Only the first call may have reached the loop. The three refused ones, for a missing widget,
    // no allowed effect and an unknown format, must return before it.
    EXPECT_EQ(loops, 1);
    // The replacement refers to source and loops, which end with this test, so it has to be
    // removed here.
    SetDragLoopForTests({});
}

TEST(DragDropTest, ThePathOfADragEndsAtItsFirstNulOrItsLastWholeUnit)
{
    const UINT format = RegisterClipboardFormatW("DragDropTestFormat");
    const QString path = QStringLiteral("/tmp/b\u00e4ll.png");
    struct Case {
        const char* what;
        QByteArray bytes;
        QString path;
    };
    // The two bytes cut off are the terminator, one whole unit of the encoded path. Adding a
    // single 'x' later makes half a unit, which the reader has to drop and not turn into a
    // character.
    const QByteArray unterminated = DragPathBytes(path).chopped(2);
    // Where two encoded paths follow each other, reading stops at the first terminator and the
    // second path is ignored. Empty data gives an empty path, not a failure.
    const std::vector<Case> cases = {
        {"terminated", DragPathBytes(path), path},
        {"text after the end", DragPathBytes(path) + DragPathBytes("/etc/passwd"), path},
        {"no end", unterminated, path},
        {"an odd last byte", unterminated + 'x', path},
        {"empty", QByteArray(), QString()},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<QMimeData> data = MakeDragData(format, c.bytes);
        EXPECT_EQ(DragDataPath(*data, format), c.path) << c.what;
    }
    QMimeData other;
    // Holds the very path as plain text, so an empty answer shows that only the registered format
    // is read.
    other.setText(path);
    EXPECT_FALSE(HasDragFormat(other, format));
    EXPECT_EQ(DragDataPath(other, format), QString()) << "a drag without the format has no path";
}

// Records what reaches the handlers and answers as told.
class DropWindow : public CWnd {
public:
    // The recorded text is the key state followed by the point, so "enter 8 10,20" means the
    // control key held at 10,20.
    DWORD OnDragEnter(const QMimeData&, DWORD keys, POINT p) override
    {
        calls.push_back(
            "enter " + std::to_string(keys) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
        return enterEffect;
    }
    DWORD OnDragOver(const QMimeData&, DWORD keys, POINT p) override
    {
        calls.push_back(
            "over " + std::to_string(keys) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
        return overEffect;
    }
    void OnDragLeave() override { calls.push_back("leave"); }
    BOOL OnDrop(const QMimeData& data, DWORD effect, POINT p) override
    {
        calls.push_back("drop " + std::to_string(effect) + " " + std::to_string(p.x) + ","
            + std::to_string(p.y) + " " + data.text().toStdString());
        return TRUE;
    }

    // The defaults differ on purpose of the first drag: the enter is refused while later moves may
    // be allowed.
    DWORD enterEffect = DROPEFFECT_NONE;
    DWORD overEffect = DROPEFFECT_COPY;
    std::vector<std::string> calls;
};

TEST(DragDropTest, AWindowGetsTheDragOnlyOnceItIsADropTarget)
{
    DropWindow window;
    ASSERT_TRUE(window.CreateEx(0, "DropWindow", "", 0, RECT{0, 0, 200, 100}, nullptr, 0));
    QWidget* widget = window.GetWidget();
    // A window does not take drops merely by being created; RegisterDropTarget() has to be called
    // after the widget exists.
    EXPECT_FALSE(widget->acceptDrops());
    window.RegisterDropTarget();
    EXPECT_TRUE(widget->acceptDrops());

    QMimeData data;
    data.setText("hello");
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // The control modifier must arrive at the handler as key state 8, the value of MK_CONTROL.
    QDragEnterEvent enter(QPoint(10, 20), actions, &data, Qt::NoButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(widget, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "a refused enter still lets the moves come";
    window.overEffect = DROPEFFECT_NONE;
    QDragMoveEvent refused(QPoint(5, 5), actions, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &refused);
    EXPECT_FALSE(refused.isAccepted());
    // The last move was refused, so this drop must not reach OnDrop; the window records a "leave"
    // instead, which also closes the first drag.
    QDropEvent refusedDrop(QPointF(5, 5), actions, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &refusedDrop);
    EXPECT_FALSE(refusedDrop.isAccepted()) << "a refused drag only leaves";

    // A second drag on the same window, this time allowed, shows that the refused one leaves
    // nothing behind.
    window.overEffect = DROPEFFECT_COPY;
    QDragEnterEvent again(QPoint(10, 20), actions, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &again);
    QDragMoveEvent over(QPoint(30, 40), actions, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &over);
    EXPECT_TRUE(over.isAccepted());
    // Both copy and move were offered; the handler's DROPEFFECT_COPY decides which one Qt is told.
    EXPECT_EQ(over.dropAction(), Qt::CopyAction);
    // The point differs from the last move by one in each direction, so the record shows that
    // OnDrop gets the position of the drop itself.
    QDropEvent drop(QPointF(31, 41), actions, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    EXPECT_TRUE(drop.isAccepted());

    // The 1 after "drop" is DROPEFFECT_COPY, the effect the last move answered with. No "leave"
    // follows an accepted drop, so cleanup placed only in OnDragLeave would not run after one.
    const std::vector<std::string> expected
        = {"enter 8 10,20", "over 0 5,5", "leave", "enter 0 10,20", "over 0 30,40", "drop 1 31,41 hello"};
    EXPECT_EQ(window.calls, expected);
}

} // namespace
