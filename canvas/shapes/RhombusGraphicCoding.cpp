#include "canvas/archive/LxDocArchiver.h"
#include "canvas/shapes/RhombusGraphic.h"

// The common graphic element with the class identifier; the figure is rebuilt from the frame.
void RhombusGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("class_id", "rhombus_graphic");
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);
}

void RhombusGraphic::decode(LxDocUNArchiver& unarchiver)
{
    Graphic::decode(unarchiver);
}
