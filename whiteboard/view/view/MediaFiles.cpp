/*
 * Sorts media files by name, checks that they can be opened, and works out where and how large
 * they land on a page. The picture loader and the sound check both go through IsRegularFile before
 * any reader opens the path. The insertion point is state shared by all insertions, so each step
 * moves the next one too.
 */
#include "whiteboard/view/view/MediaFiles.h"

#include "canvas/media/CFileException.h"
#include "canvas/media/CLxPlayer.h"
#include "canvas/media/CWMReader.h"
#include "canvas/media/CWave.h"
#include "platform/paint/Image.h"
#include "support/strings/Langtable.h"

#include <QFileInfo>

POINT InsertionPoint{100, 100};

MediaKind MediaKindOf(const QString& path)
{
    // Anything not listed falls through to Picture, including ".wav"; IsWaveSound is the test for
    // those.
    const QString extension = path.right(4).toLower();
    if (extension == u".avi" || extension == u".wmv" || extension == u".flv")
        return MediaKind::Video;
    if (extension == u".kbx")
        return MediaKind::Document;
    if (extension == u".mp3" || extension == u".wma")
        return MediaKind::Sound;
    if (extension == u".kbg")
        return MediaKind::Graphic;
    if (extension == u".swf")
        return MediaKind::Flash;
    return MediaKind::Picture;
}

bool IsWaveSound(const QString& path)
{
    return path.contains(u".wav", Qt::CaseInsensitive);
}

bool IsRegularFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

std::unique_ptr<paint::Image> LoadPictureFile(const QString& path)
{
    if (!IsRegularFile(path))
        return nullptr;
    std::unique_ptr<paint::Image> picture = paint::Image::FromFile(path);
    if (!picture || picture->GetWidth() == 0 || picture->GetHeight() == 0)
        return nullptr;
    return picture;
}

bool IsPlayableSound(const QString& path)
{
    if (!IsRegularFile(path))
        return false;
    if (IsWaveSound(path)) {
        // The wave is loaded only as a trial and dropped at once; a CFileException means it cannot
        // be played.
        try {
            CWave().Load(path);
            return true;
        } catch (const CFileException&) {
            return false;
        }
    }
    // The sink is declared before the reader so that it outlives it. Close runs whether or not
    // opening succeeded.
    CLxPlayer sink;
    CWMReader reader(0);
    reader.SetPlayer(&sink);
    const bool opened
        = reader.Init() == 1 && reader.Open(reinterpret_cast<const char16_t*>(path.utf16())) == 1;
    reader.Close();
    return opened;
}

QString NotSupportedFormatText()
{
    return QString::fromUtf16(zynGetString(u"CMyLibraryDialog", u"Message9", u"Not support such format!"));
}

QString InsertMessageCaption()
{
    return QString::fromUtf16(zynGetString(u"CMyLibraryDialog", u"Message3", u"Message"));
}

SIZE PictureInsertSize(SIZE picture, paint::SizeF page)
{
    if (picture.cx <= 0 || picture.cy <= 0)
        return picture;
    const float rw = page.Width / float(picture.cx);
    const float rh = page.Height / float(picture.cy);
    if (rw >= 1 && rh >= 1)
        return picture;
    // The smaller ratio decides. A 2000 by 1000 picture on a 1000 by 800 page has ratios 0.5 and
    // 0.8, so it becomes 1000 by 500.
    if (rw < rh)
        return SIZE{LONG(page.Width), LONG(rw * float(picture.cy))};
    return SIZE{LONG(rh * float(picture.cx)), LONG(page.Height)};
}

POINT StepInsertionPoint()
{
    const POINT at{InsertionPoint.x + 50, InsertionPoint.y + 50};
    // From 500 the call still answers 550, and only the stored point goes back to 50.
    InsertionPoint = at.x > 500 ? POINT{50, 50} : at;
    return at;
}
