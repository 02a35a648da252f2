#pragma once
// The thumbnail and fact makers of library materials. A thumbnail picture is 64 by 64, 24-bit,
// white, at the source's resolution, the whole source fitted and centred, with an optional
// caption at (21, 48) in 6-point white "Times New Roman", saved as PNG.
//
// MakeImageThumbnail runs on any thread; the others use windows or the media readers and run
// on the UI thread (the import thread reaches them through the library manager's services).

#include <QString>
#include <memory>
#include <optional>

class CWnd;
class FlashThumbnail;

namespace paint {
class Bitmap;
class Image;
} // namespace paint

// Null for a source without pixels.
std::unique_ptr<paint::Bitmap> MakeThumbnailPicture(const paint::Image& source, const QString& caption);
bool SaveThumbnailPicture(const paint::Image& thumbnail, const QString& path);

// The Size text of the picture at source, after its thumbnail was written; nothing (and no
// file) when source does not open as a picture.
std::optional<QString> MakeImageThumbnail(const QString& thumbnailPath, const QString& source);

// The Time text of a clip, by extension: ".wmv" from its tenth frame, ".avi" from frame 30
// drawn for the page's window, ".flv" through the flash plug-in later (its Time is 0:0:0 once
// the plug-in took it). Nothing, and no thumbnail, when the clip cannot be read.
std::optional<QString> MakeVideoThumbnail(
    CWnd& page, FlashThumbnail& flash, const QString& thumbnailPath, const QString& source);

// Writes "1.png", "2.png", ... into folder, one 64 by 64 picture per page; the page count, or
// nothing when the document cannot be read.
std::optional<int> MakeDocumentThumbnails(
    const QString& folder, const QString& source, const QString& installFolder);

struct AudioFacts {
    QString time;
    QString artist;
};
// Nothing when the media reader cannot open the file.
std::optional<AudioFacts> ReadAudioFacts(const QString& source);
