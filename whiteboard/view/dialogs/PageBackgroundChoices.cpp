/*
 * Maps fill kinds to visible controls, converts colours and applies background changes to a page.
 * The hatch index and the two pattern colours are kept between calls, so changing one sends the
 * pattern again with the other two; solid colours and pictures leave them untouched. Each change
 * ends in announce, which needs the page's root graphic to exist.
 */
#include "whiteboard/view/dialogs/PageBackgroundChoices.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "platform/paint/Image.h"

#include <array>

namespace {

constexpr int kPictureBackground = 2, kStretched = 0;

// Spelled as the hatch styles are named; the brick's leading blank is the list's own.
constexpr std::array<const char*, PageBackgroundChoices::kHatchCount> kHatchNames{"HatchStyleHorizontal",
    "HatchStyleVertical", "HatchStyleForwardDiagonal", "HatchStyleBackwardDiagonal", "HatchStyleCross",
    "HatchStyleDiagonalCross", "HatchStyle05Percent", "HatchStyle10Percent", "HatchStyle20Percent",
    "HatchStyle25Percent", "HatchStyle30Percent", "HatchStyle40Percent", "HatchStyle50Percent",
    "HatchStyle60Percent", "HatchStyle70Percent", "HatchStyle75Percent", "HatchStyle80Percent",
    "HatchStyle90Percent", "HatchStyleLightDownwardDiagonal", "HatchStyleLightUpwardDiagonal",
    "HatchStyleDarkDownwardDiagonal", "HatchStyleDarkUpwardDiagonal", "HatchStyleWideDownwardDiagonal",
    "HatchStyleWideUpwardDiagonal", "HatchStyleLightVertical", "HatchStyleLightHorizontal",
    "HatchStyleNarrowVertical", "HatchStyleNarrowHorizontal", "HatchStyleDarkVertical",
    "HatchStyleDarkHorizontal", "HatchStyleDashedDownwardDiagonal", "HatchStyleDashedUpwardDiagonal",
    "HatchStyleDashedHorizontal", "HatchStyleDashedVertical", "HatchStyleSmallConfetti",
    "HatchStyleLargeConfetti", "HatchStyleZigZag", "HatchStyleWave", " HatchStyleDiagonalBrick",
    "HatchStyleHorizontalBrick", "HatchStyleWeave", "HatchStylePlaid", "HatchStyleDivot",
    "HatchStyleDottedGrid", "HatchStyleDottedDiamond", "HatchStyleShingle", "HatchStyleTrellis",
    "HatchStyleSphere", "HatchStyleSmallGrid", "HatchStyleSmallCheckerBoard", "HatchStyleLargeCheckerBoard",
    "HatchStyleOutlinedDiamond", "HatchStyleSolidDiamond"};

void announce(Canvas* page)
{
    page->rootGraphic->subjectDidChanged();
}

} // namespace

// Lists the hidden controls too, so that the caller can clear away those of the previous fill. The
// check boxes, OK and Cancel are left out because they stay visible for every fill.
std::vector<std::pair<UINT, bool>> PageBackgroundChoices::Visibility(Fill fill)
{
    const bool solid = fill == Fill::Solid, image = fill == Fill::Image, pattern = fill == Fill::Pattern;
    return {{IDC_RED, solid}, {IDC_GREEN, solid}, {IDC_BLUE, solid}, {IDC_MORE, solid}, {IDC_BROWSE, image},
        {IDC_HATCH, pattern}, {IDC_FOREGROUND, pattern}, {IDC_BACKGROUND, pattern}};
}

QString PageBackgroundChoices::HatchName(int index)
{
    if (index < 0 || index >= kHatchCount)
        return {};
    return QString::fromLatin1(kHatchNames[size_t(index)]);
}

// Red is the lowest byte of a COLORREF but blue is the lowest of ARGB, so the outer two swap:
// 0x00563412 becomes 0xFF123456.
uint32_t PageBackgroundChoices::ArgbFromColorRef(COLORREF color)
{
    const uint32_t red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

void PageBackgroundChoices::SetColor(Canvas* page, uint32_t argb) const
{
    if (!page)
        return;
    page->SetBackgroundColor(argb);
    announce(page);
}

void PageBackgroundChoices::SetPicture(Canvas* page, const QString& path) const
{
    if (!page)
        return;
    // release() gives up ownership on this side, so nothing here frees the image. The load result
    // is not looked at; a failed load shows in the image's own status.
    page->SetBackgroundImage(paint::Image::FromFile(path).release(), kPictureBackground, kStretched);
    announce(page);
}

void PageBackgroundChoices::ChooseHatch(Canvas* page, int index)
{
    // An index out of range leaves both the page and the remembered hatch as they were.
    if (!page || index < 0 || index >= kHatchCount)
        return;
    hatchIndex = index;
    SetPattern(page);
}

void PageBackgroundChoices::ChooseForeground(Canvas* page, uint32_t argb)
{
    // Checked before the colour is stored, so a choice made without a page is not remembered for
    // the next one.
    if (!page)
        return;
    foreColor = argb;
    SetPattern(page);
}

void PageBackgroundChoices::ChooseBackground(Canvas* page, uint32_t argb)
{
    if (!page)
        return;
    backColor = argb;
    SetPattern(page);
}

// Relies on its callers for the null check on page.
void PageBackgroundChoices::SetPattern(Canvas* page) const
{
    // The index is cast straight to the style, so kHatchNames must keep the order of
    // paint::HatchStyle; entry 38 is the diagonal brick in both.
    page->SetBackgroundPattern(paint::HatchStyle(hatchIndex), foreColor, backColor);
    announce(page);
}
