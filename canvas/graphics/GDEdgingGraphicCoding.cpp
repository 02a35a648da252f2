#include "canvas/graphics/GDEdgingGraphic.h"

// The common graphic element without a class identifier: readers pass such an element over,
// so the pen, its picture and its pattern are not stored.
void GDEdgingGraphic::encode(LxDocArchiver& archiver)
{
    PathGraphic::encode(archiver);
}

void GDEdgingGraphic::decode(LxDocUNArchiver& unarchiver)
{
    PathGraphic::decode(unarchiver);
}
