/*
 * Gives CodingObject an encode and a decode that do nothing.
 */
#include "canvas/CodingObject.h"

void CodingObject::encode(LxDocArchiver&) const { }

void CodingObject::decode(LxDocUNArchiver&) { }
