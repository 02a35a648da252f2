// TextGraphic: the picture of the text. The editor lays the text out once into a metafile; its
// records play into a 32-bit picture except the text runs, which are collected and then drawn
// as filled glyph outlines in the run's font, style and colour.

#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Font.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/ImageAttributes.h"
#include "platform/paint/SolidBrush.h"
#include "platform/paint/StringFormat.h"
#include "platform/richtext/RichTextFormats.h"
#include "platform/richtext/TextMetafile.h"
#include "platform/ui/UiThread.h"

#include <QFontDatabase>
#include <QHash>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

using paint::RectF;

// A text-out record of the layout: its character count and its box in device pixels.
struct TextRun {
    int count = 0;
    LONG left = 0, right = 0, top = 0, bottom = 0;
};

// The rendering state: one picture is made at a time, on the thread of the windows. The run
// table grows with the text rather than stopping at a fixed number of runs.
struct TextRendering {
    std::vector<TextRun> runs;
    LONG lastRunBottom = 0;
    BOOL enumerating = 0;
    TextGraphic* pendingGraphic = nullptr;
    std::unique_ptr<TextMetafile> metafile; // of the last picture made
    // A picture replaced while the enumeration still draws into it.
    std::unique_ptr<paint::Image> replacedPicture;
};

TextRendering& Rendering()
{
    static TextRendering state;
    return state;
}

// The enumeration callback: every record but the text runs plays into the picture; the runs
// are collected and drawn by the graphic once the end of the layout is reached.
BOOL TextRecordCallback(const MetafileRecord& record, TextMetafile& metafile)
{
    TextRendering& state = Rendering();
    if (!state.enumerating)
        return 1;
    switch (record.type) {
    case EMR_EXTTEXTOUTW:
        if (record.charCount >= 1) {
            state.runs.push_back({record.charCount, record.bounds.left, record.bounds.right,
                record.bounds.top, record.bounds.bottom});
            state.lastRunBottom = record.bounds.bottom;
        }
        break;
    case EMR_EOF: {
        state.enumerating = 0;
        TextGraphic* graphic = state.pendingGraphic;
        state.pendingGraphic = nullptr;
        if (graphic)
            graphic->DrawImage();
        metafile.PlayRecord(record);
        break;
    }
    default:
        metafile.PlayRecord(record);
        break;
    }
    return state.enumerating;
}

paint::ImageAttributes OpacityAttributes(float opacity)
{
    paint::ColorMatrix matrix;
    matrix.m[3][3] = opacity;
    paint::ImageAttributes attributes;
    attributes.SetColorMatrix(matrix);
    return attributes;
}

} // namespace

QString TextGraphic::RunFontFamily(const QString& faceName)
{
    // The font database asks the system's font configuration each time; the fonts do not
    // change while the program runs, and every run of every picture asks.
    thread_local QHash<QString, bool> known;
    if (faceName.isEmpty())
        return QStringLiteral("Arial");
    auto found = known.constFind(faceName);
    if (found == known.cend()) {
        if (known.size() >= 256) // a file naming ever new faces
            known.clear();
        found = known.insert(faceName, QFontDatabase::hasFamily(faceName));
    }
    return *found ? faceName : QStringLiteral("Arial");
}

