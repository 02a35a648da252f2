#include "canvas/archive/LxDocArchiver.h"
#include "canvas/shapes/ParallelogramGraphic.h"

// The common graphic element with the class identifier; the figure is rebuilt from the frame.
void ParallelogramGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("class_id", "parallelogram_graphic");
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);
}

void ParallelogramGraphic::decode(LxDocUNArchiver& unarchiver)
{
    Graphic::decode(unarchiver);
}
