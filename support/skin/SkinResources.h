#pragma once
// The kit's built-in skin bitmaps by resource id (1000 to 1051), kept beside the library in
// the install image as "ToolBarDialogImage\SkinKit\<id>.png", whichever program loaded it.

#include "platform/base/WinTypes.h"
#include "support/skin/SkinKitBuild.h"

#include <QImage>
#include <QString>

SKINKIT_BEGIN

// A null picture for an id the kit has no picture for.
QImage LoadSkinResource(UINT id);

// Tests point the kit at a folder of their own pictures; an empty path restores the default.
void SetSkinResourceFolder(const QString& folder);

SKINKIT_END
