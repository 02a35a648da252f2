/*
 * Drives the text editor window as a user and its control would, with key presses, mouse clicks
 * and hand-made notifications, and checks how the text box follows. The OpenEditor fixture puts a
 * box on a page and opens its editor; tests then set the box's editState and the dialog's
 * editMode, which help decide whether a resize request is ignored, sizes the box or is clamped.
 * Frames are in page units and windows in pixels, so sizes are divided by editorZoom on the way to
 * the frame. Announcements records what the page reports.
 */
#include "canvas/archive/ArchiveText.h"
#include "canvas/document/Observer.h"
#include "canvas/text/TextGraphicFormat.h"
#include "canvas/text/WebLinkGraphic.h"
#include "canvas/text/tests/TextFixtures.h"
#include "platform/paint/Font.h"
#include "platform/richtext/RichTextFormats.h"
#include "platform/shell/LinkOpener.h"
#include "platform/ui/DialogTemplates.h"

#include <QApplication>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using namespace textfixtures;
using paint::RectF;

// Which graphics announced a change on the page, in order.
class Announcements : public Observer {
public:
    // Attaching here and detaching in the destructor ties the recording to the object's life, so
    // the page must outlive it.
    explicit Announcements(Canvas& page)
        : page_(page)
    {
        page.Attach(this);
    }
    ~Announcements() { page_.Detach(this); }
    // Both overloads read changedGraphic while the notification runs, so each entry is the graphic
    // set at that moment.
    void getSubjectDidChanged(const Subject*) override { graphics.push_back(page_.changedGraphic); }
    void getSubjectDidChanged(const Subject*, void*) override { graphics.push_back(page_.changedGraphic); }
    bool Has(const Graphic* graphic) const
    {
        return std::find(graphics.begin(), graphics.end(), graphic) != graphics.end();
    }
    std::vector<Graphic*> graphics;

private:
    Canvas& page_;
};

// A box on a page with its editor open over it, as the text tools leave it.
class OpenEditor : public testing::Test {
protected:
    OpenEditor()
    {
        box = new TextGraphic(40, 40, 100, 30);
        page.page.rootGraphic->AddSubgraphic(box);
        dialog().MoveWindow(40, 40, 100, 30, true);
        Control(*box).SetWindowPos(nullptr, 0, 0, 100, 30, SWP_NOZORDER);
        dialog().ShowWindow(SW_SHOWNORMAL);
        // Key events go to the widget with the focus, so the window must be exposed and active
        // before the control takes the focus.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog().GetWidget()));
        QApplication::setActiveWindow(dialog().GetWidget());
        Control(*box).SetFocus();
    }

    CRicheditDialog& dialog() { return *box->editor; }
    QWidget* focus()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget() : Control(*box).GetWidget();
    }

    // The extent of the text in the font of the control's selection, as the editor measures it.
    static paint::SizeF Measured(const QString& text, const CHARFORMAT& format)
    {
        // Twips become pixels at 96 dpi: 1440 / 96 = 15, so 240 gives 16. The division is in whole
        // numbers, before the conversion to float.
        paint::Font font(richtext::FaceNameOf(format), float(format.yHeight / 15),
            TextGraphicFormat::MeasuredStyle(format), paint::UnitPixel);
        paint::Bitmap screen(1, 1);
        paint::Graphics g(&screen);
        const RectF box = g.MeasureString(text, font, RectF(0, 0, 1000, 1000));
        return {box.Width, box.Height};
    }

    // Sends the notification the control itself sends when its text needs another size.
    // SendMessage returns after the dialog has handled it, so the request can live on the stack.
    LRESULT SendResizeRequest(LONG width, LONG height)
    {
        REQRESIZE request;
        request.nmhdr = NMHDR{&Control(*box), CRicheditDialog::IDC_RICHEDIT, EN_REQUESTRESIZE};
        request.rc = RECT{0, 0, width, height};
        return dialog().SendMessage(WM_NOTIFY, CRicheditDialog::IDC_RICHEDIT, LPARAM(&request));
    }

    Page page;
    TextGraphic* box = nullptr; // owned by the page
};

