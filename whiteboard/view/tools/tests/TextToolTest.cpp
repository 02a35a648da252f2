// The text and web-link tools on an offscreen view: a box placed by a click or a drag, its
// in-place editor in the template's font, typing into it, the press that ends the edit with one
// undo step (or throws the box away), the editing mark apart from the rotate lock, the box in a
// saved file, and a typed web address opened only when it is one.
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "canvas/text/TextGraphicFormat.h"
#include "platform/shell/LinkOpener.h"
#include "whiteboard/view/tools/CTextTool.h"
#include "whiteboard/view/tools/CWebLinkTool.h"
#include "whiteboard/view/tools/tests/ToolFixture.h"

#include <QAbstractScrollArea>
#include <QUrl>

namespace {

using namespace toolfixture;

// Goes through the box's editor without a check, so the box must already have one. A box read back
// from a saved file is passed here too, without an edit being opened on it first.
CAutoRichEditCtrl& Control(TextGraphic& box)
{
    return box.editor->richEdit;
}

class TextToolTest : public ToolViewTest {
protected:
    TextToolTest()
    {
        doc.textTool = std::make_unique<CTextTool>(tools);
        doc.webLinkTool = std::make_unique<CWebLinkTool>(tools);
        ToolId = ToolText;
        Paint();
    }
    // Runs after a failed ASSERT as well. The web-link test installs a handler that captures its
    // local list by reference, and that handler must not stay installed once the list is gone.
    ~TextToolTest() override { shell::SetLinkHandlerForTests(nullptr); }

    // The cast is unchecked, so the current tool has to be a CTextTool. The constructor selects
    // ToolText for that reason.
    CTextTool& TextTool() { return static_cast<CTextTool&>(*doc.GetCurrentTool()); }
    // Looks at the last child alone, which is where a new box lands. The result is null on an
    // empty page or when the last child is another kind of graphic, so callers assert it before
    // use.
    TextGraphic* Box()
    {
        return Children().empty() ? nullptr : dynamic_cast<TextGraphic*>(Children().back());
    }
    // A path of one point: press and release fall on the same spot, with no drag in between.
    void Click(QPoint page) { Draw({page}); }
    // Typing goes to the widget that has the keyboard in the editor's window, which must be its
    // control. (The offscreen platform activates a window only the first time it is shown.)
    void Type(TextGraphic& box, const QString& text)
    {
        // A failed ASSERT in this helper returns from the helper and not from the test that called
        // it, which then runs on without the typed text.
        QWidget* editor = box.editor->GetWidget();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
        QApplication::setActiveWindow(editor);
        // Focus arrives through the event loop, so it is polled for. Keys sent earlier could go to
        // no widget or to the wrong one.
        ASSERT_TRUE(suitetest::PumpUntil([&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && editor->isAncestorOf(focus);
        })) << "the editor does not have the keyboard";
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
};

TEST_F(TextToolTest, AClickPlacesABoxFittingItsPlaceholderWithTheEditorOpenOverIt)
{
    tools.templateIndex = 2; // red, 24, bold
    Click({120, 80});
    TextGraphic* box = Box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->type, GRAPHIC_TEXT);
    EXPECT_EQ(box->editState, 2) << "it grows with its text";
    EXPECT_EQ(TextTool().editing, box);
    EXPECT_EQ(view.inPlaceEditGraphic, box);
    EXPECT_EQ(view.newTextBox, 1);
    EXPECT_EQ(SelectedGraphics, std::vector<Graphic*>{box}) << "selected whatever Auto Select says";
    EXPECT_EQ(History().UndoCount(), 0u) << "recorded once the edit ends";

    // The placeholder in the template's font, all of it selected.
    CAutoRichEditCtrl& rich = Control(*box);
    EXPECT_EQ(rich.GetWindowText(), "Insert Text");
    long first = -1, last = -1;
    // With the whole placeholder selected, the first key typed replaces it, which the typing tests
    // rely on.
    rich.GetSel(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, rich.GetTextLength());
    const CHARFORMAT format = rich.GetCharFormat(CFM_ALL);
    // CHARFORMAT heights are in twips, 20 to the point, so 24 points read as 480.
    EXPECT_EQ(format.yHeight, 24 * 20);
    EXPECT_TRUE(format.dwEffects & CFE_BOLD);
    EXPECT_EQ(format.crTextColor, RGB(255, 0, 0));
    const paint::SizeF text = TextGraphicFormat::MeasureText("Insert Text", format);
    EXPECT_EQ(box->frame, paint::RectF(119, 79, text.Width, text.Height)) << "from a unit up and left";

