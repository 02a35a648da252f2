/*
 * Constructs a web link as a text box with link detection on.
 */
#include "canvas/text/WebLinkGraphic.h"

#include "canvas/text/CRicheditDialog.h"

WebLinkGraphic::WebLinkGraphic()
    : TextGraphic(5, 5, 5, 5)
{
    type = GRAPHIC_WEB_LINK;
    detectsLinks_ = true;
}

WebLinkGraphic::~WebLinkGraphic() = default;
