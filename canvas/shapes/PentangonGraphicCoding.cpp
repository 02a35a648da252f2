#include "canvas/archive/LxDocArchiver.h"
#include "canvas/shapes/PentangonGraphic.h"

// The common graphic element with the class identifier; the figure is rebuilt from the frame.
void PentangonGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("class_id", "pentagon_graphic");
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);
}

void PentangonGraphic::decode(LxDocUNArchiver& unarchiver)
{
    Graphic::decode(unarchiver);
}
