// TextGraphic: how the open editor sizes a growing box while its text is typed.

#include "canvas/archive/ArchiveText.h"
#include "canvas/document/Canvas.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "canvas/text/TextGraphicFormat.h"
#include "platform/base/CriticalSection.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Font.h"
#include "platform/paint/Graphics.h"
#include "platform/richtext/RichTextFormats.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// A page may be drawn on another thread while its box is typed in (the camera viewer draws its
// page over each frame): the box's size changes under the page's lock.
std::unique_lock<CriticalSection> lockPage(const Graphic& box)
{
    if (box.canvas && box.canvas->pageLock)
        return std::unique_lock<CriticalSection>(*box.canvas->pageLock);
    return {};
}

} // namespace

paint::SizeF TextGraphicFormat::MeasureText(const QString& text, const CHARFORMAT& format, float zoom)
{
    const paint::Font font(richtext::FaceNameOf(format), float(format.yHeight / 15) / zoom,
        TextGraphicFormat::MeasuredStyle(format), paint::UnitPixel);
    paint::Bitmap screen(1, 1);
    paint::Graphics measuring(&screen);
    const paint::RectF box = measuring.MeasureString(text, font, paint::RectF(0, 0, 1000, 1000));
    return paint::SizeF(box.Width, box.Height);
}

void TextGraphic::InitialTextRectCallback()
{
    CAutoRichEditCtrl& rich = editor->richEdit;
    const paint::SizeF measured
        = TextGraphicFormat::MeasureText(rich.GetWindowText(), rich.GetCharFormat(CFM_ALL));
    const int w = int(measured.Width), h = int(measured.Height);
    editor->SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
    rich.SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
    {
        const auto page = lockPage(*this);
        frame.Width = measured.Width / editorZoom;
        frame.Height = measured.Height / editorZoom;
    }
    subjectDidChanged();
    if (rich.GetLineCount() > 1) {
        editor->editMode = 2;
        DoubleEditorHeight();
    }
}

void TextGraphic::UpdateTextRectCallback()
{
    if (editState == 0)
        return;
    if (limitedSize == 0 ? editState != 2 : (editState != 2 || limitReached != 0))
        return;
    CAutoRichEditCtrl& rich = editor->richEdit;
    CHARRANGE kept;
    rich.GetSel(kept);
    const int lines = rich.GetLineCount();
    if (lines == 1)
        return;

    // The sum of every non-empty line's right edge, kept to the widest box a file can hold:
    // the right-aligned lines of a wide box pass the int range after a few hundred.
    float sum = 0;
    for (int i = 0; i < lines; ++i) {
        const int first = rich.LineIndex(i);
        if (first < 0)
            continue;
        const int length = rich.LineLength(first);
        if (length < 1)
            continue;
        const int last = first + length - 1;
        const POINT position = rich.PosFromChar(UINT(last));
        rich.SetSel(last, last + 1);
        const paint::SizeF measured
            = TextGraphicFormat::MeasureText(rich.GetSelText(), rich.GetCharFormat(CFM_ALL));
        sum = std::min(std::trunc(sum + float(position.x) + measured.Width), ArchiveText::kCoordinateLimit);
    }
    rich.SetSel(kept);
    int total = int(sum);

    int height = 0;
    if (limitedSize == 0) {
        height = editor->GetWindowRect().Height();
    } else {
        if (maxWidth < total) {
            total = maxWidth;
            limitReached = 1;
        }
        height = int(frame.Height);
    }
    {
        const auto page = lockPage(*this);
        SetFrameSize(SizeF(float(total) / editorZoom, frame.Height));
    }
    editor->SetWindowPos(nullptr, 0, 0, total, height, SWP_NOMOVE | SWP_NOZORDER);
    rich.SetWindowPos(nullptr, 0, 0, total, height, SWP_NOMOVE | SWP_NOZORDER);

    if (rich.GetLineCount() > 1) {
        editor->editMode = 2;
        DoubleEditorHeight();
    }
}

void TextGraphic::DoubleEditorHeight()
{
    const RECT window = editor->GetWindowRect();
    const int doubled = 2 * window.Height();
    {
        const auto page = lockPage(*this);
        frame.Height = float(doubled) / editorZoom;
    }
    editor->MoveWindow(window.left, window.top, window.Width(), doubled, true);
    editor->richEdit.SetWindowPos(nullptr, 0, 0, window.Width(), doubled, SWP_NOZORDER | SWP_FRAMECHANGED);
}
