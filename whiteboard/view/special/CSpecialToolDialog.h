#pragma once
// The special tools panel: teaching aids put on the page as pictures (set squares, protractor,
// ruler, assembly pieces, tangram, figures, dice, grids and axes, timer faces), and the
// desktop's on-screen keyboard and calculator and the clock and counter panel started from it.
// One category's tools show at a time; the four categories of six tools scroll by a row.

#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/scroll/CSkinScrollBar.h"
#include "whiteboard/view/special/SpecialToolHost.h"
#include "whiteboard/view/special/SpecialToolLayout.h"

#include <QImage>
#include <array>
#include <optional>
#include <vector>

class CSpecialToolDialog : public CLxBaseDialog {
public:
    static constexpr UINT IDD = 7490;

    explicit CSpecialToolDialog(SpecialToolHost& host);
    ~CSpecialToolDialog() override;

    // Creates the hidden panel with its background picture and rounded region.
    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnAssemble() { ChooseCategory(SpecialCategory::Assemble); }
    void OnGeometric() { ChooseCategory(SpecialCategory::Geometric); }
    void OnProbability() { ChooseCategory(SpecialCategory::Probability); }
    void OnGrid() { ChooseCategory(SpecialCategory::Grid); }
    void OnMeasurement() { ChooseCategory(SpecialCategory::Measurement); }
    void OnTimer() { ChooseCategory(SpecialCategory::Timer); }
    void OnOthers() { ChooseCategory(SpecialCategory::Others); }
    void SelectCategory(SpecialCategory category);

    // A picture under the install folder (path starts with '\'); askOnSharedPage 1 asks
    // before a picture that stays local on a shared page. False when nothing was inserted.
    bool InsertToolPicture(const QString& relativePath, int askOnSharedPage);
    void OnTangram();
    void OnKeyboard();
    void OnCalculator();
    void OnCounter();

    CHoverPNGButton* Button(UINT id);
    SpecialCategory CurrentCategory() const { return m_category; }

    std::array<CHoverPNGButton, 7> m_btnCategories;
    std::array<CHoverPNGButton, 32> m_btnTools;
    CHoverPNGButton m_btnClose;
    CSkinScrollBar m_scrollBar;
    std::vector<CHoverPNGButton*> ScrollItems;

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;

private:
    QString InstallPath(const char* relative) const;
    QString PicturePath(PictureFolder folder, const char* name, const char* state) const;
    void LoadButton(CHoverPNGButton& button, PictureFolder folder, const char* picture, POINT place);
    void ShowOnly(SpecialCategory category);
    void ChooseCategory(SpecialCategory category);
    void ResetScrollBar();
    void LayOutScrollPosition(int position);
    void OnVScroll(UINT code, int trackPosition, HWND bar);
    void OnMouseWheel(int delta);
    void OnToolCommand(const SpecialToolButton& tool);
    // The first steps of an insertion and of the counter: the current page, and on a shared
    // page the warning when ask is set. Empty when the command ends there.
    std::optional<SpecialToolHost::CurrentPage> PageReady(bool ask);

    SpecialToolHost& m_host;
    SpecialCategory m_category = SpecialCategory::Assemble;
};
