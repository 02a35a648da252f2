/*
 * Graphic's coding steps are empty, so calling them changes nothing.
 */
#include "canvas/Graphic.h"

void Graphic::decode(LxDocUNArchiver&) { }

void Graphic::encode(LxDocArchiver&) { }

void Graphic::encode_graphic_common(LxDocArchiver&) { }
