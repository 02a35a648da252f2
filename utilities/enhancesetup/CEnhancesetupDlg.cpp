/*
 * Shows the stored enhancement settings in a dialog and hands the changed ones back to the
 * settings file object. The template supplies everything but the two sliders, which are created
 * while the dialog initialises and then set from the stored values. From there on, slider
 * movements arrive as scroll messages and refresh the value texts, while the check box only
 * switches the sliders on or off. Nothing is stored until OK, which reads the controls' state at
 * that moment.
 */
#include "utilities/enhancesetup/CEnhancesetupDlg.h"

#include "platform/ui/CStatic.h"

namespace {

// Ids of texts that stay as the template sets them; the code needs no access to them later.
constexpr UINT kBrightnessLabel = 1010;
constexpr UINT kBrightnessLow = 1011;
constexpr UINT kBrightnessHigh = 1012;
constexpr UINT kContrastLabel = 1013;
constexpr UINT kContrastLow = 1014;
constexpr UINT kContrastHigh = 1015;

constexpr const char* kDescription
    = "To adjust the default brightness and contrast for the Quor document camera within boardapp and "
      "camviewer, enable the checkbox below and adjust the slider to your preference. Then open the software "
      "and you will see the changes. Repeat the process if you wish to make more adjustments";

DialogControl text(UINT id, const RECT& rect, const char* caption)
{
    return {id, ControlKind::Static, rect, QString::fromUtf8(caption), {}, {}};
}

} // namespace

// The value texts start as "0", which agrees with the sliders' first position when nothing is
// stored.
DialogTemplate EnhancesetupTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("enhancesetup");
    t.rect = RECT{0, 0, 424, 316};
    t.style = WS_POPUP | WS_CAPTION;
    t.controls = {text(IDC_DESCRIPTION, RECT{14, 12, 410, 100}, ""),
        {IDC_ENHANCE_ENABLE, ControlKind::Button, RECT{14, 106, 260, 128},
            QStringLiteral("Image Enhance Enable"), {}, {}, BS_AUTOCHECKBOX},
        text(kBrightnessLabel, RECT{14, 136, 200, 156}, "Brightness"),
        text(IDC_BRIGHTNESS_VALUE, RECT{330, 136, 410, 156}, "0"),
        text(kBrightnessLow, RECT{14, 162, 50, 182}, "-1.0"),
        text(kBrightnessHigh, RECT{376, 162, 410, 182}, "1.0"),
        text(kContrastLabel, RECT{14, 202, 200, 222}, "Contrast"),
        text(IDC_CONTRAST_VALUE, RECT{330, 202, 410, 222}, "0"),
        text(kContrastLow, RECT{14, 228, 50, 248}, "-1.0"),
        text(kContrastHigh, RECT{376, 228, 410, 248}, "1.0"),
        {IDOK, ControlKind::Button, RECT{222, 274, 312, 302}, QStringLiteral("OK"), {}, {}},
        {IDCANCEL, ControlKind::Button, RECT{320, 274, 410, 302}, QStringLiteral("Cancel"), {}, {}}};
    return t;
}

CEnhancesetupDlg::CEnhancesetupDlg(const std::filesystem::path& installFolder)
    : CDialog(EnhancesetupTemplate())
    , m_settings(installFolder)
{
}

void CEnhancesetupDlg::DoDataExchange()
{
    DDX_Control(IDC_ENHANCE_ENABLE, m_checkEnable);
}

BOOL CEnhancesetupDlg::OnInitDialog()
{
    // Must come first: the lines below need the template's controls and the check box bound in
    // DoDataExchange.
    CDialog::OnInitDialog();
    GetDlgItem(IDC_DESCRIPTION)->SetWindowText(QString::fromUtf8(kDescription));
    for (auto [slider, rect, id] :
        {std::tuple{&m_sliderBrightness, kEnhanceBrightnessSliderRect, IDC_BRIGHTNESS_SLIDER},
            std::tuple{&m_sliderContrast, kEnhanceContrastSliderRect, IDC_CONTRAST_SLIDER}}) {
        slider->Create(WS_VISIBLE, rect, this, id);
        slider->SetRange(kEnhanceSliderMin, kEnhanceSliderMax);
        slider->SetTicFreq(1);
        // At the value 0 its label shows until a stored value moves it.
        slider->SetPos(EnhanceSliderPosition(0));
    }
    AddCommandHandler(IDC_ENHANCE_ENABLE, [this] { OnEnableClicked(); });
    LoadEnhanceSettings();
    return TRUE;
}

void CEnhancesetupDlg::LoadEnhanceSettings()
{
    // Without a settings file the box is clear, the sliders are disabled, and both keep the value
    // 0 given at creation.
    if (!m_settings.Exists()) {
        m_checkEnable.SetCheck(BST_UNCHECKED);
        EnableSliders(false);
        return;
    }
    const StoredEnhance stored = m_settings.Load();
    m_checkEnable.SetCheck(stored.enabled ? BST_CHECKED : BST_UNCHECKED);
    // Only the off case needs a call, as the sliders are created enabled.
    if (!stored.enabled)
        EnableSliders(false);
    // The stored text is turned into a number and then into a slider position, while the label
    // shows the text itself. This is done even when enhancement is off, so that a later OK does
    // not replace the stored values with 0.
    m_sliderBrightness.SetPos(EnhanceSliderPosition(StoredEnhanceValue(stored.brightness)));
    GetDlgItem(IDC_BRIGHTNESS_VALUE)->SetWindowText(stored.brightness);
    m_sliderContrast.SetPos(EnhanceSliderPosition(StoredEnhanceValue(stored.contrast)));
    GetDlgItem(IDC_CONTRAST_VALUE)->SetWindowText(stored.contrast);
}

void CEnhancesetupDlg::SaveEnhanceSettings()
{
    // Passes slider positions, not values from -1.0 to 1.0, and does so whether or not the box is
    // checked.
    m_settings.Save(
        m_checkEnable.GetCheck() == BST_CHECKED, m_sliderBrightness.GetPos(), m_sliderContrast.GetPos());
}

void CEnhancesetupDlg::OnOK()
{
    // Saved before the base class ends the dialog, while the controls can still be read.
    SaveEnhanceSettings();
    CDialog::OnOK();
}

void CEnhancesetupDlg::OnEnableClicked()
{
    EnableSliders(m_checkEnable.GetCheck() == BST_CHECKED);
}

void CEnhancesetupDlg::EnableSliders(bool enable)
{
    m_sliderBrightness.EnableWindow(enable);
    m_sliderContrast.EnableWindow(enable);
}

LRESULT CEnhancesetupDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A slider reports to its parent by WM_HSCROLL, with its window handle in lParam. TB_ENDTRACK
    // only marks the end of a movement whose positions were already reported, so it goes to the
    // base class.
    if (message == WM_HSCROLL && LOWORD(DWORD(wParam)) != TB_ENDTRACK) {
        const HWND from = HWND(lParam);
        if (from == m_sliderBrightness.GetSafeHwnd())
            GetDlgItem(IDC_BRIGHTNESS_VALUE)->SetWindowText(EnhanceValueText(m_sliderBrightness.GetPos()));
        else if (from == m_sliderContrast.GetSafeHwnd())
            GetDlgItem(IDC_CONTRAST_VALUE)->SetWindowText(EnhanceValueText(m_sliderContrast.GetPos()));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
