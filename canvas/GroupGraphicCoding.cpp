#include "canvas/GroupGraphic.h"

void GroupGraphic::decode(LxDocUNArchiver&) { }

void GroupGraphic::encode(LxDocArchiver&) { }
