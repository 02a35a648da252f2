#pragma once
// The dialog "enhancesetup": a check box that turns the default picture enhancement on, and a
// brightness and a contrast slider of -1.0 to 1.0 with the current value beside each. OK writes
// them to the install folder's SystemSetting.ini when that file exists; Cancel writes nothing.

#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CSliderCtrl.h"
#include "utilities/enhancesetup/EnhanceSettings.h"

inline constexpr UINT IDD_ENHANCESETUP_DIALOG = 102;
inline constexpr UINT IDC_ENHANCE_ENABLE = 1000;
inline constexpr UINT IDC_BRIGHTNESS_SLIDER = 1002;
inline constexpr UINT IDC_CONTRAST_SLIDER = 1003;
inline constexpr UINT IDC_BRIGHTNESS_VALUE = 1004;
inline constexpr UINT IDC_CONTRAST_VALUE = 1005;
inline constexpr UINT IDC_DESCRIPTION = 1006;

// The dialog's controls; the sliders are made by the dialog itself, at these places.
DialogTemplate EnhancesetupTemplate();
inline constexpr RECT kEnhanceBrightnessSliderRect{52, 158, 372, 186};
inline constexpr RECT kEnhanceContrastSliderRect{52, 224, 372, 252};

class CEnhancesetupDlg : public CDialog {
public:
    explicit CEnhancesetupDlg(const std::filesystem::path& installFolder);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CButton m_checkEnable;
    CSliderCtrl m_sliderBrightness;
    CSliderCtrl m_sliderContrast;

protected:
    void DoDataExchange() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LoadEnhanceSettings();
    void SaveEnhanceSettings();
    void OnEnableClicked();
    void EnableSliders(bool enable);

    EnhanceSettingsFile m_settings;
};
