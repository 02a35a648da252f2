#pragma once
// A combo box (window class "ComboBox") over a QComboBox: a list of items with a text and a
// data value, one selection, and with CBS_DROPDOWN an edit field. With CBS_OWNERDRAWFIXED or
// CBS_OWNERDRAWVARIABLE the items and the closed box's face are drawn by DrawItem and sized by
// MeasureItem; CBS_SORT keeps the items in order (CompareItem when the list has no texts).
//
// Keys typed into it pass the message filter first, like any input; the wheel comes as
// WM_MOUSEWHEEL, whose default changes the selection. A choice made by the user reaches the
// parent as WM_COMMAND (id, CBN_SELCHANGE); text the user types into the edit field as
// WM_COMMAND (id, CBN_EDITCHANGE).

#include "platform/ui/CListBox.h"

class QComboBox;
class QFont;

inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr LRESULT CB_ERR = -1;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_EDITCHANGE = 5;

class CComboBox : public CWnd {
public:
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int AddString(const QString& text);
    int InsertString(int index, const QString& text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    QString GetLBText(int index) const;
    ULONG_PTR GetItemData(int index) const;
    int SetItemData(int index, ULONG_PTR data);
    // The first item after start (-1: from the top) whose text begins with text; CB_ERR if none.
    int FindString(int start, const QString& text) const;
    BOOL GetDroppedState() const;
    void ShowDropDown(BOOL show = TRUE);
    // The edit field's text, or the selected item's for a list without one.
    QString GetWindowText() const override;
    void SetWindowText(const QString& text) override;
    void SetFont(const QFont& font);

protected:
    virtual void DrawItem(DRAWITEMSTRUCT* item);
    virtual void MeasureItem(MEASUREITEMSTRUCT* item);
    virtual int CompareItem(COMPAREITEMSTRUCT* item);

    std::unique_ptr<WindowWidget> MakeWidget(QWidget* parent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class Field;
    class Delegate;

    bool IsOwnerDrawn() const;
    int SortedPosition(const QString& text) const;

    Field* field_ = nullptr; // owned by the window's widget
};
