/*
 * Stores a line's end points as path text and restores them. decode reads the common data first,
 * then the points, and leaves it to Resize to derive the frame, path and angle.
 */
#include "canvas/archive/ArchiveText.h"
#include "canvas/archive/ArchiveValue.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/shapes/LineGraphic.h"
#include "canvas/shapes/PathTextReader.h"

#include <string>

// The two end points as the path text, relative to the frame's top-left corner.
void LineGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("class_id", "line_graphic");
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);

    const std::string text = "M " + ArchiveText::Number(startPoint.X) + " "
        + ArchiveText::Number(startPoint.Y) + " L " + ArchiveText::Number(endPoint.X) + " "
        + ArchiveText::Number(endPoint.Y);
    archiver.encodeObjectForKey1("kov_path");
    GraphicArchive::WriteTyped(archiver, "path", std::string_view(text));
}

void LineGraphic::decode(LxDocUNArchiver& unarchiver)
{
    Graphic::decode(unarchiver);
    const ArchiveValue* value = unarchiver.decodeObjectForKey("kov_path");
    const std::string text(value ? value->text() : std::string_view());
    // An element with fewer than two points leaves the missing ends at the frame's corner.
    int taken = 0;
    // Returning false after the second point stops the reader, so further points are ignored.
    PathTextReader::Read(text, [&](PointF p) {
        (taken == 0 ? startPoint : endPoint) = p;
        return ++taken < 2;
    });
    // Handle 0 moves neither end; the call only refits the frame and rebuilds what depends on it.
    Resize(endPoint, 0);
    // The flip is worked into the end points and its flag cleared, because the geometry now
    // carries it.
    if (graphicData.flippedVertically) {
        Flip();
        graphicData.flippedVertically = 0;
    }
    if (graphicData.flippedHorizontally) {
        Mirror();
        graphicData.flippedHorizontally = 0;
    }
}
