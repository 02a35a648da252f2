#pragma once
// A tree control (window class "SysTreeView32") over a QTreeWidget: items with a text and a
// picture of its image list, inserted last or in their sorted place under a parent or among
// the roots, selected and expanded by the program or the user. A change of the selection tells
// the parent WM_NOTIFY TVN_SELCHANGED with the new item. Item handles are pointer-sized and stay
// valid until the item is deleted.
//
// With TVS_EDITLABELS a click on the selected item, F2 or EditLabel opens an edit box on its
// text: the parent is asked TVN_BEGINLABELEDIT first (a non-zero answer keeps the box shut), and
// told TVN_ENDLABELEDIT once the box has closed, with the typed text (null when the edit was
// cancelled); a non-zero answer makes it the item's text. The end notice comes after the box is
// gone, so the parent may rebuild the tree in its handler.

#include "platform/ui/CWnd.h"

class CImageList;
class QTreeWidget;
class QTreeWidgetItem;

using HTREEITEM = uintptr_t;
inline constexpr HTREEITEM TVI_ROOT = 0;
// Insertion places after a sibling: last, or in alphabetical order (case ignored).
inline constexpr HTREEITEM TVI_LAST = HTREEITEM(-0xFFFE);
inline constexpr HTREEITEM TVI_SORT = HTREEITEM(-0xFFFD);

inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_EDITLABELS = 0x0008;
inline constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
inline constexpr DWORD TVS_FULLROWSELECT = 0x1000;

inline constexpr UINT TVN_SELCHANGED = UINT(-402);
inline constexpr UINT TVN_BEGINLABELEDIT = UINT(-410);
inline constexpr UINT TVN_ENDLABELEDIT = UINT(-411);
inline constexpr UINT TVE_EXPAND = 0x0002;
inline constexpr UINT TVGN_CARET = 0x0009;

struct NMTREEVIEW {
    NMHDR hdr;
    HTREEITEM itemOld = 0;
    HTREEITEM itemNew = 0;
};

struct NMTVDISPINFO {
    NMHDR hdr;
    HTREEITEM item = 0;
    // The typed text at TVN_ENDLABELEDIT, null when cancelled; the item's text at the beginning.
    const QString* pszText = nullptr;
};

class CTreeCtrl : public CWnd {
public:
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The new item, 0 when the parent is no item of the tree.
    HTREEITEM InsertItem(const QString& text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
        HTREEITEM insertAfter = TVI_LAST);
    bool DeleteAllItems();
    QString GetItemText(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, const QString& text);
    // Opens the edit box on the item (TVS_EDITLABELS only), after asking the parent.
    bool EditLabel(HTREEITEM item);
    bool IsEditingLabel() const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    int GetChildCount(HTREEITEM item) const;
    HTREEITEM GetChild(HTREEITEM item, int index) const;
    int GetCount() const;
    bool SelectItem(HTREEITEM item);
    HTREEITEM GetSelectedItem() const;
    bool Expand(HTREEITEM item, UINT code);
    bool IsExpanded(HTREEITEM item) const;
    // The item at a point of the client area, 0 where there is none.
    HTREEITEM HitTest(POINT point) const;
    // Marks item as the target of a drag (TVGN_DROPHILITE); 0 removes the mark.
    bool SelectDropTarget(HTREEITEM item);
    HTREEITEM GetDropHilightItem() const;
    void SetBkColor(COLORREF colour);
    void SetTextColor(COLORREF colour);
    // The pictures of the items; the tree does not own them.
    void SetImageList(CImageList* images);

    // While a label is edited the tree takes every key (Enter and Esc end the edit).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    std::unique_ptr<WindowWidget> MakeWidget(QWidget* parent) override;

private:
    class Widget;
    QTreeWidgetItem* ItemOf(HTREEITEM item) const;
    // The parent's answers to the two label notices.
    bool BeginLabelEditRefused(QTreeWidgetItem* item);
    void EndLabelEdit(QTreeWidgetItem* item, const QString* text);
    void SelectionChanged(QTreeWidgetItem* now, QTreeWidgetItem* before);

    Widget* tree_ = nullptr; // owned by the window's widget
    CImageList* images_ = nullptr;
};
