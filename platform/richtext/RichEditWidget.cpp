/*
 * Runs the QTextEdit behind a CRichEditCtrl and turns Qt events into the control's messages. Key
 * and mouse events are first offered through the owner's FilterMessage and, for the mouse,
 * NotifyLink; one that is taken is accepted and goes no further. What is left reaches QTextEdit,
 * mostly inside the owner's EditorEdit. Clipboard content passes as RTF or plain text, and bullets
 * are painted over the finished text from a recorded layout. The owner must outlive the widget, as
 * even the destructor calls it.
 */
#include "platform/richtext/RichEditWidget.h"

#include "platform/richtext/RichTextFormats.h"
#include "platform/richtext/Rtf.h"
#include "platform/richtext/TextLayout.h"
#include "platform/richtext/TextMetafile.h"
#include "platform/ui/WindowWidget.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocumentFragment>

using namespace richtext;

namespace {

const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlt = QStringLiteral("application/rtf");

} // namespace

CRichEditCtrl::Editor::Editor(CRichEditCtrl& owner, QWidget* parent)
    : QTextEdit(parent)
    , owner_(owner)
{
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // 720 twips are half an inch: 720 / 15 = 48 pixels.
    setTabStopDistance(720.0 / kTwipsPerPixel);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Without tracking, moves arrive only while a button is down, and the hand cursor would not
    // appear when hovering over links.
    viewport()->setMouseTracking(true);
    // The control has neither automatic scroll style: its view stays at the text's origin
    // whatever the caret does, so positions always match the laid-out text.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        // Setting 0 emits valueChanged once more, and the test for 0 ends the recursion there.
        connect(bar, &QScrollBar::valueChanged, this, [bar](int value) {
            if (value != 0)
                bar->setValue(0);
        });
    }
    QPalette colors = palette();
    colors.setColor(QPalette::Text, Qt::black);
    colors.setColor(QPalette::Base, Qt::white);
    setPalette(colors);
}

CRichEditCtrl::Editor::~Editor()
{
    owner_.EditorGone();
}

void CRichEditCtrl::Editor::SetLook(bool caretHidden, bool keepSelection)
{
    setCursorWidth(caretHidden ? 0 : 1);
    QPalette colors = palette();
    // Without ECO_NOHIDESEL the selection disappears while the control has no focus.
    colors.setColor(QPalette::Inactive, QPalette::Highlight,
        keepSelection ? colors.color(QPalette::Active, QPalette::Highlight) : colors.color(QPalette::Base));
    // The text colour has to follow the background, or a hidden selection would show the
    // highlight's text colour on the base colour and could be unreadable.
    colors.setColor(QPalette::Inactive, QPalette::HighlightedText,
        keepSelection ? colors.color(QPalette::Active, QPalette::HighlightedText)
                      : colors.color(QPalette::Text));
    setPalette(colors);
}

void CRichEditCtrl::Editor::keyPressEvent(QKeyEvent* event)
{
    // A key without a virtual code gives 0 and skips WM_KEYDOWN, but its text is still offered as
    // WM_CHAR. Both offers come before the edit, so a taken key never reaches QTextEdit.
    const UINT key = WindowWidget::VirtualKeyOf(event->key());
    if (key != 0 && owner_.FilterMessage(WM_KEYDOWN, key, event->isAutoRepeat() ? 1 : 0)) {
        event->accept();
        return;
    }
    if (!event->text().isEmpty() && owner_.FilterMessage(WM_CHAR, event->text().front().unicode(), 0)) {
        event->accept();
        return;
    }
    owner_.EditorEdit([&] { QTextEdit::keyPressEvent(event); });
}

void CRichEditCtrl::Editor::keyReleaseEvent(QKeyEvent* event)
{
    const UINT key = WindowWidget::VirtualKeyOf(event->key());
    if (key != 0 && owner_.FilterMessage(WM_KEYUP, key, 0)) {
        event->accept();
        return;
    }
    QTextEdit::keyReleaseEvent(event);
}

void CRichEditCtrl::Editor::inputMethodEvent(QInputMethodEvent* event)
{
    owner_.EditorEdit([&] { QTextEdit::inputMethodEvent(event); });
}

bool CRichEditCtrl::Editor::OfferMouse(UINT message, QMouseEvent& event)
{
    const QPoint at = event.position().toPoint();
    const POINT point{at.x(), at.y()};
    const WPARAM flags = WindowWidget::MouseFlagsOf(event.buttons(), event.modifiers());
    // A drag can leave the widget, so coordinates may be negative; the 16-bit cast keeps the sign
    // for a reader that takes each half as signed: -5 becomes 0xFFFB.
    const LPARAM position = MAKELPARAM(int16_t(point.x), int16_t(point.y));
    if (owner_.FilterMessage(message, flags, position))
        return true;
    return owner_.NotifyLink(message, flags, point);
}

