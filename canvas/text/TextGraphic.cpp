/*
 * Implements the canvas object that shows RTF text and owns the window it is edited in. rtfText
 * keeps the text at zoom 1, while the control can hold it at another zoom; the save, zoom and
 * resize methods convert between them by rewriting font sizes character by character. They set
 * editState to 0 while they alter the control, so that the editor's change and resize handlers
 * ignore the notices this causes. When a read is pending, its layout runs once the editor is made.
 */
#include "canvas/text/TextGraphic.h"

#include "canvas/text/CRicheditDialog.h"
#include "platform/paint/Image.h"

#include <algorithm>
#include <cmath>

namespace {

// RichEdit takes sizes up to 1638 points (32767 twips).
constexpr int kLargestPoints = 1638;

// A computed size in whole points, truncated toward zero. A size below one point would make
// the text invisible for good (and a later pass divide by it), so the passes keep at least 1.
int WholePoints(float size)
{
    // The negated test also catches NaN, whose conversion to int would be undefined. So 0.6 gives
    // 1, 13.9 gives 13 and 5000 gives 1638.
    if (!(size >= 1))
        return 1;
    if (size >= kLargestPoints)
        return kLargestPoints;
    return int(size);
}

} // namespace

TextGraphic::TextGraphic(float x, float y, float width, float height)
    : Graphic(x, y, width, height)
{
    firstInsert = false;
    rtfSnapshot.clear();
    minExtent = 10000;
    minExtentComputed = 0;
    editState = 0;
    pictureReady = 0;
    pictureMade = 0;
    type = GRAPHIC_TEXT;
    resizeMode = 0;
    editor.SetOwner(this);
    graphicData.angle = 0;
    limitedSize = 0;
    maxWidth = 0;
    maxHeight = 0;
    limitReached = 0;
    // Left unset by the Part's callers until their first use; these serve.
    editorZoom = 1.0f;
    renderedWidth = int(frame.Width);
    pictureScale = 1.0f;
    editAngle = 0;
}

TextGraphic::TextGraphic()
    : TextGraphic(5, 5, 5, 5)
{
    callerValue1 = 0;
    callerValue2 = 0;
}

// Made is asked first because editor-> would otherwise build a window during destruction. The
// picture is owned by this object.
TextGraphic::~TextGraphic()
{
    // The editor outlives this part of the object; its late notifications find no owner.
    if (editor.Made())
        editor->textOwner = nullptr;
    delete image;
    image = nullptr;
    rtfSnapshot.clear();
}

void TextGraphic::ConfigureControl(CAutoRichEditCtrl& rich) const
{
    if (!detectsLinks_)
        return;
    rich.SetAutoURLDetect(TRUE);
    // Typed text does not start as a link.
    CHARFORMAT format;
    rich.GetDefaultCharFormat(format);
    format.dwEffects &= ~CFE_LINK;
    // With just this bit in the mask, the other default attributes stay as they are.
    format.dwMask = CFM_LINK;
    rich.SetDefaultCharFormat(format);
    rich.SetEventMask(rich.GetEventMask() | ENM_LINK);
}

void TextGraphic::MakeEditor()
{
    auto made = std::make_unique<CRicheditDialog>(editor.Shape(), nullptr);
    made->CreateOnParent();
    made->ShowWindow(SW_HIDE);
    // Set after the window exists, so notices from its creation find no owner and are ignored.
    made->textOwner = this;
    made->richEdit.SetOptions(ECOOP_OR, ECO_NOHIDESEL);
    ConfigureControl(made->richEdit);
    // Must come before FinishReading, which uses editor->; with nothing held yet, that would call
    // MakeEditor again without end.
    editor.Hold(std::move(made));
    if (readPending_) {
        readPending_ = false;
        FinishReading();
    }
}

void TextGraphic::MakeEditorsIn(Graphic& tree)
{
    if (auto* text = dynamic_cast<TextGraphic*>(&tree))
        (void)text->editor.get();
    for (Graphic* child : tree.subgraphics)
        if (child)
            MakeEditorsIn(*child);
}

