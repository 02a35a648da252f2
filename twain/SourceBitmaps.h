#pragma once
// The source's skin pictures by their bitmap ids: files of the folder Skin among the source's
// own files (drawn by the build from the ScanSource skin list).

#include "platform/base/WinTypes.h"

#include <QImage>

// A null picture for an id without one.
QImage LoadSourceBitmap(UINT id);

// The restore button of full-screen mode, a picture of the source's own.
constexpr UINT CCancelPanelPicture = 2001;
