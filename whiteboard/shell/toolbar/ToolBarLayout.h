#pragma once
// Where the tool bar's buttons lie and how wide the bar is for a number of buttons. The bar's
// background is the width of fourteen buttons: a bar of exactly fourteen is that picture
// (677 x 76); any other count is 57 + 44 per button wide and closed by the end cap.

struct ToolBarLayout {
    static constexpr int kFirstButtonX = 32;
    static constexpr int kButtonStep = 44;
    static constexpr int kButtonY = 18;
    static constexpr int kFullWidth = 677;
    static constexpr int kFullHeight = 76;
    static constexpr int kFullCount = 14;

    static int ButtonX(int position) { return kFirstButtonX + kButtonStep * position; }
    static int BarWidth(int buttonCount)
    {
        return buttonCount == kFullCount ? kFullWidth : 57 + kButtonStep * buttonCount;
    }
    // The docked trash can's left edge, beside the bar's right edge.
    static int TrashCanX(int barLeft, int buttonCount) { return barLeft + BarWidth(buttonCount); }
};
