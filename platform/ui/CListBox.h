#pragma once
// A list box (window class "LISTBOX"): items with a text and a data value, one current
// selection, drawn by the list or, with LBS_OWNERDRAWFIXED or LBS_OWNERDRAWVARIABLE, by
// DrawItem. LBS_SORT keeps the items in text order (CompareItem for owner-drawn lists without
// texts). The list's messages are its interface; the member functions send them.
//
// The owner-draw notices (WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM, WM_DELETEITEM, lParam
// the record) reach OnChildNotify first, as reflected notices do; its default calls the
// matching virtual. An owner-drawn list sends WM_DELETEITEM for every item it deletes, also
// when it is reset or destroyed. A click selects an item and, with LBS_NOTIFY, the parent gets
// WM_COMMAND (id, LBN_SELCHANGE).

#include "platform/ui/CButton.h"

#include <vector>

inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_DELETEITEM = 0x002D;
inline constexpr UINT WM_COMPAREITEM = 0x0039;

inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189; // lParam: a QString* that receives the text
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_SELECTSTRING = 0x018C;
inline constexpr UINT LB_FINDSTRING = 0x018F;
inline constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
inline constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
inline constexpr UINT LB_ITEMFROMPOINT = 0x01A9;
inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT LB_ERRSPACE = -2;
inline constexpr UINT LBN_SELCHANGE = 1;

inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_BORDER = 0x00800000;

inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;

struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    ULONG_PTR itemData = 0;
};

struct COMPAREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    CWnd* hwndItem = nullptr;
    UINT itemID1 = 0;
    ULONG_PTR itemData1 = 0;
    UINT itemID2 = 0;
    ULONG_PTR itemData2 = 0;
};

struct DELETEITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    CWnd* hwndItem = nullptr;
    ULONG_PTR itemData = 0;
};

// The class and style a control creates its own window with.
struct CREATESTRUCT {
    QString lpszClass;
    DWORD style = 0;
};

class CListBox : public CWnd {
public:
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int AddString(const QString& text);
    int InsertString(int index, const QString& text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount();
    int GetCurSel();
    int SetCurSel(int index);
    QString GetText(int index);
    ULONG_PTR GetItemData(int index);
    int SetItemData(int index, ULONG_PTR data);
    int SetItemHeight(int index, UINT height);
    int GetItemHeight(int index);
    int GetHorizontalExtent();
    void SetHorizontalExtent(int extent);
    // The item nearest to a client point; outside is set when the point lies beyond the items.
    UINT ItemFromPoint(POINT point, BOOL& outside);
    RECT GetItemRect(int index) const;

protected:
    // Only when the control makes its own window (Create), not for a dialog's control.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Reflected owner-draw notices; true when handled, *result the answer.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void DrawItem(DRAWITEMSTRUCT* item);
    virtual void MeasureItem(MEASUREITEMSTRUCT* item);
    virtual int CompareItem(COMPAREITEMSTRUCT* item);
    virtual void DeleteItem(DELETEITEMSTRUCT* item);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint(QPainter& dc) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnDestroy() override;

private:
    struct Item {
        QString text;
        ULONG_PTR data = 0;
        int height = 0;
    };

    bool IsOwnerDrawn() const;
    bool HasStrings() const;
    LRESULT Insert(int index, const QString& text);
    int SortedPosition(const QString& text);
    int Measure(int index);
    void NotifyDelete(int index);
    int FixedHeight() const;

    std::vector<Item> items_;
    int current_ = -1;
    int top_ = 0;
    int itemHeight_ = 0;
    int extent_ = 0;
};
