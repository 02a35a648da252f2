#pragma once
// The layout chooser: five category buttons, "2 Split" to "6 Split", and the pictures of the
// chosen category's layouts, scrolled by a skinned bar where a category has more rows than the
// panel shows. A picture switches the main window to its layout; the panel stays open.

#include "whiteboard/pages/DisplayDialogHost.h"
#include "whiteboard/pages/DisplayDialogLayout.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/scroll/CSkinScrollBar.h"

#include <array>
#include <vector>

class CDisplayDialog : public CLxBaseDialog {
public:
    explicit CDisplayDialog(DisplayDialogHost& host);
    ~CDisplayDialog() override;

    // Created hidden with its background picture and rounded region.
    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Command 681 of the menu panel: raised when shown, else centred on the screen, shown and
    // reset to "2 Split".
    void Open();
    // The category of that many panes (2 to 6), as its button does.
    void SelectCategory(int panes);
    void ApplyLanguage();

    CHoverPNGButton* Button(UINT id);
    int CurrentCategory() const { return m_nCategory; }

    CHoverPNGButton m_btnClose;
    std::array<CHoverPNGButton, 5> m_btnCategories;
    std::array<CHoverPNGButton, 29> m_btnLayouts;
    // Per category (2 to 6 panes), its pictures in list order.
    std::array<std::vector<CHoverPNGButton*>, 5> m_lists;
    CSkinScrollBar m_scrollBar;

protected:
    void DoDataExchange() override;

private:
    // The button's "Display-<stem>-NORMAL.png" and "-SELECT.png" pictures and its hover style.
    void LoadPictures(CHoverPNGButton& button, const char* stem, BYTE hoverStyle);
    void ResetScrollBar(int maximum);
    void ShowRows(int position);
    void OnVScroll(UINT code, int trackPosition, HWND bar);
    void OnMouseWheel(int delta);
    void OnApplyLayout(const DisplayLayoutButton& button);

    DisplayDialogHost& m_host;
    int m_nCategory = 2;
};
