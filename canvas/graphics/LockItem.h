#pragma once
// The seven lock flags of a graphic, in their stored order.

#include "platform/base/WinTypes.h"

class LockItem {
public:
    BOOL unselectable = 0; // hit testing and the eraser never find the graphic
    BOOL locked = 0; // locked as a whole; type removal keeps it
    BOOL resizeLocked = 0;
    BOOL rotateLocked = 0;
    BOOL moveLocked = 0;
    BOOL eraseLocked = 0;
    BOOL keepAspect = 0; // resizing keeps the width-to-height ratio

    friend bool operator==(const LockItem&, const LockItem&) = default;
};
