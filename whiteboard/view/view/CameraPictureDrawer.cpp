/*
 * Draws a camera graphic's picture once the graphic itself has been drawn, holding the library
 * lock until the drawing is done so that the picture cannot be swapped midway.
 */
#include "whiteboard/view/view/CameraPictureDrawer.h"

#include "canvas/graphics/DoCamGraphic.h"
#include "platform/paint/Graphics.h"

void CameraPictureDrawer::AfterDrawReally(paint::Graphics& graphics, paint::Pen&, Graphic* graphic)
{
    if (!graphic || graphic->type != GRAPHIC_DOCCAM)
        return;
    auto* camera = static_cast<DoCamGraphic*>(graphic);
    // The frame thread swaps the picture under the library lock.
    CriticalSectionGuard guard(*Graphic::cs);
    // A frozen picture takes precedence; with neither picture nothing is drawn.
    const paint::Image* frame = camera->frozenPicture ? camera->frozenPicture.get() : camera->picture;
    if (frame)
        graphics.DrawImage(frame, camera->GetOriginDoccamRect());
}
