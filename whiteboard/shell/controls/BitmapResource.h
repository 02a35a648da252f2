#pragma once
// Bitmap resources by id, as a program's resource script would hold them: each program
// registers the pictures of its ids at start.

#include "platform/base/WinTypes.h"

#include <QImage>
#include <QString>

void RegisterBitmapResource(UINT id, const QString& path);
// A null picture for an id nobody registered or a file that cannot be read.
QImage LoadBitmapResource(UINT id);

// The picture with the four classic button greys mapped to the current system colours:
// black to the button text, dark grey to the shadow, light grey to the face and white to
// the highlight colour (CreateMappedBitmap's default mapping).
QImage CreateMappedBitmap(UINT id);
