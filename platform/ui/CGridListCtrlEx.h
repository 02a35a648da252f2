#pragma once
// A list control whose columns carry a trait: a text column shows its cells, an edit column
// opens an edit field over the cell clicked, which Enter or leaving the field takes into the
// cell and Esc drops. With LVS_EX_CHECKBOXES each row's first cell starts with a check box,
// which a click toggles after the parent was told NM_CLICK (so the parent may clear the other
// ticks first); each change of a tick tells the parent LVN_ITEMCHANGED. A click on a column's
// title tells the parent LVN_COLUMNCLICK, as the list does.

#include "platform/ui/CEdit.h"
#include "platform/ui/CListCtrl.h"

#include <memory>

inline constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
inline constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
inline constexpr UINT LVN_ITEMCHANGED = UINT(-101);

// Where a point of the list lies (LVHITTESTINFO's flags).
inline constexpr UINT LVHT_NOWHERE = 0x0001;
inline constexpr UINT LVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;

class CGridColumnTrait {
public:
    virtual ~CGridColumnTrait() = default;
    // A click on a cell of the column opens an edit field over it.
    virtual bool Editable() const = 0;
};

class CGridColumnTraitText : public CGridColumnTrait {
public:
    bool Editable() const override { return false; }
};

class CGridColumnTraitEdit : public CGridColumnTrait {
public:
    bool Editable() const override { return true; }
};

class CGridListCtrlEx : public CListCtrl {
public:
    static constexpr int kCheckBoxSize = 13;
    static constexpr UINT kEditorId = 0xFFF0;

    CGridListCtrlEx();
    ~CGridListCtrlEx() override;

    // The column with its trait (a text column without one); subItem is the column's own
    // index, as the list keeps it.
    int InsertColumnTrait(int column, const QString& heading, int format, int width, int subItem,
        std::unique_ptr<CGridColumnTrait> trait);
    void SetExtendedStyle(DWORD styles) { extendedStyles_ = styles; }
    DWORD GetExtendedStyle() const { return extendedStyles_; }

    // The row under a client point (-1 when none), with the LVHT_ flags of where it lies.
    int HitTest(POINT point, UINT* flags) const;
    using CListCtrl::HitTest;
    // The check box of a row's first cell, in client coordinates.
    RECT CheckBoxRect(int item) const;

    // Opens the edit field over a cell of an edit column; false for any other cell.
    bool EditCell(int item, int subItem);
    // The open field, null when none.
    CEdit* ActiveEditor() const;
    // Closes the field, taking its text into the cell when commit.
    void EndEdit(bool commit);

protected:
    void DrawSubItem(QPainter& dc, int item, int subItem, const RECT& rect) override;
    void OnLButtonDown(UINT flags, POINT point) override;

private:
    class Editor;
    void SetCheckNotified(int item, bool marked);

    std::vector<std::unique_ptr<CGridColumnTrait>> traits_;
    DWORD extendedStyles_ = 0;
    std::unique_ptr<Editor> editor_;
    std::unique_ptr<Editor> retired_; // closed, destroyed once its own handling is over
    int editItem_ = -1;
    int editSubItem_ = -1;
};
