/*
 * Reads a picture, clip, document or sound file, writes PNG thumbnails for the visual ones and
 * returns the text or page count kept with the material. Pictures, WMV and AVI frames pass through
 * MakeThumbnailPicture and then SaveThumbnailPicture, while document pages are drawn straight into
 * their own bitmaps. Both ways place the source with PlaceThumbnail, so the fit is the same. An
 * empty result means that no fact was obtained; a result that is there speaks for the source
 * having been read, not for the PNG having been saved.
 */
#include "manager/intake/ThumbnailMakers.h"

#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/media/CWMReader.h"
#include "canvas/media/CWavePlayer.h"
#include "canvas/media/CWmvStream.h"
#include "manager/intake/FlashThumbnail.h"
#include "manager/intake/MaterialIntakeRules.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Font.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/SolidBrush.h"
#include "platform/ui/CWnd.h"
#include "support/aviplayer/ZynAviPlayer.h"
#include "whiteboard/library/views/LibraryKeepRules.h"

#include <QDir>
#include <exception>

namespace {

constexpr int kSide = LibraryKeepRules::kThumbnailSide;
// Reached by decoding frame after frame, whereas the AVI frame below is reached by a seek.
constexpr int kWmvFrame = 10;
constexpr UINT kAviFrame = 30;

// Leaves *encoder untouched when it returns false, so the result has to be tested before the ID is
// used.
bool findPngEncoder(paint::CLSID* encoder)
{
    for (const paint::ImageCodecInfo& codec : paint::GetImageEncoders()) {
        if (codec.MimeType == u"image/png") {
            *encoder = codec.Clsid;
            return true;
        }
    }
    return false;
}

bool saveThumbnailOf(const paint::Image& source, const QString& caption, const QString& path)
{
    const std::unique_ptr<paint::Bitmap> thumbnail = MakeThumbnailPicture(source, caption);
    return thumbnail && SaveThumbnailPicture(*thumbnail, path);
}

} // namespace

std::unique_ptr<paint::Bitmap> MakeThumbnailPicture(const paint::Image& source, const QString& caption)
{
    // An empty side is refused here, before PlaceThumbnail has to fit it into the square.
    if (source.GetLastStatus() != paint::Ok || source.GetWidth() == 0 || source.GetHeight() == 0)
        return nullptr;
    auto thumbnail = std::make_unique<paint::Bitmap>(kSide, kSide, paint::PixelFormat24bppRGB);
    // A point size becomes pixels through the resolution: the 6-point caption is 8 pixels high at
    // 96 dpi and 16 at 192 dpi. It is set before the Graphics is made on the bitmap.
    thumbnail->SetResolution(source.GetHorizontalResolution(), source.GetVerticalResolution());
    paint::Graphics graphics(thumbnail.get());
    // Whatever the fitted source leaves uncovered stays white.
    graphics.Clear(paint::Color(0xFFFFFFFF));
    const LibraryKeepRules::ThumbnailPlace place
        = LibraryKeepRules::PlaceThumbnail(float(source.GetWidth()), float(source.GetHeight()));
    graphics.SetInterpolationMode(paint::InterpolationModeHighQualityBicubic);
    graphics.DrawImage(&source,
        paint::RectF(float(place.target.x()), float(place.target.y()), float(place.target.width()),
            float(place.target.height())));
    if (!caption.isEmpty()) {
        const paint::Font font(QStringLiteral("Times New Roman"), 6, paint::FontStyleRegular);
        const paint::SolidBrush white(paint::Color(0xFFFFFFFF));
        graphics.DrawString(caption, font, paint::PointF(21, 48), nullptr, white);
    }
    return thumbnail;
}

bool SaveThumbnailPicture(const paint::Image& thumbnail, const QString& path)
{
    paint::CLSID png;
    return findPngEncoder(&png) && thumbnail.Save(path, png) == paint::Ok;
}

std::optional<QString> MakeImageThumbnail(const QString& thumbnailPath, const QString& source)
{
    const std::unique_ptr<paint::Bitmap> picture = paint::Bitmap::FromFile(source);
    if (!picture || picture->GetLastStatus() != paint::Ok || picture->GetWidth() == 0)
        return std::nullopt;
    // Measured on the source, not on the thumbnail: a picture of 40 by 30 gives "40℅30" although
    // its PNG is 64 by 64.
    const QString size = IntakeRules::SizeText(int(picture->GetWidth()), int(picture->GetHeight()));
    saveThumbnailOf(*picture, size, thumbnailPath);
    return size;
}

