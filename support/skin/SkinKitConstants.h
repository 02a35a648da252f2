#pragma once
// The values in which the kit's two builds differ. Each build defines kSkinKit in its own
// file (BuildSkinkit.cpp, BuildSkinkitw.cpp), beside the code that only that build has; the
// shared sources read the values and call that code, and hold no build test of their own.

#include "platform/base/WinTypes.h"
#include "support/skin/SkinKitBuild.h"

SKINKIT_BEGIN

struct SkinKitConstants {
    // ZynWindow: the window style, the smallest size CreateView makes, and how far the content
    // area lies inside the client area (left, top, right, bottom) when not maximised.
    DWORD windowStyle;
    int windowMinWidth;
    int windowMinHeight;
    RECT windowContentInset;
    // The caption buttons' top edge, and their left edges as distances from the right edge:
    // at creation, and after a size change. Both builds take the frame's thickness off them.
    int captionButtonTop;
    int captionButtonOffsets[4];
    int captionButtonResizeOffsets[4];
    // Whether the region a maximised window takes is painted again at once.
    bool maximisedRegionRepaints;
};

extern const SkinKitConstants kSkinKit;

SKINKIT_END
