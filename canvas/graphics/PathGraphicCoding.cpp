#include "canvas/archive/LxDocArchiver.h"
#include "canvas/graphics/PathGraphic.h"

// The common graphic element only, without a class identifier: the page and group readers
// pass such an element over.
void PathGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);
}

void PathGraphic::decode(LxDocUNArchiver& unarchiver)
{
    Graphic::decode(unarchiver);
}
