#include "canvas/archive/LxDocArchiver.h"
#include "canvas/graphics/SpotlightGraphic.h"

// The common graphic element only, without a class identifier: the page and group readers
// pass such an element over.
void SpotlightGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);
}

void SpotlightGraphic::decode(LxDocUNArchiver& unarchiver)
{
    Graphic::decode(unarchiver);
}
