/*
 * Document coding that does nothing; decode returns 0 without reading.
 */
#include "canvas/LxDocument.h"

void LxDocument::encode(LxDocArchiver&) { }

int LxDocument::decode(LxDocUNArchiver&, Subject*, paint::Image*, const wchar_t*)
{
    return 0;
}