namespace {

std::optional<QString> wmvThumbnail(const QString& thumbnailPath, const QString& source)
{
    CWmvStream stream;
    stream.OpenStream(source.toStdU16String().c_str());
    if (!stream.IsStreamOpen())
        return std::nullopt;
    // The tenth successful read leaves its frame in the stream's colour data. A read that fails
    // earlier, as in a clip of nine frames, ends with neither a time nor a thumbnail.
    for (int frame = 1; frame <= kWmvFrame; ++frame)
        if (!stream.NextFrame())
            return std::nullopt;
    const BITMAPINFOHEADER header = stream.GetBitmapInfoHeader();
    std::unique_ptr<paint::Bitmap> frame
        = paint::Bitmap::FromDib(header.biWidth, header.biHeight, header.biBitCount, stream.GetColorData());
    const QString time = IntakeRules::TimeText(stream.GetTotalTimeInSeconds());
    // Without a usable frame the time is still returned, just with no PNG.
    if (frame && stream.GetColorData())
        saveThumbnailOf(*frame, time, thumbnailPath);
    return time;
}

std::optional<QString> aviThumbnail(CWnd& page, const QString& thumbnailPath, const QString& source)
{
    const std::u16string path = source.toStdU16String();
    ZynAviPlayer player;
    if (!player.OpenFile(page.GetSafeHwnd(), path.c_str()))
        return std::nullopt;
    // The bitmap needs the clip's own size, which is known only once the clip is open; hence one
    // opening to measure and a second one to draw into it.
    paint::Bitmap frame(int(player.Width()), int(player.Height()), paint::PixelFormat32bppARGB);
    // Frames are drawn only when asked to, here into the picture.
    player.SetOptions(ZynAviPlayer::Draw);
    if (!player.OpenFile(page.GetSafeHwnd(), path.c_str(), &frame))
        return std::nullopt;
    player.Seek(kAviFrame);
    // Read while the clip is still open.
    const QString time = IntakeRules::TimeText(player.TimeLength());
    player.Close();
    saveThumbnailOf(frame, time, thumbnailPath);
    return time;
}

} // namespace

std::optional<QString> MakeVideoThumbnail(
    CWnd& page, FlashThumbnail& flash, const QString& thumbnailPath, const QString& source)
{
    const QString extension = source.right(4);
    if (extension.compare(QStringLiteral(".wmv"), Qt::CaseInsensitive) == 0)
        return wmvThumbnail(thumbnailPath, source);
    if (extension.compare(QStringLiteral(".avi"), Qt::CaseInsensitive) == 0)
        return aviThumbnail(page, thumbnailPath, source);
    // Whatever is neither ".wmv" nor ".avi" arrives here, whether or not it ends in ".flv".
    if (flash.StartVideo(thumbnailPath, source))
        return IntakeRules::TimeText(0);
    return std::nullopt;
}

std::optional<int> MakeDocumentThumbnails(
    const QString& folder, const QString& source, const QString& installFolder)
{
    auto document = std::make_unique<LxDocument>();
    try {
        LxDocUNArchiver reader;
        if (!reader.LoadFile(source.toStdString()))
            return std::nullopt;
        const std::wstring install = installFolder.toStdWString();
        if (!document->decode(reader, nullptr, nullptr, install.c_str()))
            return std::nullopt;
    } catch (const std::exception&) {
        // A decoder that throws ends like one that returns false.
        return std::nullopt;
    }
    paint::CLSID png;
    if (!findPngEncoder(&png))
        return std::nullopt;
    // File names count from 1 and canvases from 0, so "1.png" shows canvas 0.
    for (int n = 1; n <= document->count; ++n) {
        Canvas* page = document->GetCanvas(n - 1);
        paint::Bitmap picture(kSide, kSide, paint::PixelFormat32bppARGB);
        {
            // The inner block ends the Graphics before the bitmap is saved.
            paint::Graphics graphics(&picture);
            graphics.Clear(paint::Color(0xFFFFFFFF));
            // A page that is null still gets a white picture, so the numbering has no gap up to
            // the returned count.
            if (page) {
                const LibraryKeepRules::ThumbnailPlace place
                    = LibraryKeepRules::PlaceThumbnail(page->size.Width, page->size.Height);
                const QRect& target = place.target;
                // Shapes reaching past the page's edge would otherwise be drawn into the white
                // margin.
                graphics.SetClip(paint::RectF(
                    float(target.x()), float(target.y()), float(target.width()), float(target.height())));
                page->UpdateDrawForPrint(graphics, place.scale, float(target.x()), float(target.y()));
                graphics.ResetTransform();
                graphics.ResetClip();
            }
        }
        // The folder is not created here, and an existing picture of that number is replaced.
        picture.Save(QDir(folder).filePath(QStringLiteral("%1.png").arg(n)), png);
    }
    return document->count;
}

std::optional<AudioFacts> ReadAudioFacts(const QString& source)
{
    CWMReader reader(0);
    CWavePlayer player;
    const std::u16string path = source.toStdU16String();
    if (!reader.Init())
        return std::nullopt;
    reader.SetPlayer(&player);
    if (!reader.Open(path.c_str()))
        return std::nullopt;
    AudioFacts facts;
    // A duration of 900,000,000 units is 90 seconds and gives "0:1:30".
    facts.time = IntakeRules::TimeText(IntakeRules::SecondsOf(reader.GetFileDuration()));
    // The text is copied into facts before the reader closes; a null artist leaves the field
    // empty.
    if (const char16_t* artist = reader.GetFileArtist())
        facts.artist = QString::fromUtf16(artist);
    reader.Close();
    return facts;
}
