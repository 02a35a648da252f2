#pragma once
// The viewer's camera button panel: fourteen buttons that zoom, change brightness, focus,
// step the effect, freeze, rotate and switch the far, near, wide-angle, image-enhance and
// auto-image modes, on the local camera or, while another viewer's camera is shown, as that
// camera's one-character command. After each press the state indicator shows for three seconds
// at the live view's bottom-right corner what the press changed.

#include "platform/base/WinTypes.h"
#include "viewer/IndicatorText.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <array>
#include <filesystem>

class CameraController;

namespace viewer {

class CDoccamIndicatorDialog;

// What the panel reads of the rest of the viewer.
class CameraButtonsHost {
public:
    virtual ~CameraButtonsHost() = default;
    virtual CameraController& Camera() = 0;
    // The local camera runs and is attached.
    virtual bool LocalCameraRunning() = 0;
    // Another viewer's camera pictures are shown; its last status record.
    virtual bool RemoteCameraShown() = 0;
    virtual LxTelmir::DocCamStatusRecord RemoteStatus() = 0;
    // This viewer shares its camera; the recorder has an AVI file open.
    virtual bool SharesCamera() = 0;
    virtual bool RecordingToFile() = 0;
    // The live view's window on the screen.
    virtual RECT LiveViewRect() = 0;
    // Image enhancement changed: the frame path starts afresh; on an enhance-capable camera the
    // recorder's half frame rate follows it.
    virtual void ImageEnhanceChanged(bool on, bool enhanceCapable) = 0;
};

class CDoccamControlPanel : public CLxBaseDialog {
public:
    enum : UINT {
        IDD = 143,
        IDC_ZOOM_IN = 140,
        IDC_ZOOM_OUT = 1018,
        IDC_ZOOM_RESET = 1019,
        IDC_BRIGHTNESS_UP = 1020,
        IDC_BRIGHTNESS_DOWN = 1021,
        IDC_AUTO_FOCUS = 1022,
        IDC_EFFECT = 1023,
        IDC_FREEZE = 1024,
        IDC_ROTATE = 1025,
        IDC_INFINITE = 1026,
        IDC_MACRO = 1027,
        IDC_WIDE_ANGLE = 1028,
        IDC_IMAGE_ENHANCE = 1029,
        IDC_AUTO_IMAGE = 1030,
    };
    static constexpr int kButtons = 14;
    // Posted by the frame path's thread: show the indicator with the item in wParam.
    static constexpr UINT kShowIndicator = WM_USER + 143;

    CDoccamControlPanel(
        std::filesystem::path skinFolder, CameraButtonsHost& host, CDoccamIndicatorDialog& indicator);

    bool CreatePanel(CWnd* owner);
    BOOL OnInitDialog() override;
    void ApplyLanguage();

    void OnZoomIn();
    void OnZoomOut();
    void OnZoomReset();
    void OnBrightnessUp();
    void OnBrightnessDown();
    void OnAutoFocus();
    void OnEffect();
    void OnFreeze();
    void OnRotate();
    void OnInfinite();
    void OnMacro();
    void OnWideAngle();
    void OnImageEnhance();
    void OnAutoImage();

    // Shows the indicator with the current item for three seconds.
    void ShowStateIndicator();
    void SetCameraButtonsEnabled(int enable);
    // The buttons' enabled and pressed looks from the camera.
    void UpdateFromCamera();
    // What the indicator's items read now: the remote camera's record while its pictures are
    // shown, else the local camera.
    IndicatorValues CurrentValues();

    CHoverPNGButton& Button(UINT id);
    // The effect button's pictures for that effect (0 colour, 1 black and white, 2 negative).
    void SetEffectPictures(int effect);
    std::array<CHoverPNGButton, kButtons> m_buttons;
    int m_nIndicatorItem = 0;

protected:
    void DoDataExchange() override;
    LRESULT OnNcHitTest(POINT screenPoint) override;

private:
    void Show(int item);
    // The code to the remote camera when routing sends it there, else the local operation;
    // then the indicator with the item (none below 0).
    void Route(BYTE code, void (CameraController::*local)(), int item);
    void SetSelected(UINT id, bool selected);
    void Enable(UINT id, bool enable);

    std::filesystem::path m_skinFolder;
    CameraButtonsHost& m_host;
    CDoccamIndicatorDialog& m_indicator;
};

} // namespace viewer
