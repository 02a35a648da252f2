#pragma once
// The font-name chooser: the installed font families, each item carrying its description,
// refilled on demand with the current choice kept.

#include "whiteboard/shell/controls/combos/CLocalComboBox.h"

class QPaintDevice;

class CFontComboBox : public CLocalComboBox {
public:
    ~CFontComboBox() override;

    // Null: the screen's families, raster fonts left out; a device (a printer): its families.
    void FillFontList(const QPaintDevice* device = nullptr);
    // Queues a description unless the font is a Macintosh-character-set or a vertical font.
    void AddFont(const FontFamilyEntry& font, const QString& script, DWORD flags);

protected:
    void DrawItem(DRAWITEMSTRUCT* item) override;
    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    int CompareItem(COMPAREITEMSTRUCT* item) override;
    void OnDestroy() override;

private:
    void ReleaseDescriptions();
};
