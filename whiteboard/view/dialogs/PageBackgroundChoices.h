#pragma once
// What the Set Background dialog decides, apart from its window: the controls each fill kind
// shows, the hatch list, the colours the colour dialog gives, and the changes to the page.
// Every change goes to the page at once, without undo; the page's root graphic announces it.

#include "platform/base/WinTypes.h"

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

class Canvas;

class PageBackgroundChoices {
public:
    // Control ids of the dialog.
    static constexpr UINT IDC_RED = 5038, IDC_GREEN = 5037, IDC_BLUE = 5039, IDC_MORE = 5043,
                          IDC_SOLID = 5040, IDC_IMAGE = 5042, IDC_PATTERN = 5041, IDC_BROWSE = 3005,
                          IDC_HATCH = 5045, IDC_FOREGROUND = 5047, IDC_BACKGROUND = 5046;
    static constexpr int kHatchCount = 53;

    enum class Fill { Solid, Image, Pattern };
    // Each control the fill kind shows (true) or hides (false).
    static std::vector<std::pair<UINT, bool>> Visibility(Fill fill);
    // The hatch list's entry at index, which is also its hatch style.
    static QString HatchName(int index);
    // A colour of the colour dialog (0x00BBGGRR) as opaque ARGB.
    static uint32_t ArgbFromColorRef(COLORREF color);

    void SetColor(Canvas* page, uint32_t argb) const;
    // The picture file fills the page, stretched; a file that is no picture still goes to
    // the page, which then draws none.
    void SetPicture(Canvas* page, const QString& path) const;
    void ChooseHatch(Canvas* page, int index);
    void ChooseForeground(Canvas* page, uint32_t argb);
    void ChooseBackground(Canvas* page, uint32_t argb);

    int hatchIndex = 0;
    uint32_t foreColor = 0xFFFFFFFF;
    uint32_t backColor = 0xFFFFFFFF;

private:
    void SetPattern(Canvas* page) const;
};