void CRichEditCtrl::Editor::mousePressEvent(QMouseEvent* event)
{
    const UINT message = event->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    if (OfferMouse(message, *event))
        return event->accept();
    owner_.EditorEdit([&] { QTextEdit::mousePressEvent(event); });
}

void CRichEditCtrl::Editor::mouseReleaseEvent(QMouseEvent* event)
{
    const UINT message = event->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP;
    if (OfferMouse(message, *event))
        return event->accept();
    owner_.EditorEdit([&] { QTextEdit::mouseReleaseEvent(event); });
}

void CRichEditCtrl::Editor::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (OfferMouse(WM_LBUTTONDBLCLK, *event))
        return event->accept();
    QTextEdit::mouseDoubleClickEvent(event);
}

void CRichEditCtrl::Editor::mouseMoveEvent(QMouseEvent* event)
{
    CHARRANGE link;
    const QPoint at = event->position().toPoint();
    // The cursor shape is set before the parent is asked, so it is right even when the parent
    // takes the move.
    viewport()->setCursor(
        owner_.LinkAt(POINT{at.x(), at.y()}, link) ? Qt::PointingHandCursor : Qt::IBeamCursor);
    if (OfferMouse(WM_MOUSEMOVE, *event))
        return event->accept();
    owner_.EditorEdit([&] { QTextEdit::mouseMoveEvent(event); });
}

bool CRichEditCtrl::Editor::canInsertFromMimeData(const QMimeData* source) const
{
    // Must accept the same formats that insertFromMimeData reads, because QTextEdit asks here
    // before it pastes or takes a drop.
    return source->hasText() || source->hasFormat(kRtfMime) || source->hasFormat(kRtfMimeAlt);
}

// Pasted and dropped content comes in as RTF through our reader or as plain text; markup of
// other kinds (which may name pictures and files) is not read.
void CRichEditCtrl::Editor::insertFromMimeData(const QMimeData* source)
{
    owner_.EditorEdit([&] {
        QTextCursor cursor = textCursor();
        for (const QString& format : {kRtfMime, kRtfMimeAlt}) {
            if (!source->hasFormat(format))
                continue;
            const RtfResult read = ReadRtf(source->data(format));
            // Unreadable RTF falls back to the plain text below; the other RTF type is not tried
            // then.
            if (!read.document)
                break;
            cursor.insertFragment(QTextDocumentFragment(read.document.get()));
            setTextCursor(cursor);
            return;
        }
        if (!source->hasText())
            return;
        cursor.insertText(DocumentTextOf(source->text()), cursor.charFormat());
        setTextCursor(cursor);
    });
}

QMimeData* CRichEditCtrl::Editor::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    const QTextCursor cursor = textCursor();
    // Qt marks paragraph and line breaks in selected text with U+2029 and U+2028, which plain-text
    // readers may not treat as breaks, so both become newlines.
    data->setText(
        cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n'));
    // WriteRtf takes a whole document, so the selected part is first copied into a temporary one.
    QTextDocument selection;
    SetUpDocument(selection);
    QTextCursor(&selection).insertFragment(cursor.selection());
    data->setData(kRtfMime, WriteRtf(selection));
    return data;
}

void CRichEditCtrl::Editor::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    // Bullets are ours: the same ones the format range records.
    QTextDocument* text = document();
    bool bullets = false;
    // Stops at the first bullet; text without any skips the layout pass below, which would
    // otherwise run on every paint.
    for (QTextBlock block = text->begin(); block.isValid() && !bullets; block = block.next())
        bullets = block.blockFormat().intProperty(NumberingProperty) == PFN_BULLET;
    if (!bullets)
        return;
    MetafileRecorder recorder(RECT{});
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    TextLayout(*text).Record(CHARRANGE{0, -1}, -scroll, 1e9f, recorder);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const auto drawn = recorder.Close();
    for (const MetafileRecord& record : drawn->Records()) {
        // QTextEdit has already drawn the text, so only the ellipses, the bullets, are taken from
        // the recording.
        if (record.type != EMR_ELLIPSE)
            continue;
        painter.setBrush(QColor(record.color.GetR(), record.color.GetG(), record.color.GetB()));
        painter.drawEllipse(QRectF(record.shape.X, record.shape.Y, record.shape.Width, record.shape.Height));
    }
}

void CRichEditCtrl::Editor::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    owner_.EditorResized();
}