void TextGraphic::FinishReading()
{
    // As the read would have done it then, with the frame read and the editor's notices
    // ignored; what callers changed since stays as they left it.
    const RectF now = frame;
    const signed char state = editState;
    const int32_t ready = pictureReady, made = pictureMade, width = renderedWidth;
    const bool first = firstInsert;
    const QString rendered = renderedRTF;
    // The layout uses the frame as it was read, even if the box has been moved or resized since;
    // the present one returns below.
    frame = readFrame_;
    editState = 0;
    firstInsert = false;
    SetRTFString(readText_);
    readText_.clear();
    PlaceEditorAsRead();
    // The qualified name bypasses virtual dispatch, so an override in a derived class is not run
    // here.
    TextGraphic::GenerateImage();
    editor->richEdit.SetSel(0, -1);
    frame = now;
    editState = state;
    pictureReady = ready;
    pictureMade = made;
    renderedWidth = width;
    firstInsert = first;
    renderedRTF = rendered;
}

// Clone casts the result without a check, so an override must return a TextGraphic or a type
// derived from it.
Graphic* TextGraphic::MyNew()
{
    return new TextGraphic;
}

void TextGraphic::SetRTFString(QString rtf)
{
    editor->richEdit.SetRTF(rtf);
}

void TextGraphic::InputText(QString text)
{
    editor->richEdit.SetWindowText(text);
}

// Going one character at a time preserves mixed sizes, which a single change over the whole text
// would level. The caret ends at the start.
void TextGraphic::RewriteFontSizes(const std::function<int(int)>& newSize)
{
    CAutoRichEditCtrl& rich = editor->richEdit;
    for (long i = 0; i < rich.GetTextLength(); ++i) {
        rich.SetSel(i, i + 1);
        rich.SetFontSize(newSize(rich.GetSelectionFontSize()));
    }
    rich.SetSel(0, 0);
}

void TextGraphic::SaveBaseRicheditRtf()
{
    editor->ShowWindow(SW_HIDE);
    editState = 0;
    const float zoom = editorZoom;
    // At zoom 2, 24 points become 12 and 15 become 7. The control is left at these base sizes, so
    // ZoomInOutRitchedit has to enlarge them again.
    RewriteFontSizes([zoom](int size) { return WholePoints(float(size) / zoom); });
    editor->richEdit.SetSel(0, 0);
    rtfText = editor->richEdit.GetRTF();
    editState = 1;
}

void TextGraphic::ZoomInOutRitchedit(float zoom)
{
    subjectDidChanged();
    editor->ShowWindow(SW_HIDE);
    editState = 0;
    // Starting from the base text keeps truncation from adding up over repeated zooms. rtfText
    // must therefore be current, and editorZoom is not changed here.
    editor->richEdit.SetRTF(rtfText);
    RewriteFontSizes([zoom](int size) { return WholePoints(float(size) * zoom); });
    editor->richEdit.SetSel(0, 0);
    editState = 1;
    subjectDidChanged();
}

void TextGraphic::ResizeRichedit()
{
    subjectDidChanged();
    editor->ShowWindow(SW_HIDE);
    editState = 0;
    if (resizeMode != 1)
        return;
    if (!rtfText.isEmpty())
        editor->richEdit.SetRTF(rtfText);
    const float zoom = editorZoom;
    // Without a reference width the sizes stay as they are.
    const float widthRatio = renderedWidth > 0 ? frame.Width / float(renderedWidth) : 1.0f;
    RewriteFontSizes([zoom, widthRatio](int size) {
        // The zoom cancels out of the base size. For 12 points, zoom 2 and a width grown from 100
        // to 150, the base is 18 and the control gets 36.
        const int base = WholePoints(float(size) * zoom * (widthRatio / zoom));
        return WholePoints(float(base) * zoom);
    });
    editor->richEdit.SetSel(0, 0);
    editState = 1;
}

void TextGraphic::CalculateMiniWidth()
{
    CAutoRichEditCtrl& rich = editor->richEdit;
    RECT formatting;
    rich.GetRect(&formatting);
    const float width = float(formatting.right - formatting.left);
    float largest = 0;
    for (long i = 0; i < rich.GetTextLength(); ++i) {
        rich.SetSel(i, i + 1);
        const int size = rich.GetSelectionFontSize();
        if (size > 0)
            largest = std::max(largest, width / float(size));
    }
    // The smallest font gives the largest quotient: a width of 300 with sizes 12 and 20 gives 25
    // and 15, so 25 is kept. Empty text gives 0.
    minExtent = int(largest);
    rich.SetSel(0, 0);
    minExtentComputed = 1;
}

