#pragma once
// The sizes of the pictures the main frame puts on a page.

#include "platform/base/WinTypes.h"
#include "whiteboard/view/view/MediaFiles.h"

#include <QString>

// The live camera graphic's size; it is placed centred in the view.
inline constexpr SIZE kCameraGraphicSize{672, 530};

// The open-file dialog's filter for pictures, in the "label|patterns|...||" form.
extern const char16_t kPictureFileFilter[];
// The same filter as Qt's name filters, one per label.
QStringList NameFiltersOf(const QString& filter);
