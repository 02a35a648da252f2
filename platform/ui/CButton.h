#pragma once
// A push button, a check box (BS_CHECKBOX, BS_AUTOCHECKBOX: a box before the text, which a
// click ticks and clears for the automatic kind) or a radio button (BS_RADIOBUTTON: a circle
// before the text; its dialog checks one of the group). A press and a release over it send WM_COMMAND
// (id, BN_CLICKED) to the parent; with BS_OWNERDRAW its look is DrawItem's.

#include "platform/ui/CWnd.h"

// The owner-draw record of buttons, list boxes and combo boxes.
struct DRAWITEMSTRUCT {
    UINT CtlID = 0;
    UINT itemState = 0; // ODS_SELECTED, ODS_DISABLED, ODS_FOCUS
    RECT rcItem;
    QPainter* hDC = nullptr;
    CWnd* hwndItem = nullptr;
    int itemID = 0; // -1: no item (an empty list's focus)
    UINT itemAction = 0; // ODA_DRAWENTIRE, ODA_SELECT, ODA_FOCUS
    ULONG_PTR itemData = 0;
};

inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;

inline constexpr DWORD BS_CHECKBOX = 0x00000002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x00000003;
inline constexpr DWORD BS_RADIOBUTTON = 0x00000004;
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

class CButton : public CWnd, public ShowsTexts {
public:
    bool Create(const QString& text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Held down with the cursor over it: the owner-draw selected state.
    bool IsPushed() const { return down_ && over_; }
    int GetCheck() const { return check_; }
    void SetCheck(int check);
    std::vector<ShownText> ShownTexts() const override;

protected:
    virtual void DrawItem(DRAWITEMSTRUCT* item);
    void OnPaint(QPainter& dc) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The caption as the standard look draws it: beside the box of a check box, else centred.
    ShownText Caption() const;

private:
    bool IsCheckBox() const; // also a radio button
    bool IsRadioButton() const;

    int check_ = BST_UNCHECKED;
    bool down_ = false;
    bool over_ = false;
};
