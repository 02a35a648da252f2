/*
 * Supplies empty coding bodies, so classes overriding neither store nothing.
 */
#include "canvas/document/CodingObject.h"

void CodingObject::encode(LxDocArchiver&) const { }

void CodingObject::decode(LxDocUNArchiver&) { }
