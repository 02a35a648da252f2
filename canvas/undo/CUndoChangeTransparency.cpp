/*
 * Puts the recorded opacity in place and rewrites the alpha byte of three colours to match,
 * keeping their RGB.
 */
#include "canvas/undo/CUndoChangeTransparency.h"

#include "canvas/graphics/Graphic.h"

#include <algorithm>
#include <utility>

CUndoChangeTransparency::CUndoChangeTransparency(Graphic* graphic_)
    : graphic(graphic_)
    , opacity(graphic_->graphicData.opacity)
{
    tip = QStringLiteral("Change Transparency");
}

void CUndoChangeTransparency::UndoAction()
{
    GraphicData& data = graphic->graphicData;
    // An opacity of 0.5 gives int(127.5) = 127, alpha 0x7F; the clamp keeps out-of-range values
    // within one byte.
    uint32_t alpha = uint32_t(std::clamp(int(opacity * 255), 0, 255)) << 24;
    data.fillColor = (data.fillColor & 0x00FFFFFF) | alpha;
    data.strokeColor = (data.strokeColor & 0x00FFFFFF) | alpha;
    data.fontColor = (data.fontColor & 0x00FFFFFF) | alpha;
    // Comes last, as the alpha above needs the recorded opacity.
    std::swap(opacity, data.opacity);
    graphic->subjectDidChanged();
}

void CUndoChangeTransparency::RedoAction()
{
    UndoAction();
}
