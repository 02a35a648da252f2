#include "twain/CTarvexApp.h"

#include "twain/CMessageDialog.h"
#include "twain/SourceStrings.h"
#include "twain/TwainSource.h"

#include <QApplication>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

CTarvexApp theApp;
std::atomic<int> CTarvexApp::bIncrementalUpdateEnabled{0};

namespace {

constexpr DWORD kHighCaptureResolution = 0x20000;
constexpr DWORD kSensorReadable = 0x1000;

void copyText(char (&to)[34], const char* text)
{
    std::strncpy(to, text, sizeof to - 1);
    to[sizeof to - 1] = 0;
}

void warn(const char16_t* key)
{
    msgDlg.Close();
    zynMessageBox(nullptr, u"Messages", key, nullptr, 0);
}

} // namespace

TW_IDENTITY BuiltInIdentity()
{
    TW_IDENTITY identity{};
    identity.Id = 0;
    identity.Version.MajorNum = 1;
    identity.Version.MinorNum = 0;
    identity.Version.Language = 42;
    identity.Version.Country = 886;
    copyText(identity.Version.Info, "Version 2.000 03/22/2007");
    identity.ProtocolMajor = 1;
    identity.ProtocolMinor = 6;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    copyText(identity.Manufacturer, "QuorMedia");
    copyText(identity.ProductFamily, "QuorMedia Imaging Software Team");
    copyText(identity.ProductName, "QuorPlus DocCam TWAIN");
    return identity;
}

CTarvexApp::CTarvexApp()
{
    dsIdentity = BuiltInIdentity();
    appIdentity.Id = 0;
}

CTarvexApp::~CTarvexApp()
{
    DeleteControllers();
}

BOOL CTarvexApp::InitInstance2(TW_HANDLE hParent, TW_BOOL showWindow)
{
    zynPickStringFile(m_iniFileTable, 80);
    msgDlg.Show(u"CMessageDialog", u"msgWait", u"CMessageDialog", u"msgDlgTitle");
    // The source's own files (string files, skin pictures) lie in its folder QuorPlus.
    std::error_code error;
    if (!std::filesystem::is_directory(SourceResourceFolder(), error)) {
        warn(u"warnNoResFile");
        return FALSE;
    }
    // One panel serves every enabling: its frames count afresh, and a still the application
    // never took does not hold the new live picture.
    EnsureMainPanel().m_framesShown = 0;
    m_bStillHeld = 0;
    m_bStillFailed = 0;
    if (!ConnectDocCamDevices())
        return FALSE;
    if (showWindow) {
        // The window needs the application's user interface on this thread.
        const bool withInterface = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
        if (!withInterface)
            std::fprintf(stderr, "scansource: the camera window needs the application's user interface\n");
        if (!withInterface || !m_pMainWnd->CreateCameraWindow(HWND(reinterpret_cast<uintptr_t>(hParent)))) {
            msgDlg.Close();
            DeleteControllers();
            return FALSE;
        }
        m_pMainWnd->ShowCameraWindow(m_pController);
    }
    msgDlg.Close();
    return TRUE;
}

BOOL CTarvexApp::ConnectDocCamDevices()
{
    DeleteControllers();
    auto controller = std::make_unique<ZynDocCamController>();
    if (ZynDocCamController::m_devices == 0) {
        warn(u"warnNoDevice");
        return FALSE;
    }
    controller->AttachDevice(0, TRUE);
    controller->GetAllConfig();
    int set;
    if (controller->GetDocCamModelFeature(1) & kHighCaptureResolution) {
        set = controller->SetResolution(Res1280);
        if (!set)
            set = controller->SetResolution(Res1024);
    } else {
        set = controller->SetResolution(Res1024);
    }
    if (!set)
        warn(u"warnInvalidVideoFormat");
    if (controller->GetDocCamModelFeature(0) & kSensorReadable) {
        controller->GetSensorResolutionHori();
        controller->GetSensorResolutionVert();
        controller->GetBrightnessRange();
    }
    if (!controller->SetCallbackFunction(DocCamCallback)) {
        warn(u"warnNoVideoCallback");
        return FALSE;
    }
    // The SDK hands a camera's stills to this callback, outside the live frames, for the
    // maker's UVC cameras.
    if (controller->m_isQuorUvc)
        controller->SetStillImageCallback(&m_pMainWnd->m_grabCallback);
    if (!controller->StartCapture()) {
        warn(u"warnNoVideoCapture");
        return FALSE;
    }
    controller->SetRotate(0);
    m_pController = controller.get();
    m_controllers.push_back(std::move(controller));
    for (int index = 1; index < ZynDocCamController::m_devices; ++index) {
        auto idle = std::make_unique<ZynDocCamController>();
        idle->AttachDevice(index, FALSE);
        m_controllers.push_back(std::move(idle));
    }
    return TRUE;
}

CDocCamPanel& CTarvexApp::EnsureMainPanel()
{
    if (!m_pMainWnd)
        m_pMainWnd = std::make_unique<CDocCamPanel>();
    return *m_pMainWnd;
}

int CTarvexApp::ExitInstance2()
{
    // The window goes first: it stops the camera and waits for the frame callback.
    if (m_pMainWnd)
        m_pMainWnd->DestroyWindow();
    DeleteControllers();
    return 0;
}

void CTarvexApp::DeleteControllers()
{
    // Each controller stops its capture as it goes; no frame callback starts after that.
    m_controllers.clear();
    m_pController = nullptr;
}
