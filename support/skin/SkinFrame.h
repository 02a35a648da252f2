#pragma once
// What the skinned window and panel share: the twelve frame pieces and the rounded shape.

#include "support/skin/SkinImage.h"
#include "support/skin/SkinKitBuild.h"

#include <QRegion>

SKINKIT_BEGIN

// The kit's frame bitmaps 1002, 1001, 1004, 1003 and 1005 to 1012 as pieces 0 to 11.
void LoadFramePieces(SkinImage (&pieces)[12]);

// The rounded rectangle (0, 0, width + 1, height + 1) with 16 × 16 corner ellipses.
QRegion RoundedFrameRegion(int width, int height);

SKINKIT_END
