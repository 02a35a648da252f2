#include "canvas/archive/LxDocArchiver.h"
#include "canvas/shapes/RectGraphic.h"

// The common graphic element with the class identifier; the figure is rebuilt from the frame.
void RectGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("class_id", "rect_graphic");
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);
}

void RectGraphic::decode(LxDocUNArchiver& unarchiver)
{
    Graphic::decode(unarchiver);
}
