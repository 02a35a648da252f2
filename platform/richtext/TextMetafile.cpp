#include "TextMetafile.h"

int GetScreenDeviceCaps(int)
{
    return 0;
}
SIZE PixelsToHimetric(SIZE pixels)
{
    return pixels;
}
TextMetafile::TextMetafile(RECT frameHimetric, std::vector<MetafileRecord> records)
    : frame_(frameHimetric)
    , records_(std::move(records))
{
}
int TextMetafile::GetWidth() const
{
    return 0;
}
int TextMetafile::GetHeight() const
{
    return 0;
}
void TextMetafile::Enumerate(paint::Graphics&, const paint::RectF&, const EnumerateProc&) { }
void TextMetafile::PlayRecord(const MetafileRecord&) { }
void TextMetafile::Play(paint::Graphics&, const paint::RectF&) { }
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
    return std::make_unique<TextMetafile>(frame_, std::move(records_));
}
