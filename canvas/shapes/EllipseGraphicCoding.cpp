#include "canvas/archive/LxDocArchiver.h"
#include "canvas/shapes/EllipseGraphic.h"

// The common graphic element with the class identifier; the figure is rebuilt from the frame.
void EllipseGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("class_id", "ellipse_graphic");
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);
}

void EllipseGraphic::decode(LxDocUNArchiver& unarchiver)
{
    Graphic::decode(unarchiver);
}