void TextGraphic::Creation(PointF start, PointF end)
{
    subjectDidChanged();
    frame = RectF(start.X, start.Y, end.X - start.X, end.Y - start.Y);
    // A drag to the left or upward is turned round: from X 100 to X 40 the width is -60, which
    // becomes X 40 and width 60.
    if (frame.Width < 0) {
        frame.X += frame.Width;
        frame.Width = -frame.Width;
    }
    if (frame.Height < 0) {
        frame.Y += frame.Height;
        frame.Height = -frame.Height;
    }
}

int TextGraphic::HitTestReally(PointF local)
{
    return GetOriginOutlineRect().Contains(local.X, local.Y) ? 1 : 0;
}

void TextGraphic::Resize(PointF p, int handle)
{
    // Prevents a division by zero when the width is the divisor below.
    if (frame.Width == 0)
        frame.Width = 1;
    const float w = frame.Width, h = frame.Height;
    float d = 1, e = 1;
    if (resizeMode == 1) {
        // A box of 200 by 100 with minExtent 25 gets the minimum 50 by 25. If the width came out
        // below 10, it is set to 10 and the height follows the box's proportions.
        d = std::min(std::trunc(w * float(minExtent) / h), std::trunc(w));
        e = h < float(minExtent) ? std::trunc(h) : float(minExtent);
        if (d < 10) {
            d = 10;
            e = std::trunc(h * 10 / w);
        }
    } else if (resizeMode == 2) {
        // The width at height 10: 200 by 50 gives a minimum of 40 by 10. A box no higher than 10
        // has its present size as the minimum.
        const float l = w / h * 10;
        if (w > l) {
            d = std::max(std::trunc(l), 10.0f);
            e = 10;
        } else {
            d = std::trunc(w);
            e = std::trunc(h);
        }
        minExtent = 10;
    }
    // Stored before the base class resizes, since the overrides below answer from it.
    textMinimum_ = SizeF(d, e);
    Graphic::Resize(p, handle);
}

paint::SizeF TextGraphic::ResizeMinimumOfKind()
{
    return textMinimum_;
}

bool TextGraphic::KeepsAspectWhileResized()
{
    return minExtentComputed == 1 && resizeMode != 2;
}

void TextGraphic::HoldResizeMinimum(float w, float h, float& nw, float& nh, PointF& p)
{
    // The anchor stays put: a side whose length is held moves its handle with it.
    if (nw < textMinimum_.Width && textMinimum_.Width == w) {
        // If the width and its minimum are both 8, a new width of 5 goes back to 8 and p.X of -5
        // becomes -8. Zero stays zero.
        nw = w;
        if (p.X != 0)
            p.X = std::copysign(nw, p.X);
    }
    if (nh < textMinimum_.Height && textMinimum_.Height == h) {
        nh = h;
        if (p.Y != 0)
            p.Y = std::copysign(nh, p.Y);
    }
}

Graphic* TextGraphic::Clone()
{
    auto* copy = static_cast<TextGraphic*>(MyNew());
    CopyTextInto(copy, true);
    return copy;
}

void TextGraphic::CopyTextInto(TextGraphic* copy, bool withZoom)
{
    // The copy takes the picture along: a box read without its editor makes it first.
    if (readPending_)
        (void)editor.get();
    copy->creating = 0;
    copy->infiniteClone = infiniteClone;
    copy->graphicData = graphicData;
    copy->lockItem = lockItem;
    // The copy points to the same parent but is not added to its children here.
    copy->superGraphic = superGraphic;
    copy->canvas = canvas;
    copy->type = type;
    copy->rtfText = rtfText;
    copy->minExtent = minExtent;
    copy->minExtentComputed = minExtentComputed;
    copy->editState = editState;
    copy->pictureReady = pictureReady;
    copy->pictureMade = pictureMade;
    if (image) {
        // The copy gets a picture of its own, because both destructors delete theirs.
        delete copy->image;
        copy->image = image->Clone().release();
    }
    copy->editor->richEdit.SetRTF(rtfText);
    // Set after the text is loaded, as the resize handler may change the copy's frame while its
    // control fills.
    copy->frame = frame;
    if (withZoom)
        copy->editorZoom = editorZoom;
    for (Graphic* child : subgraphics)
        copy->AddSubgraphic(child->Clone());
    copy->rtfText = copy->editor->richEdit.GetRTF();
    // Later font scaling in the copy is measured from this width.
    copy->renderedWidth = int(frame.Width);
    copy->firstInsert = false;
}
