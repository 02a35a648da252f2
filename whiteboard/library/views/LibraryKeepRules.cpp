/*
 * Decides the file name, the thumbnail rectangle and the acceptance of a drop, without touching a
 * window or the disk. What is already taken comes in through a callback, so the caller chooses
 * what counts.
 */
#include "whiteboard/library/views/LibraryKeepRules.h"

#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/DragDrop.h"

#include <QMimeData>
#include <algorithm>

namespace LibraryKeepRules {

QString FreeGraphicName(int count, const std::function<bool(const QString& name)>& taken)
{
    const auto name = [](int k) { return QStringLiteral("QuorGraphic%1.kbg").arg(k); };
    // With a count of 3 this tries 4, 3, 2, 1, reusing gaps left by removed items; the next loop
    // goes on from 5 until a name is free.
    for (int k = count + 1; k >= 1; --k)
        if (!taken(name(k)))
            return name(k);
    for (int k = count + 2;; ++k)
        if (!taken(name(k)))
            return name(k);
}

ThumbnailPlace PlaceThumbnail(float width, float height)
{
    const float w = std::max(1.0f, float(int(width))), h = std::max(1.0f, float(int(height)));
    const float side = float(kThumbnailSide);
    ThumbnailPlace place;
    // The smaller scale wins: 128 by 64 compares 1 with 0.5, takes 0.5 and fills 64 by 32 at (0,
    // 16).
    if (side / h > side / w) {
        place.scale = side / w;
        place.target
            = QRect(0, int((side - h * place.scale) / 2), int(w * place.scale), int(h * place.scale));
    } else {
        place.scale = side / h;
        place.target
            = QRect(int((side - w * place.scale) / 2), 0, int(w * place.scale), int(h * place.scale));
    }
    return place;
}

bool AcceptsDrop(const QMimeData& data)
{
    for (const char16_t* own : {u"AudioDragDropFormat", u"ImageDragDropFormat", u"VideoDragDropFormat",
             u"KBXDragDropFormat", u"FlashDragDropFormat", u"KBXPageDragDropFormat"})
        if (HasDragFormat(data, RegisterClipboardFormatW(QString::fromUtf16(own))))
            return false;
    return true;
}

} // namespace LibraryKeepRules
