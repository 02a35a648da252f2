#pragma once
// The Set Background dialog: the page shown in the current pane gets a colour, a picture
// file or a hatch pattern, each at once as it is chosen; OK and Cancel only close it. Run
// modally for each use. What it does to the page is PageBackgroundChoices'.

#include "platform/ui/CComboBox.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/view/dialogs/PageBackgroundChoices.h"

#include <functional>
#include <optional>

class Canvas;

class CSetBackground : public CLxBaseDialog {
public:
    static constexpr UINT IDD = 3112;

    CSetBackground();
    ~CSetBackground() override;

    BOOL OnInitDialog() override;

    // The page of the current pane, null when none (nothing changes then).
    std::function<Canvas*()> m_pfnCurrentPage;
    // The colour dialog (full open) starting at a colour; the choice, none when cancelled.
    std::function<std::optional<COLORREF>(COLORREF initial)> m_pfnChooseColor;
    // The file dialog for a picture; empty when cancelled.
    std::function<QString()> m_pfnChoosePicture;

    PageBackgroundChoices& Choices() { return m_choices; }
    CComboBox& HatchList() { return m_hatchList; }

private:
    void ShowFill(PageBackgroundChoices::Fill fill, UINT checked);
    Canvas* Page() const;
    std::optional<uint32_t> AskColor() const;
    void OnBrowse();
    void OnHatchChanged();

    PageBackgroundChoices m_choices;
    CComboBox m_hatchList;
};
