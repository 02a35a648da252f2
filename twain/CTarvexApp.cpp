#include "twain/CTarvexApp.h"

#include "twain/TwainSource.h"

#include <cstdio>
#include <cstring>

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

// The string files and their message boxes come with the source's own texts; until then the
// key of each message goes to standard error.
void zynMessageBox(const char* key)
{
    std::fprintf(stderr, "scansource: %s (the source's message boxes are not built yet)\n", key);
}

} // namespace

CTarvexApp::CTarvexApp()
{
    dsIdentity = {};
    dsIdentity.Id = 0;
    dsIdentity.Version.MajorNum = 1;
    dsIdentity.Version.MinorNum = 0;
    dsIdentity.Version.Language = 42;
    dsIdentity.Version.Country = 886;
    copyText(dsIdentity.Version.Info, "Version 2.000 03/22/2007");
    dsIdentity.ProtocolMajor = 1;
    dsIdentity.ProtocolMinor = 6;
    dsIdentity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    copyText(dsIdentity.Manufacturer, "QuorMedia");
    copyText(dsIdentity.ProductFamily, "QuorMedia Imaging Software Team");
    copyText(dsIdentity.ProductName, "QuorPlus DocCam TWAIN");
    appIdentity.Id = 0;
}

CTarvexApp::~CTarvexApp()
{
    DeleteControllers();
}

BOOL CTarvexApp::InitInstance2(TW_HANDLE, TW_BOOL showWindow)
{
    if (!m_pMainWnd)
        m_pMainWnd = std::make_unique<CDocCamPanel>();
    if (!ConnectDocCamDevices())
        return FALSE;
    if (showWindow)
        std::fprintf(stderr, "scansource: the camera window is not built yet\n");
    return TRUE;
}

BOOL CTarvexApp::ConnectDocCamDevices()
{
    DeleteControllers();
    auto controller = std::make_unique<ZynDocCamController>();
    if (ZynDocCamController::m_devices == 0) {
        zynMessageBox("warnNoDevice");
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
        zynMessageBox("warnInvalidVideoFormat");
    if (controller->GetDocCamModelFeature(0) & kSensorReadable) {
        controller->GetSensorResolutionHori();
        controller->GetSensorResolutionVert();
        controller->GetBrightnessRange();
    }
    if (!controller->SetCallbackFunction(DocCamCallback)) {
        zynMessageBox("warnNoVideoCallback");
        return FALSE;
    }
    if (!controller->StartCapture()) {
        zynMessageBox("warnNoVideoCapture");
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

int CTarvexApp::ExitInstance2()
{
    DeleteControllers();
    return 0;
}

void CTarvexApp::DeleteControllers()
{
    // Each controller stops its capture as it goes; no frame callback starts after that.
    m_controllers.clear();
    m_pController = nullptr;
}
