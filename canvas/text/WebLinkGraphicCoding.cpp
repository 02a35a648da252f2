/*
 * Saves the common graphic data before the text payload, and on loading takes the rendered width
 * from the decoded frame.
 */
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/WebLinkGraphic.h"

void WebLinkGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    EncodeTextPayload(archiver, "url_graphic");
}

void WebLinkGraphic::decode(LxDocUNArchiver& unarchiver)
{
    Graphic::decode(unarchiver);
    rtfText = ReadTextWithoutEditor(unarchiver);
    renderedWidth = int(frame.Width);
}
