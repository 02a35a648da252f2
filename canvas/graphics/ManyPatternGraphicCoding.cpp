#include "canvas/graphics/ManyPatternGraphic.h"

// The common graphic element without a class identifier: readers pass such an element over,
// so the pen, its picture and its pattern are not stored.
void ManyPatternGraphic::encode(LxDocArchiver& archiver)
{
    PathGraphic::encode(archiver);
}

void ManyPatternGraphic::decode(LxDocUNArchiver& unarchiver)
{
    PathGraphic::decode(unarchiver);
}