void TextGraphic::GenerateImage()
{
    CAutoRichEditCtrl& rich = editor->richEdit;
    editState = 0;
    pictureReady = 0;
    if (pictureMade == 1) {
        delete image;
        image = nullptr;
    }

    const int width = int(frame.Width), height = int(frame.Height);
    const RECT control = rich.GetWindowRect();
    if (frame.Width != float(control.Width()) || frame.Height != float(control.Height())) {
        editor->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_FRAMECHANGED);
        rich.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_FRAMECHANGED);
    }

    SpreadWholeTextIndents(rich);
    rtfSnapshot = rich.GetRTF();
    SoftLineEndSpaces();

    // Laid out three times the box's height deep; the picture keeps the box's size.
    const RECT clip{0, 0, width, height * 3};
    rich.ModifyStyleEx(0, WS_EX_TRANSPARENT);
    const SIZE himetric = PixelsToHimetric(SIZE{clip.Width(), clip.Height()});
    // Scaled in 64 bits: a box of the widest stored size is a quarter of a billion HIMETRIC.
    auto scaled = [](LONG extent) { return LONG(int64_t(extent) * 1000 / 1760); };
    const RECT layout{0, 0, scaled(himetric.cx), scaled(himetric.cy)};
    const RECT frameHimetric{0, 0,
        LONG(frame.Width * 100 * float(GetScreenDeviceCaps(HORZSIZE)) / float(GetScreenDeviceCaps(HORZRES))),
        LONG(
            frame.Height * 100 * float(GetScreenDeviceCaps(VERTSIZE)) / float(GetScreenDeviceCaps(VERTRES)))};
    MetafileRecorder recorder(frameHimetric);
    FORMATRANGE range;
    range.hdc = &recorder;
    range.hdcTarget = &recorder;
    range.rc = layout;
    range.rcPage = layout;
    range.chrg = CHARRANGE{0, -1};
    rich.FormatRange(&range, TRUE);
    rich.FormatRange(nullptr, FALSE);

    TextRendering& state = Rendering();
    state.metafile = recorder.Close();
    TextMetafile& metafile = *state.metafile;
    image = new paint::Bitmap(metafile.GetWidth(), metafile.GetHeight(), paint::PixelFormat32bppARGB);

    state.enumerating = 1;
    state.runs.clear();
    // A layout with no run must not take the bottom of the picture made before.
    state.lastRunBottom = 0;
    state.pendingGraphic = this;
    {
        paint::Graphics into(image);
        metafile.Enumerate(into, RectF(0, 0, float(metafile.GetWidth()), float(metafile.GetHeight())),
            [&metafile](const MetafileRecord& record) { return TextRecordCallback(record, metafile); });
    }
    state.replacedPicture.reset();
    state.pendingGraphic = nullptr;

    if (resizeMode != 1) {
        renderedRTF = rtfText;
        renderedWidth = int(frame.Width);
    }
    rich.ModifyStyleEx(WS_EX_TRANSPARENT, 0);
    pictureMade = 1;
    editor->ShowWindow(SW_HIDE);
    editState = 1;
}

void TextGraphic::SpreadWholeTextIndents(CAutoRichEditCtrl& rich)
{
    // The indents read for the whole text apply to every paragraph.
    rich.SetSel(0, -1);
    PARAFORMAT2 paragraphs;
    rich.GetParaFormat(paragraphs);
    paragraphs.dwMask |= PFM_RIGHTINDENT | PFM_OFFSET;
    rich.SetParaFormat(paragraphs);
    rich.SetSel(0, 0);
}

void TextGraphic::SoftLineEndSpaces()
{
    CAutoRichEditCtrl& rich = editor->richEdit;
    const int lines = rich.GetLineCount();
    for (int i = 0; i < lines; ++i) {
        const int first = rich.LineIndex(i);
        if (first < 0)
            continue;
        const int length = rich.LineLength(first);
        if (length <= 0)
            continue;
        const long end = first + length;
        rich.SetSel(end - 1, end);
        const QString last = rich.GetSelText();
        // Half of a pair is a character of four UTF-8 bytes, which gets no space.
        if (last.size() == 1 && last[0].isLowSurrogate())
            continue;
        const QByteArray lastBytes = last.toUtf8();
        const qsizetype m = lastBytes.size() + 1;
        rich.SetSel(end - 1, end + 1);
        const QByteArray pair = rich.GetSelText().toUtf8();
        const char next = m - 1 < pair.size() ? pair[m - 1] : '\0';
        if (next == '\r' || next == '\n' || next == '\0' || m < 2 || m > 4)
            continue;
        rich.SetSel(end - 1, end);
        rich.ReplaceSel(QString::fromUtf8(lastBytes + ' '), FALSE);
    }
}

