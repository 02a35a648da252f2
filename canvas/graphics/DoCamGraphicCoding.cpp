#include "canvas/archive/LxDocArchiver.h"
#include "canvas/graphics/DoCamGraphic.h"

void DoCamGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("class_id", "doccam_graphic");
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);

    // The frame shown at this moment is stored; no frame notice may replace it meanwhile.
    CriticalSectionGuard guard(LibraryLock());
    // The live picture comes back even when the writer throws.
    struct LivePicture {
        paint::Image*& slot;
        paint::Image* live;
        ~LivePicture() { slot = live; }
    } restore{picture, picture};
    if (frozenPicture)
        picture = frozenPicture.get();
    encode_image(archiver);
}
