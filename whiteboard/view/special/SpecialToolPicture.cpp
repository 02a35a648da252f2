/*
 * Draws an SVG file into an image of the file's own size and turns that image into a graphic on a
 * page. The insertion renders first and stops on a null image, so neither the page nor the history
 * is touched by a file that fails. The list lock covers just the append to the root graphic; the
 * undo step is recorded last, when the graphic is already in the page.
 */
#include "whiteboard/view/special/SpecialToolPicture.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/ImageGraphic.h"
#include "platform/base/CriticalSection.h"
#include "platform/paint/Bitmap.h"
#include "whiteboard/view/document/UndoRecording.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

// The locks of the Lock Aspect command: selectable, locked as a whole, never erased, aspect kept.
LockItem lockAspectFlags()
{
    LockItem lock;
    lock.locked = 1;
    lock.eraseLocked = 1;
    lock.keepAspect = 1;
    return lock;
}

} // namespace

QImage RenderToolPicture(const QString& path)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    const QSize size = renderer.defaultSize();
    if (size.isEmpty())
        return {};
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so without this fill the parts the SVG leaves
    // unpainted would show garbage.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

ImageGraphic* InsertToolPictureOnPage(Canvas& page, UndoContext& undo, CriticalSection& graphicListLock,
    const QString& path, const QString& caption)
{
    const QImage picture = RenderToolPicture(path);
    if (picture.isNull())
        return nullptr;
    auto* graphic = new ImageGraphic(
        0, 0, float(picture.width()), float(picture.height()), paint::Bitmap::FromQImage(picture).release());
    graphic->lockItem = lockAspectFlags();
    {
        CriticalSectionGuard guard(graphicListLock);
        page.GetRootGraphic()->AddSubgraphic(graphic);
    }
    graphic->preScaled = 1;
    graphic->subjectDidChanged();
    RecordUndoCreate(undo, graphic, caption);
    return graphic;
}
