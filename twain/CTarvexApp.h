#pragma once
// The data source's application object: the identity defaults it gives the source when the
// module loads, and where enabling and disabling land: the camera connection (the first camera
// captures into the main panel, further cameras are bound idle) and its release.

#include "camera/sdk/ZynDocCamController.h"
#include "platform/base/WinTypes.h"
#include "platform/twain/Twain.h"
#include "twain/CDocCamPanel.h"

#include <atomic>
#include <memory>
#include <vector>

class CTarvexApp {
public:
    CTarvexApp();
    ~CTarvexApp();
    CTarvexApp(const CTarvexApp&) = delete;
    CTarvexApp& operator=(const CTarvexApp&) = delete;

    // Opens the camera into the main panel, and with showWindow its window.
    BOOL InitInstance2(TW_HANDLE hParent, TW_BOOL showWindow);
    BOOL ConnectDocCamDevices();
    int ExitInstance2();

    // Made by the first InitInstance2 and kept for the module's life: enabling again reuses it.
    CDocCamPanel* MainPanel() { return m_pMainWnd.get(); }
    CDocCamPanel& EnsureMainPanel();

    // Read by the camera thread too.
    std::atomic<ZynDocCamController*> m_pController{nullptr};
    std::vector<std::unique_ptr<ZynDocCamController>> m_controllers;
    // Shared with the camera thread.
    std::atomic<BYTE> m_bStillHeld{0};
    // Set by the live-frame path when the still it announced could not be decoded: the
    // transfer that follows fails, and clears it.
    std::atomic<BYTE> m_bStillFailed{0};
    std::atomic<int> m_rotation{0};
    std::atomic<int> m_mirror{0};
    // The tick count of the last once-a-second refresh of the camera window's controls.
    DWORD m_lastIdleTick = 0;
    static std::atomic<int> bIncrementalUpdateEnabled;

private:
    void DeleteControllers();

    std::unique_ptr<CDocCamPanel> m_pMainWnd;
};

extern CTarvexApp theApp;

// The source's identity as the module loads: the application opening it gets its own Id.
TW_IDENTITY BuiltInIdentity();

// The frame callback the first camera is given (DocCamCallback.cpp).
void DocCamCallback(BYTE* data, int width, int height, int length);
