#include "canvas/text/WebLinkGraphic.h"

#include "canvas/text/CRicheditDialog.h"

WebLinkGraphic::WebLinkGraphic()
    : TextGraphic(5, 5, 5, 5)
{
    type = GRAPHIC_WEB_LINK;
}

void WebLinkGraphic::ConfigureControl(CAutoRichEditCtrl& rich)
{
    rich.SetAutoURLDetect(TRUE);
    // Typed text does not start as a link.
    CHARFORMAT format;
    rich.GetDefaultCharFormat(format);
    format.dwEffects &= ~CFE_LINK;
    format.dwMask = CFM_LINK;
    rich.SetDefaultCharFormat(format);
    rich.SetEventMask(rich.GetEventMask() | ENM_LINK);
}

WebLinkGraphic::~WebLinkGraphic() = default;