TEST(EditorTemplate, TheProgramsTemplateComesBeforeTheLibrarysOwn)
{
    {
        TextGraphic standard;
        const RECT window = standard.editor->GetWindowRect();
        EXPECT_EQ(window.Width(), 279);
        EXPECT_EQ(window.Height(), 146);
        EXPECT_EQ(Control(standard).GetWindowRect().Width(), 198);
    }
    DialogTemplate own = CRicheditDialog::StandardTemplate();
    own.rect = RECT{0, 0, 320, 200};
    own.controls[0].rect = RECT{0, 0, 320, 200};
    // A registered template counts when a box is constructed, so it is registered before the
    // second box and removed right after, which keeps it out of later tests. The built box keeps
    // its 320 x 200.
    DialogTemplates::Register(CRicheditDialog::IDD, own);
    TextGraphic programs;
    DialogTemplates::Remove(CRicheditDialog::IDD);
    EXPECT_EQ(programs.editor->GetWindowRect().Width(), 320);
    EXPECT_EQ(Control(programs).GetWindowRect().Height(), 200);
}

TEST_F(OpenEditor, EscapeIsSwallowed)
{
    box->editState = 1;
    QTest::keyClick(focus(), Qt::Key_Escape);
    EXPECT_TRUE(dialog().IsWindowVisible());
    MSG escape{&Control(*box), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_TRUE(dialog().PreTranslateMessage(&escape));
}

TEST_F(OpenEditor, ReleasesReportTheSelection)
{
    // The callback lambda captures nothing, so it needs a static counter, and this is set to 0
    // again for a repeated run.
    static int calls = 0;
    calls = 0;
    dialog().SetSelChangeCallback([] { ++calls; });
    QTest::keyPress(focus(), Qt::Key_Right);
    EXPECT_EQ(calls, 0);
    QTest::keyRelease(focus(), Qt::Key_Right);
    EXPECT_GE(calls, 1);
    const int afterKey = calls;
    QTest::mouseClick(Control(*box).GetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_GT(calls, afterKey);
    const int afterClick = calls;
    dialog().SetSelChangeCallback(nullptr);
    QTest::keyClick(focus(), Qt::Key_Left);
    EXPECT_EQ(calls, afterClick);
}

TEST_F(OpenEditor, AGrowingBoxTakesTheSizeOfItsFirstCharacter)
{
    box->editState = 2;
    box->editorZoom = 2.0f;
    QTest::keyClicks(focus(), "W");
    ASSERT_EQ(Control(*box).GetWindowText(), QStringLiteral("W"));
    CHARFORMAT format;
    format.dwMask = CFM_ALL;
    Control(*box).GetSelectionCharFormat(format);
    const paint::SizeF measured = Measured(QStringLiteral("W"), format);
    // At zoom 2 the text is measured in window pixels, so the frame gets half the width and the
    // window the whole.
    EXPECT_FLOAT_EQ(box->frame.Width, measured.Width / 2);
    EXPECT_EQ(dialog().GetWindowRect().Width(), int(measured.Width));
    EXPECT_EQ(dialog().editMode, 1);
}

TEST_F(OpenEditor, EnterAndPasteStopTheAutomaticSizing)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c :
        {Case{"enter", Qt::Key_Return, Qt::NoModifier}, Case{"paste", Qt::Key_V, Qt::ControlModifier}}) {
        SCOPED_TRACE(c.name);
        // The case before leaves editMode at 2, so both values are set again for each key.
        box->editState = 2;
        dialog().editMode = 1;
        QTest::keyClick(focus(), c.key, c.modifiers);
        EXPECT_EQ(dialog().editMode, 2);
    }
    // Afterwards the box takes what the control asks for.
    box->editorZoom = 1.0f;
    SendResizeRequest(180, 44);
    EXPECT_EQ(box->frame.Width, 180);
    EXPECT_EQ(box->frame.Height, 44);
}

