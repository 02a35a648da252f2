#pragma once
// The path text of the network eraser: "M x y L x y W width", at most 255 bytes.

#include "platform/paint/PointF.h"

#include <string>

std::string EraserCommandText(paint::PointF from, paint::PointF to, float width);
