/*
 * Replays recorded drawing onto a paint::Graphics and holds the 96-dpi screen measures that tie a
 * HIMETRIC frame to pixels. Records gathered by Append are moved by Close into a TextMetafile,
 * between a header and an end record. Both Play overloads and Enumerate point playing_ at their
 * target before a record is drawn, and put the earlier target back afterwards. PlayRecord draws on
 * that target alone, so it needs one of those calls around it.
 */
#include "platform/richtext/TextMetafile.h"

#include "platform/paint/Font.h"
#include "platform/paint/Graphics.h"
#include "platform/ui/ScreenMetrics.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr int kScreenDpi = 96;

QColor qColorOf(const paint::Color& color)
{
    return QColor(color.GetR(), color.GetG(), color.GetB(), color.GetA());
}

} // namespace

int GetScreenDeviceCaps(int index)
{
    const SIZE screen = GetScreenSize();
    switch (index) {
    case HORZRES:
        return screen.cx;
    case VERTRES:
        return screen.cy;
    case HORZSIZE:
        // Rounded to whole millimetres: a screen 1366 pixels wide measures 361.4 mm and answers
        // 361.
        return int(std::lround(screen.cx * 25.4 / kScreenDpi));
    case VERTSIZE:
        return int(std::lround(screen.cy * 25.4 / kScreenDpi));
    case LOGPIXELSX:
    case LOGPIXELSY:
        return kScreenDpi;
    default:
        return 0;
    }
}

SIZE PixelsToHimetric(SIZE pixels)
{
    return SIZE{LONG(std::lround(pixels.cx * 2540.0 / kScreenDpi)),
        LONG(std::lround(pixels.cy * 2540.0 / kScreenDpi))};
}

TextMetafile::TextMetafile(RECT frameHimetric, std::vector<MetafileRecord> records)
    : frame_(frameHimetric)
    , records_(std::move(records))
{
}

// The frame back in pixels with the same screen measures that made it, so a frame computed
// from a pixel size gives that size again.
int TextMetafile::GetWidth() const
{
    // With a screen of 1920 pixels and 508 mm, a frame 2540 wide gives 2540 * 1920 / 50800 = 96
    // pixels. A screen that rounds to no millimetres gives 0 instead of a division by zero.
    const double millimetres = GetScreenDeviceCaps(HORZSIZE);
    if (millimetres <= 0)
        return 0;
    return int(std::lround(double(frame_.Width()) * GetScreenDeviceCaps(HORZRES) / (millimetres * 100)));
}

int TextMetafile::GetHeight() const
{
    const double millimetres = GetScreenDeviceCaps(VERTSIZE);
    if (millimetres <= 0)
        return 0;
    return int(std::lround(double(frame_.Height()) * GetScreenDeviceCaps(VERTRES) / (millimetres * 100)));
}

void TextMetafile::Enumerate(paint::Graphics& graphics, const paint::RectF& dest, const EnumerateProc& proc)
{
    const paint::GraphicsState state = graphics.Save();
    graphics.TranslateTransform(dest.X, dest.Y);
    const int width = GetWidth();
    const int height = GetHeight();
    // A frame 100 pixels wide played into a dest 200 wide is scaled by 2. An empty frame has no
    // ratio, so its records keep their recorded size.
    if (width > 0 && height > 0)
        graphics.ScaleTransform(dest.Width / float(width), dest.Height / float(height));
    // Kept so that a proc which plays this same metafile elsewhere leaves the outer enumeration
    // drawing on its own target.
    paint::Graphics* outer = playing_;
    playing_ = &graphics;
    for (const MetafileRecord& record : records_) {
        if (!proc(record))
            break;
    }
    playing_ = outer;
    graphics.Restore(state);
}

void TextMetafile::PlayRecord(const MetafileRecord& record)
{
    if (!playing_)
        return;
    QPainter* painter = playing_->GetPainter();
    if (!painter)
        return;
    switch (record.type) {
    case EMR_RECTANGLE:
        painter->fillRect(QRectF(record.shape.X, record.shape.Y, record.shape.Width, record.shape.Height),
            qColorOf(record.color));
        break;
    case EMR_ELLIPSE:
        // The saved state keeps the bullet's rendering hint, pen and brush from reaching later
        // records.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(qColorOf(record.color));
        painter->drawEllipse(QRectF(record.shape.X, record.shape.Y, record.shape.Width, record.shape.Height));
        painter->restore();
        break;
    case EMR_EXTTEXTOUTW: {
        painter->save();
        const paint::Font font(record.faceName, record.pixelSize, record.fontStyle, paint::UnitPixel);
        // The font size was recorded for 96 dpi, so the conversion is given the target's dpi too;
        // a painter without a device counts as 96.
        const int deviceDpi = painter->device() ? painter->device()->logicalDpiY() : kScreenDpi;
        painter->setFont(font.ToQFont(kScreenDpi, float(deviceDpi)));
        painter->setPen(qColorOf(record.color));
        painter->drawText(QPointF(record.originX, record.baselineY), record.text);
        painter->restore();
        break;
    }
    default:
        break; // the header and the end draw nothing
    }
}

void TextMetafile::Play(paint::Graphics& graphics, const paint::RectF& dest)
{
    Enumerate(graphics, dest, [this](const MetafileRecord& record) {
        PlayRecord(record);
        return TRUE;
    });
}

void TextMetafile::Play(paint::Graphics& graphics)
{
    paint::Graphics* outer = playing_;
    playing_ = &graphics;
    for (const MetafileRecord& record : records_)
        PlayRecord(record);
    playing_ = outer;
}

MetafileRecorder::MetafileRecorder(RECT frameHimetric)
    : frame_(frameHimetric)
{
}

void MetafileRecorder::Append(MetafileRecord record)
{
    records_.push_back(std::move(record));
}

std::unique_ptr<TextMetafile> MetafileRecorder::Close()
{
    std::vector<MetafileRecord> records;
    records.reserve(records_.size() + 2);
    MetafileRecord header;
    header.type = EMR_HEADER;
    records.push_back(header);
    // Moving leaves the old entries in an unspecified state, hence the clear below. The frame
    // stays, so further Append calls and another Close give a second metafile with the same frame.
    for (MetafileRecord& record : records_)
        records.push_back(std::move(record));
    MetafileRecord end;
    end.type = EMR_EOF;
    records.push_back(end);
    records_.clear();
    return std::make_unique<TextMetafile>(frame_, std::move(records));
}
