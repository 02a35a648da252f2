#include "canvas/graphics/PatternGraphic.h"

// The common graphic element without a class identifier: readers pass such an element over,
// so the pen, its picture and its pattern are not stored.
void PatternGraphic::encode(LxDocArchiver& archiver)
{
    PathGraphic::encode(archiver);
}

void PatternGraphic::decode(LxDocUNArchiver& unarchiver)
{
    PathGraphic::decode(unarchiver);
}
