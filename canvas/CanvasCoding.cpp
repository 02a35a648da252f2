/*
 * A canvas itself reads nothing from an archive and writes nothing.
 */
#include "canvas/Canvas.h"

void Canvas::decode(LxDocUNArchiver&) { }

void Canvas::encode(LxDocArchiver&) { }
