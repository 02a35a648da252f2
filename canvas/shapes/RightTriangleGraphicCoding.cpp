#include "canvas/archive/LxDocArchiver.h"
#include "canvas/shapes/RightTriangleGraphic.h"

// The common graphic element with the class identifier; the figure is rebuilt from the frame.
void RightTriangleGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("class_id", "right_triangle_graphic");
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);
}

void RightTriangleGraphic::decode(LxDocUNArchiver& unarchiver)
{
    Graphic::decode(unarchiver);
}
