#pragma once
// The codes a graphic stores for its line: end styles 0-4 (1 square, 2 round, 3 diamond and
// 4 arrow anchor; anything else a round cap) and dash styles 0-4 (solid, dash, dot, dash-dot,
// dash-dot-dot; anything else solid).

#include "platform/paint/PaintEnums.h"

paint::LineCap CapOfStyle(int style);
paint::DashStyle DashOfStyle(int style);
