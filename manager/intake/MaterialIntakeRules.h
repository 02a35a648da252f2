#pragma once
// The rules of taking a file into the library, without a window: its kind from the extension,
// the texts of its facts, where its thumbnails go, and the names a drop may bring.

#include <QString>
#include <cstdint>

namespace IntakeRules {

// By the last four characters of the file name, any case, in this order: video, flash movie,
// sound, document, single graphic; anything else is a picture if it opens as one.
enum class Kind { Video, Flash, Sound, Document, SingleGraphic, Other };
Kind KindOf(const QString& fileName);
// The Item Type of a kind (LibraryLayout's codes); -1 for Other, whose Type is decided by
// whether the file opens as a picture (3).
int TypeOf(Kind kind);

// "h:m:s" without padding, from whole seconds.
QString TimeText(uint64_t seconds);
// Whole seconds of a media reader's duration in 100-ns units.
uint64_t SecondsOf(uint64_t duration100ns);
// "width℅height".
QString SizeText(int width, int height);

// For a collection folder and a material's file name: F/Zel_thumbnail_tmp/N.png, and a
// document's page folder F/Zel_thumbnail_tmp/N without its last four characters.
QString ThumbnailPath(const QString& collectionFolder, const QString& fileName);
QString PageFolder(const QString& collectionFolder, const QString& fileName);
// The material file F/N.
QString MaterialPath(const QString& collectionFolder, const QString& fileName);

// The name of a dropped path: the text after its last '/' (a backslash is part of a name here,
// and such a name is refused by the caller's name check).
QString DroppedName(const QString& path);

} // namespace IntakeRules