    // The editor lies over the box, in the view's pixels.
    POINT corner{119, 79};
    // The frame is in page units while GetWindowRect answers in screen pixels, so the corner
    // passes through client coordinates first. CanvasToClient changes the point in place.
    view.CanvasToClient(corner);
    corner = view.ClientToScreen(corner);
    const RECT placed = box->editor->GetWindowRect();
    EXPECT_TRUE(box->editor->IsWindowVisible());
    EXPECT_EQ(placed.left, corner.x);
    EXPECT_EQ(placed.top, corner.y);
    EXPECT_EQ(placed.Width(), int(text.Width));
}

TEST_F(TextToolTest, TypingReplacesThePlaceholderAndTheNextPressKeepsTheBoxAsOneStep)
{
    Click({120, 80});
    TextGraphic* box = Box();
    ASSERT_TRUE(box);
    Type(*box, "Hello");
    EXPECT_EQ(Control(*box).GetWindowText(), "Hello");

    // This press lands away from the box. It is used up by closing the edit, so a further press
    // would be needed to place another box.
    Click({400, 300});
    ASSERT_EQ(Children().size(), 1u) << "the press ends the edit and starts no box";
    EXPECT_EQ(Box(), box);
    // The editor is hidden, not destroyed: the box still holds it and it can be asked about its
    // window.
    EXPECT_FALSE(box->editor->IsWindowVisible());
    EXPECT_EQ(box->editState, 1);
    EXPECT_TRUE(box->rtfText.contains("Hello"));
    EXPECT_EQ(TextTool().editing, nullptr);
    EXPECT_EQ(view.inPlaceEditGraphic, nullptr);
    EXPECT_TRUE(SelectedGraphics.empty()) << "Auto Select is off";
    EXPECT_EQ(tools.activations, 1);
    ASSERT_EQ(History().UndoCount(), 1u);
    EXPECT_EQ(History().GetUndoTip(), "Text");

    view.OnEditUndo();
    EXPECT_TRUE(Children().empty());
    view.OnEditRedo();
    ASSERT_EQ(Children().size(), 1u);
    // Compares pointers: the undo step has to keep the removed box alive, and redo puts that same
    // object back instead of a copy.
    EXPECT_EQ(Children()[0], box);
}

TEST_F(TextToolTest, ABoxLeftEmptyOrUntouchedGoesWithoutAStep)
{
    // The cases share one view and run in turn, so each has to leave the page and the undo history
    // empty for the next.
    struct Case {
        const char* name;
        int tool;
        const char* typed; // null: nothing typed
    };
    const Case cases[] = {
        {"placeholder untouched", ToolText, nullptr},
        {"text deleted", ToolText, "\b"},
        {"web link left empty", ToolWebLink, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolId = c.tool;
        Click({120, 80});
        TextGraphic* box = Box();
        ASSERT_TRUE(box);
        // The backspace case needs a single key, because the placeholder is fully selected when
        // the editor opens.
        if (c.typed)
            Type(*box, QString::fromUtf8(c.typed));
        Click({300, 200});
        EXPECT_TRUE(Children().empty());
        EXPECT_TRUE(SelectedGraphics.empty());
        EXPECT_TRUE(History().IsUndoEmpty());
        EXPECT_EQ(view.inPlaceEditGraphic, nullptr);
    }
}

TEST_F(TextToolTest, ADragGivesTheFrameUnlessItIsTooThin)
{
    struct Case {
        QPoint to;
        bool keepsFrame;
    };
    // With the press taken at 99,99 the drags span 101 x 51, 101 x 11 and 11 x 51. Being thin in
    // either direction is enough to drop the dragged frame and size the box to its placeholder, as
    // a click does.
    const Case cases[] = {{{200, 150}, true}, {{200, 110}, false}, {{110, 150}, false}};
    for (const Case& c : cases) {
        // Packs the end point into one number for the failure trace: 200,150 shows as 200150.
        SCOPED_TRACE(c.to.x() * 1000 + c.to.y());
        Draw(Line({100, 100}, c.to));
        TextGraphic* box = Box();
        ASSERT_TRUE(box);
        if (c.keepsFrame) {
            EXPECT_EQ(box->frame, paint::RectF(99, 99, 101, 51));
            EXPECT_EQ(box->editState, 1);
        } else {
            const paint::SizeF text
                = TextGraphicFormat::MeasureText("Insert Text", Control(*box).GetCharFormat(CFM_ALL));
            EXPECT_EQ(box->frame.Width, text.Width);
            EXPECT_EQ(box->frame.Height, text.Height);
            EXPECT_EQ(box->editState, 2);
        }
        TextTool().EndEditing(&view); // untouched: gone
        EXPECT_TRUE(Children().empty());
    }
}

TEST_F(TextToolTest, TheEditorKeepsTheFontsSizeOnTheScreenAtEveryZoom)
{
    view.SetZoomPercent(150);
    view.UpdateScrollSizes();
    Paint();
    Click({100, 80});
    TextGraphic* box = Box();
    ASSERT_TRUE(box);
    EXPECT_FLOAT_EQ(box->editorZoom, 1.5f);
    // 12 points x 1.5 is 18 points, and 18 x 20 twips gives 360.
    EXPECT_EQ(Control(*box).GetCharFormat(CFM_SIZE).yHeight, 360) << "12 points at 150 %";
    // The page frame is the text's at zoom 1; the editor shows it at the view's zoom.
    EXPECT_NEAR(box->editor->GetWindowRect().Width(), box->frame.Width * 1.5f, 1.5f);
}

TEST_F(TextToolTest, WhileEditedABoxOffersNoRotateHandleAndARotateLockOutlivesTheEdit)
{
    Click({120, 80});
    TextGraphic* box = Box();
    ASSERT_TRUE(box);
    Type(*box, "Locked");
    // The handle sits 15 units above the middle of the outline's top edge. For a centre at y 90
    // and an outline 20 high that is 90 - 10 - 15 = 65. It is a lambda because the frame can
    // change when the edit ends, so the point is worked out anew each time.
    auto rotateHandle = [box] {
        const paint::PointF centre = box->GetCenter();
        return paint::PointF(centre.X, centre.Y - box->GetOriginOutlineRect().Height / 2 - 15);
    };
    const paint::PointF handle = rotateHandle();
    EXPECT_TRUE(box->inPlaceEditing);
    EXPECT_FALSE(box->HitTestRotatePoint(handle));
    EXPECT_FALSE(box->lockItem.rotateLocked) << "the editing mark is no lock";

    // Lock it while it is edited (the box is selected, the context menu's Lock).
    box->lockItem.rotateLocked = 1;
    TextTool().EndEditing(&view);
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_FALSE(box->inPlaceEditing);
    EXPECT_TRUE(box->lockItem.rotateLocked);
    // The editing mark is already off here, so the lock alone must be what refuses the handle.
    EXPECT_FALSE(box->HitTestRotatePoint(rotateHandle()));

    box->lockItem.rotateLocked = 0;
    // Also proves that the computed point really is on the handle; otherwise the refusals above
    // could be plain misses.
    EXPECT_TRUE(box->HitTestRotatePoint(rotateHandle())) << "after the edit the box turns again";
}

TEST_F(TextToolTest, AnExistingBoxIsEditedUnrotatedAndGetsItsAngleBack)
{
    Click({120, 80});
    TextGraphic* box = Box();
    ASSERT_TRUE(box);
    Type(*box, "Turned");
    TextTool().EndEditing(&view);
    box->SetAngle(30);
    // Counted after the rotation, so whatever SetAngle may record stays out of the comparison.
    const size_t steps = History().UndoCount();

    ASSERT_TRUE(TextTool().BeginEdit(&view, box));
    EXPECT_EQ(box->graphicData.angle, 0);
    EXPECT_TRUE(box->inPlaceEditing);
    EXPECT_EQ(view.inPlaceEditGraphic, box);
    EXPECT_TRUE(box->editor->IsWindowVisible());
    // An existing box is recorded when its edit opens, unlike a new one, which is recorded when
    // its edit ends.
    EXPECT_EQ(History().UndoCount(), steps + 1) << "the text before editing";
    EXPECT_FALSE(TextTool().BeginEdit(&view, box)) << "already open";
    Type(*box, "Replaced"); // all of it was selected

    EXPECT_EQ(TextTool().EndEdit(&view, box), "Replaced");
    EXPECT_EQ(box->graphicData.angle, 30);
    EXPECT_FALSE(box->inPlaceEditing);
    EXPECT_FALSE(box->editor->IsWindowVisible());
    EXPECT_EQ(view.inPlaceEditGraphic, nullptr);
    EXPECT_TRUE(box->rtfText.contains("Replaced"));

    // Undo brings the old text back into the same box, so the pointer stays good for the checks
    // that follow.
    view.OnEditUndo();
    EXPECT_FALSE(box->rtfText.contains("Replaced"));
    EXPECT_TRUE(box->rtfText.contains("Turned"));

    box->lockItem.rotateLocked = 1;
    EXPECT_FALSE(TextTool().BeginEdit(&view, box)) << "its rotation is locked";
    EXPECT_FALSE(box->inPlaceEditing);
}

TEST_F(TextToolTest, ATextBoxSurvivesSavingAndOpeningWithItsRichText)
{
    tools.templateIndex = 3; // navy, 24, underlined
    Click({120, 80});
    TextGraphic* box = Box();
    ASSERT_TRUE(box);
    Type(*box, "Saved words");
    Click({400, 300});
    ASSERT_EQ(Children().size(), 1u);

    const std::vector<Graphic*> graphics = SavedAndOpened();
    ASSERT_EQ(graphics.size(), 1u);
    auto* read = dynamic_cast<TextGraphic*>(graphics[0]);
    ASSERT_TRUE(read);
    EXPECT_EQ(Control(*read).GetWindowText(), "Saved words");
    // The format is read from the selection, so the whole text is selected first.
    Control(*read).SetSel(0, -1);
    const CHARFORMAT format = Control(*read).GetCharFormat(CFM_ALL);
    EXPECT_EQ(format.yHeight, 24 * 20);
    EXPECT_TRUE(format.dwEffects & CFE_UNDERLINE);
    // A COLORREF keeps blue in its third byte, so navy is 0x800000 as a number, not the 0x000080
    // of an ARGB colour.
    EXPECT_EQ(format.crTextColor, RGB(0, 0, 0x80));
    EXPECT_NEAR(read->frame.X, box->frame.X, 1);
    EXPECT_NEAR(read->frame.Width, box->frame.Width, 1);
}

TEST_F(TextToolTest, AWebLinkBoxStartsEmptyAndOpensOnlyAWebAddressTypedIntoIt)
{
    std::vector<QString> opened;
    // Takes the place of the real opener: the address is noted down and reported as handled, so no
    // browser starts during the test.
    shell::SetLinkHandlerForTests([&](const QUrl& url) {
        opened.push_back(url.toString());
        return true;
    });
    struct Case {
        const char* typed;
        bool opens;
    };
    const Case cases[] = {{"https://example.org/page", true}, {"file:///etc/passwd", false}};
    ToolId = ToolWebLink;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        opened.clear();
        // The second round clicks where the first box already lies and still gets a new box, which
        // Box() finds as the last child.
        Click({120, 80});
        TextGraphic* box = Box();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->type, GRAPHIC_WEB_LINK);
        EXPECT_TRUE(Control(*box).GetWindowText().isEmpty()) << "no placeholder";
        Type(*box, QString::fromUtf8(c.typed));
        // A right click on the address in the editor.
        auto* area = qobject_cast<QAbstractScrollArea*>(QApplication::focusWidget());
        ASSERT_TRUE(area);
        // Character 4 is the "s" of "https" and the ":" of "file:", so the click falls inside the
        // address in both cases. The small offset moves it in from the character's corner.
        const POINT at = Control(*box).PosFromChar(4);
        // A scroll area receives its mouse events on the viewport, so the click is sent there and
        // not to the area itself.
        QTest::mouseClick(area->viewport(), Qt::RightButton, {}, QPoint(at.x + 2, at.y + 4));
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        Click({400, 300});
        EXPECT_EQ(History().GetUndoTip(), "Text");
    }
    // The address that was not opened still stays on the page as text: both boxes are kept, each
    // ended by a press outside it.
    EXPECT_EQ(Children().size(), 2u);
}

TEST_F(TextToolTest, APressWithoutAPageIsTakenAndDoesNothing)
{
    view.pageIndex = -1;
    // An index of -1 means no current page. The press still reports 1, handled, and the release
    // after it must cope with no box having been started.
    EXPECT_EQ(TextTool().OnLButtonDown(&view, 0, 100, 100), 1);
    TextTool().OnLButtonUp(&view, 100, 100);
    EXPECT_TRUE(Children().empty());
    // Put back before the fixture is torn down, so that the view ends with a valid page index.
    view.pageIndex = 0;
}

} // namespace
