#pragma once
// What the select tool's press and drag share: small tests and rectangles of graphics.
// Internal to the select tools.

#include "platform/paint/PointF.h"
#include "platform/paint/RectF.h"

#include <QString>

class CQuorNoteView;
class Graphic;

namespace selecttool {

bool IsSelected(const Graphic* g);
// g lies somewhere under root.
bool IsOnPage(const Graphic& root, const Graphic* g);
// Text boxes and the kinds built on them: links, sounds, voting questions and choices.
bool IsTextLike(const Graphic& g);
// Camera pictures, the spotlight and voting questions stay on their page.
bool IsPageBound(const Graphic& g);
// The visor or the spotlight.
bool IsShade(const Graphic& g);
// The rectangle the OCR panel selects a region with.
bool IsOcrRange(Graphic* g);
// A video item playing an FLV video or an SWF movie.
bool IsFlashItem(const Graphic& g);
// A large picture draws quickly while it is dragged.
void SetMoving(Graphic& g, int moving);
paint::PointF PagePointF(CQuorNoteView& view, int x, int y);
// The buttons of the shades, at the top right of their rectangle r (local coordinates).
paint::RectF CloseButton(const paint::RectF& r);
paint::RectF MenuButton(const paint::RectF& r);
paint::RectF VisorButtonArea(Graphic& visor);
// The return button of a camera picture that fills the page, sized by its picture.
paint::RectF CameraReturnButton(Graphic& camera, const QString& installFolder);

} // namespace selecttool
