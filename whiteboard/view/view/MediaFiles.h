#pragma once
// What the whiteboard makes of a media file put on a page: its kind by name, whether it is a
// file at all, its picture and the size that picture takes on the page, and the application's
// insertion point that successive insertions cascade from. UI thread only.

#include "platform/base/WinTypes.h"
#include "platform/paint/SizeF.h"

#include <QString>
#include <memory>

namespace paint {
class Image;
}

// The insertion a file gets, by the last four characters of its name in lower case.
enum class MediaKind { Video, Document, Sound, Graphic, Flash, Picture };
MediaKind MediaKindOf(const QString& path);
// Sounds played from memory rather than through the media reader (".wav" anywhere in the name).
bool IsWaveSound(const QString& path);

// Files come from the resource library and from other programs' drags: only an existing
// regular file (after links) is opened, never a folder, a device or a pipe.
bool IsRegularFile(const QString& path);
// The picture of a regular file that decodes to at least one pixel; null otherwise.
std::unique_ptr<paint::Image> LoadPictureFile(const QString& path);

// A sound its player can read: a wave file read whole, any other through the media reader's
// sound stream; never anything but a regular file.
bool IsPlayableSound(const QString& path);

// The message of a file no reader takes, and the caption it shows under.
QString NotSupportedFormatText();
QString InsertMessageCaption();

// A picture file keeps its size unless it is larger than the page in some direction; then it
// shrinks, keeping its aspect, until it fits the page in the direction that needs the most.
SIZE PictureInsertSize(SIZE picture, paint::SizeF page);

// The application's insertion point, (100, 100) at start.
extern POINT InsertionPoint;
// Steps the insertion point by 50 in both directions and answers the stepped point; once x
// passes 500 the stored point starts again from 50, so the next call gives (100, 100).
POINT StepInsertionPoint();
