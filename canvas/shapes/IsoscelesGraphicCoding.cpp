#include "canvas/archive/LxDocArchiver.h"
#include "canvas/shapes/IsoscelesGraphic.h"

// The common graphic element with the class identifier; the figure is rebuilt from the frame.
void IsoscelesGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("class_id", "isosceles_graphic");
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);
}

void IsoscelesGraphic::decode(LxDocUNArchiver& unarchiver)
{
    Graphic::decode(unarchiver);
}
