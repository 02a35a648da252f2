/*
 * Loads the frame bitmaps into pieces the caller owns and builds the rounded outline; a bitmap
 * that fails to load leaves its piece empty, which DrawSkinImage skips.
 */
#include "support/skin/SkinFrame.h"

#include "platform/ui/WindowRegion.h"
#include "support/skin/SkinResources.h"

SKINKIT_BEGIN

void LoadFramePieces(SkinImage (&pieces)[12])
{
    static constexpr UINT kIds[12] = {1002, 1001, 1004, 1003, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012};
    for (int i = 0; i < 12; ++i)
        pieces[i] = CopyIntoSkinImage(LoadSkinResource(kIds[i]));
}

QRegion RoundedFrameRegion(int width, int height)
{
    return RoundRectRegion(0, 0, width + 1, height + 1, 16, 16);
}

SKINKIT_END