TEST_F(OpenEditor, ResizeRequestsByState)
{
    struct Case {
        const char* name;
        signed char editState, resizeMode, editMode;
        int32_t limitedSize, limitReached;
        RectF frame; // after a request of 150 x 70 at zoom 2 on a 100 x 30 box
    };
    // At zoom 2 the requested 150 x 70 becomes 75 x 35, and the limits of 120 x 50 become 60 x 25.
    // A growing box in editMode 1 takes only the height. With the limit reached both sides are
    // clamped; in editMode 2 with the limit not reached the width of 75 passes and only the height
    // is cut, to 25.
    const Case cases[] = {
        {"busy: ignored", 0, 0, 0, 0, 0, {40, 40, 100, 30}},
        {"scaling: ignored", 1, 1, 0, 0, 0, {40, 40, 100, 30}},
        {"fixed box: as requested", 1, 0, 1, 0, 0, {40, 40, 75, 35}},
        {"growing box on one line keeps its width", 2, 0, 1, 0, 0, {40, 40, 100, 35}},
        {"limit reached: clamped", 1, 0, 1, 1, 1, {40, 40, 60, 25}},
        {"limited, sizing stopped: height clamped", 1, 0, 2, 1, 0, {40, 40, 75, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->frame = RectF(40, 40, 100, 30);
        box->editState = c.editState;
        box->resizeMode = c.resizeMode;
        dialog().editMode = c.editMode;
        box->limitedSize = c.limitedSize;
        box->limitReached = c.limitReached;
        box->maxWidth = 120;
        box->maxHeight = 50;
        box->editorZoom = 2.0f;
        EXPECT_EQ(SendResizeRequest(150, 70), 0);
        EXPECT_EQ(box->frame, c.frame);
    }
    // A fixed box follows its text: the window gets the size, the control ten pixels more.
    box->limitedSize = 0;
    box->limitReached = 0;
    box->editState = 1;
    box->editorZoom = 1.0f;
    // Attached after the cases so that their announcements are not counted. The last case left the
    // frame 25 high, so a request for 20 lowers it.
    Announcements seen(page.page);
    SendResizeRequest(150, 20);
    EXPECT_EQ(dialog().GetWindowRect().Width(), 150);
    EXPECT_EQ(dialog().GetWindowRect().Height(), 20);
    EXPECT_EQ(Control(*box).GetWindowRect().Height(), 30);
    EXPECT_TRUE(seen.Has(box));
    EXPECT_TRUE(seen.Has(page.page.rootGraphic)); // it got lower: the page repaints
}

TEST_F(OpenEditor, FirstChangeOfAFixedBoxRepaintsThePageOnce)
{
    box->editState = 1;
    // The first change moves editMode from 0 to 1 and announces the root graphic; in mode 1 a
    // further change no longer does.
    dialog().editMode = 0;
    Announcements seen(page.page);
    dialog().OnEnChangeRichedit();
    EXPECT_EQ(dialog().editMode, 1);
    EXPECT_TRUE(seen.Has(page.page.rootGraphic));
    seen.graphics.clear();
    dialog().OnEnChangeRichedit();
    EXPECT_FALSE(seen.Has(page.page.rootGraphic));
}

TEST_F(OpenEditor, DeleteAndBackspaceMeasureTheTextAfresh)
{
    // In state 0 resize requests are ignored, so putting the text in does not size the box before
    // the test begins.
    box->editState = 0;
    Control(*box).SetWindowText(QStringLiteral("abc"));
    box->editState = 2;
    dialog().editMode = 1;
    box->frame = RectF(40, 40, 500, 30);
    MSG del{&Control(*box), WM_KEYDOWN, VK_DELETE, 0, 0, {}};
    // Delete takes two steps: the key only marks deletePending, since the text is not yet changed,
    // and the change notification measures and clears the mark.
    dialog().PreTranslateMessage(&del);
    EXPECT_EQ(dialog().deletePending, 1);
    dialog().OnEnChangeRichedit();
    EXPECT_EQ(dialog().deletePending, 0);
    EXPECT_LT(box->frame.Width, 500); // measured on one line again

    box->frame = RectF(40, 40, 500, 30);
    MSG back{&Control(*box), WM_KEYDOWN, VK_BACK, 0, 0, {}};
    // Backspace needs no change notification: the frame has already shrunk when the key message
    // returns.
    dialog().PreTranslateMessage(&back);
    EXPECT_LT(box->frame.Width, 500);
}

TEST_F(OpenEditor, AWrappedGrowingBoxWidensToItsLineEnds)
{
    box->editState = 0;
    Control(*box).SetRTF(Rtf("aaaa bbbb", 12));
    // A control 50 pixels wide breaks the text into two lines, so there is a second line to get
    // rid of.
    Control(*box).SetWindowPos(nullptr, 0, 0, 50, 60, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_EQ(Control(*box).GetLineCount(), 2);
    box->editState = 2;
    box->editorZoom = 1.0f;
    dialog().editMode = 1;
    dialog().OnEnChangeRichedit();
    EXPECT_GT(box->frame.Width, 50);
    EXPECT_EQ(Control(*box).GetLineCount(), 1);
    EXPECT_EQ(dialog().editMode, 1);
    EXPECT_EQ(Control(*box).GetWindowRect().Width(), int(box->frame.Width));
}

TEST_F(OpenEditor, ASizeLimitedBoxStopsWideningAtItsLimit)
{
    box->editState = 0;
    Control(*box).SetRTF(Rtf("aaaa bbbb cccc dddd", 12));
    Control(*box).SetWindowPos(nullptr, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER);
    box->frame = RectF(40, 40, 50, 40);
    box->editState = 2;
    box->editorZoom = 1.0f;
    box->limitedSize = 1;
    box->maxWidth = 70;
    box->maxHeight = 300;
    dialog().editMode = 1;
    // The text needs more than the 70 allowed, so the width goes from 50 to 70 and stops there,
    // and the height from 40 to 80. A second call changes the width no more.
    box->UpdateTextRectCallback();
    EXPECT_EQ(box->limitReached, 1);
    EXPECT_EQ(box->frame.Width, 70);
    // Still wrapped: the height doubles and the sizing stops.
    EXPECT_EQ(dialog().editMode, 2);
    EXPECT_EQ(box->frame.Height, 80);
    box->UpdateTextRectCallback();
    EXPECT_EQ(box->frame.Width, 70);
}

TEST_F(OpenEditor, LineEndsOfTheWidestBoxAddUpWithoutOverflow)
{
    // The right-aligned lines of a box as wide as a stored frame each end near its right edge
    // (the text layout goes to some eight million pixels); three hundred of them pass the int
    // range. The box widens to the widest frame a file holds instead.
    box->editState = 0;
    QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 ");
    for (int i = 0; i < 300; ++i)
        rtf += QStringLiteral("a\\par ");
    Control(*box).SetRTF(rtf + QStringLiteral("}"));
    Control(*box).SetSel(0, -1);
    PARAFORMAT2 right;
    right.dwMask = PFM_ALIGNMENT;
    right.wAlignment = PFA_RIGHT;
    Control(*box).SetParaFormat(right);
    box->frame = RectF(0, 0, ArchiveText::kCoordinateLimit, 40);
    Control(*box).SetWindowPos(nullptr, 0, 0, 8'000'000, 40, SWP_NOMOVE | SWP_NOZORDER);
    // 300 line ends near 8,000,000 add up to about 2.4 billion, above the int limit of
    // 2,147,483,647.
    ASSERT_EQ(Control(*box).GetLineCount(), 300);
    box->editState = 2;
    box->editorZoom = 1.0f;
    dialog().editMode = 1;
    box->UpdateTextRectCallback();
    EXPECT_EQ(box->frame.Width, ArchiveText::kCoordinateLimit);
    EXPECT_EQ(Control(*box).GetWindowRect().Width(), int(ArchiveText::kCoordinateLimit));
}

TEST_F(OpenEditor, RightClickOnALinkOpensOnlyAWebAddress)
{
    std::vector<QString> opened;
    // The test handler takes the place of the real opener, so nothing is launched. It refers to a
    // local vector and must be removed before the test returns.
    shell::SetLinkHandlerForTests([&](const QUrl& url) {
        opened.push_back(url.toString());
        return true;
    });
    struct Case {
        const char* text;
        UINT message;
        bool opens;
    };
    // The same address opens on a right press and not on a left one; a file address and plain text
    // do not open even on a right press.
    const Case cases[] = {
        {"https://example.org/page", WM_RBUTTONDOWN, true},
        {"https://example.org/page", WM_LBUTTONDOWN, false},
        {"file:///etc/passwd", WM_RBUTTONDOWN, false},
        {"rm -rf ~", WM_RBUTTONDOWN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        opened.clear();
        box->editState = 0;
        Control(*box).SetWindowText(QString::fromUtf8(c.text));
        ENLINK link;
        link.nmhdr = NMHDR{&Control(*box), CRicheditDialog::IDC_RICHEDIT, EN_LINK};
        link.msg = c.message;
        EXPECT_EQ(dialog().SendMessage(WM_NOTIFY, CRicheditDialog::IDC_RICHEDIT, LPARAM(&link)), 0);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
    }
    shell::SetLinkHandlerForTests(nullptr);
}

TEST(WebLink, TheControlDetectsAddressesAndReportsLinks)
{
    WebLinkGraphic link;
    EXPECT_EQ(link.type, GRAPHIC_WEB_LINK);
    EXPECT_EQ(link.frame, RectF(5, 5, 5, 5));
    EXPECT_TRUE(Control(link).GetEventMask() & ENM_LINK);
    EXPECT_TRUE(Control(link).GetEventMask() & ENM_CHANGE);
    CHARFORMAT format;
    Control(link).GetDefaultCharFormat(format);
    // The default format itself must not carry the link effect, or plain text would look like a
    // link.
    EXPECT_FALSE(format.dwEffects & CFE_LINK);
}

} // namespace
