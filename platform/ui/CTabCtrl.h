#pragma once
// A tab control (window class "SysTabControl32") over a QTabBar: a row of tabs with texts, one
// selected. A tab the user picks reaches the parent as WM_NOTIFY TCN_SELCHANGE; the program
// choosing one sends nothing. The pages under the tabs are the parent's own controls, shown
// and hidden as the selection changes.

#include "platform/ui/CWnd.h"

class QTabBar;

inline constexpr UINT TCN_SELCHANGE = UINT(-551);

class CTabCtrl : public CWnd {
public:
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The index the tab took.
    int InsertItem(int item, const QString& text);
    int GetItemCount() const;
    QString GetItemText(int item) const;
    int GetCurSel() const;
    // The previous selection, -1 for none.
    int SetCurSel(int item);

protected:
    std::unique_ptr<WindowWidget> MakeWidget(QWidget* parent) override;

private:
    QTabBar* bar_ = nullptr; // owned by the window's widget
    bool choosing_ = false; // the program sets the selection
};