void TextGraphic::DrawImage()
{
    TextRendering& state = Rendering();
    state.pendingGraphic = nullptr;
    if (firstInsert) {
        frame.Height = float(state.lastRunBottom + 20);
        firstInsert = false;
        if (image) {
            state.replacedPicture.reset(image);
            image = new paint::Bitmap(int(frame.Width), int(frame.Height), paint::PixelFormat32bppARGB);
        }
    }

    CAutoRichEditCtrl& rich = editor->richEdit;
    paint::Graphics into(image);
    rich.SetSel(0, -1);
    const QString whole = rich.GetSelText();
    int runningX = -1;
    long previousLine = -1;
    for (const TextRun& run : state.runs) {
        const int k = rich.CharFromPos(POINT{run.left, run.top});
        rich.SetSel(k, k + run.count);
        const QString text = whole.mid(k, run.count);
        const long line = rich.LineFromChar(k);
        const CHARFORMAT format = rich.GetCharFormat(CFM_ALL);

        // Underlines reach the picture as the layout's own records.
        int style = paint::FontStyleRegular;
        if (format.dwEffects & CFE_BOLD)
            style |= paint::FontStyleBold;
        if (format.dwEffects & CFE_ITALIC)
            style |= paint::FontStyleItalic;
        if (format.dwEffects & CFE_STRIKEOUT)
            style |= paint::FontStyleStrikeout;
        const float emSize = float(format.yHeight) / 15.3f;

        float x = float(run.left);
        if (line == previousLine)
            x = float(runningX);
        else
            runningX = int(run.left);

        paint::StringFormat layoutFormat = paint::StringFormat::GenericTypographic();
        layoutFormat.flags |= paint::StringFormatFlagsMeasureTrailingSpaces;
        into.SetSmoothingMode(paint::SmoothingModeAntiAlias);
        into.SetTextRenderingHint(paint::TextRenderingHintAntiAlias);

        const QString face = richtext::FaceNameOf(format);
        const QString family = RunFontFamily(face);
        const paint::Font measuring = family == face
            ? paint::Font(family, emSize, style, paint::UnitPixel)
            : paint::Font(family, emSize, paint::FontStyleRegular, paint::UnitPoint);

        paint::GraphicsPath outline(paint::FillModeAlternate);
        outline.AddString(text, family, style, emSize, paint::PointF(x, float(run.top)));
        const RectF measured = into.MeasureString(text, measuring, RectF(0, 0, 1000, 1000), &layoutFormat);
        const COLORREF c = format.crTextColor;
        into.FillPath(
            paint::SolidBrush(paint::Color(255, GetRValue(c), GetGValue(c), GetBValue(c))), outline);

        runningX = int(float(runningX) + measured.Width);
        previousLine = line;
    }

    rich.SetRTF(rtfSnapshot);
    pictureReady = 1;
}

void TextGraphic::DrawReally(paint::Graphics& graphics, paint::Pen&)
{
    // While the editor is open, the editor shows the text. Off the UI thread (the camera
    // viewer composes its frames on the camera's) the editing mark stands for the editor's
    // window, which only the UI thread may ask: a wait for it there could close a lock cycle.
    const bool editorShown = UiThread::IsCurrent() ? editor->IsWindowVisible() : inPlaceEditing != 0;
    if (pictureReady != 1 || graphicData.drawsStroke != 1 || !image || editorShown)
        return;
    const float w = frame.Width, h = frame.Height;
    const float iw = float(image->GetWidth()), ih = float(image->GetHeight());
    const float s = pictureScale;
    const bool limited = limitedSize == 1;
    if (resizeMode == 2) {
        graphics.FillRectangle(
            paint::SolidBrush(paint::Color(255, 255, 255, 255)), RectF(-w / 2, -h / 2, w, h));
        const float cw = std::min(iw, w), ch = std::min(ih, h);
        const paint::ImageAttributes unchanged;
        graphics.DrawImage(image, RectF(-w / 2, -h / 2, cw, ch), 0, 0, limited ? cw / s : cw,
            limited ? ch / s : ch, paint::UnitPixel, &unchanged);
        return;
    }
    const paint::ImageAttributes attributes = OpacityAttributes(graphicData.opacity);
    if (resizeMode == 1) {
        graphics.DrawImage(image, GetOriginRect(), 0, 0, limited ? iw / s : iw, limited ? ih / s : ih,
            paint::UnitPixel, &attributes);
    } else if (!limited) {
        graphics.DrawImage(image, RectF(-w / 2, -h / 2, iw, ih), 0, 0, w, h, paint::UnitPixel, &attributes);
    } else {
        graphics.DrawImage(
            image, RectF(-w / 2, -h / 2, iw * s, ih * s), 0, 0, iw, ih, paint::UnitPixel, &attributes);
    }
}
