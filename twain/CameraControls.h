#pragma once
// The camera window's controls, without the window: what each of its commands does to the
// camera or to the TWAIN application, how the controls are shown, enabled and ranged by the
// camera model's features when the window opens, and how, once a second, they follow the
// camera's state. The window (a CameraControlsView) only shows what this class says.
//
// Runs on the application's thread. The status reads hold the panel's frame lock, so they
// never overlap a frame swap on the camera's thread.

#include "camera/sdk/ZynDocCamController.h"
#include "platform/base/WinTypes.h"

#include <QString>
#include <functional>
#include <mutex>

class CDocCamPanel;
class CTarvexApp;

// The window's command ids, which are also its controls' ids.
enum CameraControlId : WORD {
    kCmdAutoFocus = 59680,
    kCmdZoomIn = 59681,
    kCmdZoomOut = 59682,
    kCmdZoomReset = 59683,
    kCmdFreeze = 59684,
    kCmdRotate = 59685,
    kCmdMirror = 59686,
    kCmdColorMode = 59687,
    kCmdAutoExposure = 59688,
    kCmdAutoWhiteBalance = 59689,
    kCmdBrightness = 59690,
    kCmdZoomIndicator = 59691,
    kCmdCapture = 59904,
    kCmdClose = 59905,
    kCmdAbout = 59906,
    kCmdFullScreen = 59907,
    kCmdTitleClose = 59908,
    kCmdHighQuality = 59909,
};

// The on-screen messages the window shows for a number of its timer's ticks.
enum OsdMessage : int {
    kOsdNone = 0,
    kOsdBrightness = 1,
    kOsdFrozen = 3,
    kOsdZoom = 5,
    kOsdRotation = 6,
    kOsdButtonNoEffect = 7
};

class CameraControlsView {
public:
    virtual bool IsEnabled(WORD id) = 0;
    virtual void Enable(WORD id, bool enabled) = 0;
    virtual void Show(WORD id, bool shown) = 0;
    virtual int CheckState(WORD id) = 0;
    virtual void SetCheck(WORD id, int state) = 0;
    virtual void SetRange(WORD id, int minimum, int maximum) = 0;
    virtual int Position(WORD id) = 0;
    virtual void SetPosition(WORD id, int position) = 0;
    virtual void SetSeparator(WORD id, int value) = 0;
    // The control's balloon tip and the shared tip both take the text.
    virtual void SetTip(WORD id, const QString& text) = 0;
    // The column of controls beside the video, redrawn.
    virtual void InvalidateControls() = 0;
    // A repaint of the window, so that an on-screen message is drawn again.
    virtual void InvalidateVideo() = 0;
    virtual int Osd() = 0;
    virtual void ShowOsd(int message, int ticks) = 0;
    virtual bool IsMinimized() = 0;
    virtual void Maximize() = 0;
    virtual void ShowAbout() = 0;
    // Runs then once, after the given time, on the application's thread.
    virtual void After(int milliseconds, std::function<void()> then) = 0;

protected:
    ~CameraControlsView() = default;
};

class CameraControls {
public:
    CameraControls(CameraControlsView& view, CDocCamPanel& panel, CTarvexApp& app);

    // 1 when the command was handled.
    int OnButtonEvent(UINT id, ZynDocCamController* controller);
    void OnInitialUpdate(ZynDocCamController* controller);
    void OnUpdate(ZynDocCamController* controller);
    void OnUpdate2(ZynDocCamController* controller);
    void ConfigUpdate(ZynDocCamController* controller);
    // The window's 200 ms timer: 1 while less than a second passed since the last refresh.
    // It never activates the window (the window is activated once, when it is shown).
    int OnIdle(ZynDocCamController* controller, DWORD now);

private:
    static constexpr int kOsdTicks = 20;

    void Zoom(ZynDocCamController& c, int in);
    void Freeze(ZynDocCamController& c);
    void Rotate(ZynDocCamController& c);
    void Mirror(ZynDocCamController& c);
    void ColorMode(ZynDocCamController& c);
    void AutoExposure(ZynDocCamController& c);
    void AutoWhiteBalance(ZynDocCamController& c);
    void HighQuality(ZynDocCamController& c);
    void EnableIf(WORD id, bool enabled);
    void CheckIf(WORD id, int state);
    void ColorTip(int state);
    void GateByFeatures(DWORD features);

    CameraControlsView& m_view;
    CDocCamPanel& m_panel;
    CTarvexApp& m_app;
    int m_mode = 0; // the colour mode last set on a still-pin camera
    int m_nHRotate = 0; // the rotation last seen
};
