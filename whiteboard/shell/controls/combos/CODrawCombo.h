#pragma once
// An owner-drawn combo box whose items a separate drawer measures and draws, mouse-only like
// CComboboxEx, whose filter it shares; and the drawer of picture items: bitmap resources of one
// fixed size.

#include "whiteboard/shell/controls/combos/CComboboxEx.h"

#include <QImage>
#include <memory>
#include <vector>

class CDrawC {
public:
    virtual ~CDrawC() = default;
    virtual void DrawItem(DRAWITEMSTRUCT* item, bool comboHasFocus) = 0;
    virtual void MeasureItem(MEASUREITEMSTRUCT* item) = 0;
    virtual void Unused() { }
    // The new item's index.
    virtual int AddItem(CComboBox* combo, UINT bitmapId) = 0;
    virtual void SetItemSize(int width, int height) = 0;
};

class CPicDrawC : public CDrawC {
public:
    int m_nItemWidth = 0;
    int m_nItemHeight = 0;

    void DrawItem(DRAWITEMSTRUCT* item, bool comboHasFocus) override;
    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    // Adds "nu" with the bitmap at the item size as its data; a bitmap that cannot be loaded
    // leaves a null picture, drawn white.
    int AddItem(CComboBox* combo, UINT bitmapId) override;
    void SetItemSize(int width, int height) override;

private:
    std::vector<std::unique_ptr<QImage>> bitmaps_; // the items' data
};

class CODrawCombo : public CComboboxEx {
public:
    CDrawC* m_pDrawer = nullptr; // not owned

    virtual void SetItemSize(int width, int height);

protected:
    void DrawItem(DRAWITEMSTRUCT* item) override;
    void MeasureItem(MEASUREITEMSTRUCT* item) override;
};
