#pragma once
// The screen shade's options: how dark the shade of the current page is (20 % to 100 % of
// grey) and whether the page browser's thumbnails show it. The view's "Visor" context menu
// calls the same operations. A level is kept by the panel whenever there is a page; the
// page's shade takes the colour only while it is shown.

#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"

#include <cstdint>
#include <functional>

// What the panel changes on the page of the current pane.
class VisorPage {
public:
    virtual ~VisorPage() = default;
    virtual bool VisorShown() const = 0;
    virtual void SetShadeColor(uint32_t argb) = 0;
    virtual void FlipPageBrowserOption() = 0;
    // The page's root graphic announces a change, so views redraw.
    virtual void AnnounceChange() = 0;
};

class CVisorOptionPanel : public CDialog {
public:
    static constexpr UINT IDD = 3113;
    static constexpr UINT IDC_SHADE20 = 5050, IDC_SHADE40 = 5051, IDC_SHADE60 = 5048, IDC_SHADE100 = 5049,
                          IDC_APPLY_TO_BROWSER = 5052, ID_SHADE80 = 4037;

    CVisorOptionPanel();

    // The grey of a level: alpha 0x33, 0x66, 0x99, 0xCC, 0xFF for 20 to 100.
    static uint32_t ShadeColor(int level);

    // The current pane's page, or null without a pane view or page.
    std::function<VisorPage*()> m_pfnCurrentPage;
    // Repaints the page browser without erasing.
    std::function<void()> m_pfnRepaintPageBrowser;

    int applyToPageBrowser = 0;
    int shadeLevel = 100;
    CButton m_radio20;
    CButton m_radio40;
    CButton m_radio60;
    CButton m_radio100;
    CButton m_chkApplyToBrowser;

    void OnShade20() { SetShade(20); }
    void OnShade40() { SetShade(40); }
    void OnShade60() { SetShade(60); }
    void OnShade80() { SetShade(80); }
    void OnShade100() { SetShade(100); }
    void OnToggleShadeOption();

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange() override;

private:
    void SetShade(int level);
    void CheckLevel(int level);
    void Announce(VisorPage& page);
};
