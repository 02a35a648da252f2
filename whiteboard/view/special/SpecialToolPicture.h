#pragma once
// A special tool's picture on a page: drawn from our own SVG file at the file's own size (the
// measuring tools are drawn at the page's 96 pixels an inch, so a centimetre on the ruler is a
// centimetre of the page), put at the page's top-left corner as a picture graphic whose aspect
// is locked, and recorded as one undo step.

#include <QImage>
#include <QString>

class Canvas;
class CriticalSection;
class ImageGraphic;
struct UndoContext;

// The picture of the file at its own size; a null image when the file is missing or no SVG.
QImage RenderToolPicture(const QString& path);

// Adds the picture under the page's root graphic and records the step with caption; null (and
// nothing added) when the picture does not render, since an empty frame would be left behind.
ImageGraphic* InsertToolPictureOnPage(Canvas& page, UndoContext& undo, CriticalSection& graphicListLock,
    const QString& path, const QString& caption);
