// The camera's start. What a frame does on the way to the page is the live image's code.
#include "camera/sdk/ZynDocCamController.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"

namespace {

// The controller calls back without a context, so the application it serves is kept here.
std::atomic<CQuorNoteApp*> cameraOwner{nullptr};

void onCameraFrame(BYTE*, int, int, int)
{
    CQuorNoteApp* app = cameraOwner.load();
    if (!app || !app->m_bStartupComplete || app->m_bClosing)
        return;
    app->m_bCameraFrameBusy = 1;
    app->m_bCameraFrameBusy = 0;
}

} // namespace

void ForgetCameraOwner(CQuorNoteApp* app)
{
    cameraOwner.compare_exchange_strong(app, nullptr);
}

int CQuorNoteApp::StartCamera()
{
    m_pDocCamController.reset();
    m_bCameraStarted = 0;
    cameraOwner = this;
    m_pDocCamController = std::make_unique<ZynDocCamController>();
    if (ZynDocCamController::GetDevices() == 0)
        return 0;
    ZynDocCamController& camera = *m_pDocCamController;
    camera.AttachDevice(0, 1);
    camera.GetAllConfig();
    if (!camera.SetCallbackFunction(&onCameraFrame) || !camera.GetDocCamModel() || !camera.StartCapture())
        return 0;
    camera.SetRotate(0);
    m_bCameraStarted = 1;
    return 1;
}
