#include "canvas/shapes/ShapeGraphic.h"

// The common graphic element without a class identifier: readers pass such an element over.
void ShapeGraphic::encode(LxDocArchiver& archiver)
{
    PathGraphic::encode(archiver);
}

void ShapeGraphic::decode(LxDocUNArchiver& unarchiver)
{
    PathGraphic::decode(unarchiver);
}
