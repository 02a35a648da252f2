#pragma once
// The preview of a style template: the tool's shape stroked and filled with the template's
// pen, caps, dash style and colours, scaled down to fit the preview rectangle and centred; or,
// for the text tool, the sample "Quor" in the template's font.

#include "platform/base/WinTypes.h"
#include "platform/paint/PaintEnums.h"
#include "platform/paint/PointF.h"

#include <memory>
#include <optional>
#include <vector>

namespace paint {
class Graphics;
}
class PenGraphic;
struct GraphicTemplate;

// The caps a template gives its pen; an empty one leaves the pen's own (flat) cap.
struct TemplateCaps {
    std::optional<paint::LineCap> start;
    std::optional<paint::LineCap> end;

    static TemplateCaps Of(int caps, int shapeKind);
};

// The points of a stroke's path text ("M x y L x y ..."): numbers of digits and '.', every
// other character a separator; each x, y pair is one point, the last one included.
std::vector<paint::PointF> ParseStrokePoints(const char* text);

// The sample free-hand stroke of the preview, finished.
std::unique_ptr<PenGraphic> BuildSamplePenStroke();

void DrawTemplatePreview(paint::Graphics& graphics, GraphicTemplate record, const RECT& preview);
