// The camera's start, the frame callback's way into the live image, and what the frame path
// asks of the program.
#include "whiteboard/camera/control/CameraController.h"

#include "camera/sdk/ZynDocCamController.h"
#include "platform/base/TextCodec.h"
#include "platform/settings/Profile.h"
#include "whiteboard/camera/control/CameraBoard.h"
#include "whiteboard/camera/control/CameraRecording.h"
#include "whiteboard/camera/control/CameraRemote.h"
#include "whiteboard/camera/control/CameraSharing.h"
#include "whiteboard/camera/control/ConnectingNotice.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/live/LiveImageHost.h"
#include "whiteboard/camera/panels/CDoccamCommonControlPanel.h"
#include "whiteboard/camera/panels/CDoccamPanel.h"
#include "whiteboard/camera/panels/CDoccamSnapshotPanel.h"
#include "whiteboard/camera/panels/CDoccamStatusPanel.h"
#include "whiteboard/camera/panels/CSettingDialog.h"
#include "whiteboard/camera/panels/CameraPanelsHost.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/RecorderShared.h"
#include "whiteboard/shell/common/NumberString.h"

#include <charconv>

namespace {

// The controller calls back without a context: the one controller whose camera runs is the
// process's frame owner, from its start until it goes.
std::atomic<CameraController*> frameOwner{nullptr};

constexpr const char16_t* kImageEnhance = u"ImageEnhance";
// Counted in characters with the closing null, so a longer value is cut at 511.
constexpr DWORD kValueCapacity = 512;

std::u16string enhanceSetting(const char16_t* key, const std::u16string& file)
{
    char16_t buffer[kValueCapacity];
    GetPrivateProfileStringW(kImageEnhance, key, u"", buffer, kValueCapacity, file.c_str());
    return buffer;
}

// As _wtof reads a number: leading blanks, then as much of a decimal number as there is;
// 0 without one. The program's locale never changes the decimal point.
float leadingFloat(const std::u16string& text)
{
    std::string bytes = utf16ToUtf8(text);
    size_t start = bytes.find_first_not_of(" \t");
    if (start == std::string::npos)
        return 0;
    // std::from_chars does not accept a leading plus, which _wtof does, so it is stepped over: "
    // +1.5x" gives 1.5.
    if (bytes[start] == '+')
        ++start;
    // std::from_chars leaves this untouched when it finds no number or one out of range, so the
    // result is then 0.
    double value = 0;
    std::from_chars(bytes.data() + start, bytes.data() + bytes.size(), value);
    return float(value);
}

} // namespace

// A started camera is usable unless another computer's camera is watched; the camera
// recorder takes its frames; the sharing panel sends them while it shares.
class CameraController::FrameSide : public LiveImageHost {
public:
    explicit FrameSide(CameraController& camera)
        : camera_(camera)
    {
    }
    bool CameraUsable() override { return camera_.m_bCameraStarted != 0 && !ViewsSharedCamera(); }
    bool ServesCamera() override { return SharesCamera(); }
    bool ViewsSharedCamera() override
    {
        // The panel exists only between CreateSharing and DestroySharing; without it the answer is
        // no.
        CameraSharing* sharing = camera_.Sharing();
        return sharing && sharing->ViewsSharedCamera();
    }
    bool SharesCamera() override
    {
        CameraSharing* sharing = camera_.Sharing();
        return sharing && sharing->SharesCamera();
    }
    LiveImageSender* PictureSender() override
    {
        CameraSharing* sharing = camera_.Sharing();
        return sharing ? sharing->PictureSender() : nullptr;
    }
    bool SnapshotButtonDisabled() override { return camera_.HighQualityStillAwaited(); }
    void EnableSnapshotButton() override { camera_.m_bHighQualityAllowed = true; }
    void SetRotateButtonFlag(bool held) override { camera_.m_bRotateButtonHeld = held ? 1 : 0; }
    // Fills all three intervals with 33 ms, about 30 frames a second.
    void FramesFlowing() override { camera_.SetFrameIntervals(33); }
    void ReadImageEnhanceSettings() override { camera_.ReadImageEnhanceSettings(); }
    bool CameraRecorderRecording() override
    {
        CVideoPanel* recorder = camera_.m_recording.CameraRecorder();
        return recorder && recorder->m_bRecording;
    }
    bool CameraRecorderWantsFrame() override
    {
        // While cameraNewFrame is still set the recorder is offered no further frame.
        return CameraRecorderRecording() && !camera_.m_links.recorder.cameraNewFrame;
    }
    void CopyToRecorder(CFrameBuffer& frame) override { camera_.m_links.recorder.DeliverCameraFrame(frame); }
    void WideFrameChanged() override
    {
        camera_.m_links.recorder.wideCamera = camera_.LiveImage().m_bWideFrame.load();
    }

private:
    CameraController& camera_;
};

CameraController::CameraController(Links links)
    : m_links(std::move(links))
    , m_board(m_links.board)
    , m_recording(m_links.recording)
    , m_pFrameSide(std::make_unique<FrameSide>(*this))
{
    // Made in the body because it needs m_pFrameSide, which the initialiser list has just built.
    // In that list m_board and m_recording are read from m_links, so m_links has to be declared
    // ahead of them.
    m_pLiveImage = std::make_unique<CameraFramePath>(
        CameraFramePath::Shared{*m_pFrameSide, m_links.startupComplete, m_links.closing, m_bCameraFrameBusy,
            m_links.cameraFrame, m_links.liveImage, m_links.recorder.recordFrameLock});
}

CameraController::~CameraController()
{
    ReleaseCamera();
}

// The order matters. Sharing goes first, as it works on this controller; focus runs end before the
// object they use; the frame callback and the live image let go of the controller before it is
// deleted. A second call, such as the destructor's, finds nothing left to release.
void CameraController::ReleaseCamera()
{
    DestroySharing();
    JoinAutoFocus();
    CameraController* self = this;
    // Only the present frame owner clears the entry and the status lock. If another controller has
    // started its camera since, both are that one's and stay.
    if (frameOwner.compare_exchange_strong(self, nullptr))
        ZynDocCamController::SetStatusLock(nullptr);
    if (m_pLiveImage)
        m_pLiveImage->SetController(nullptr);
    DropController();
    m_bCameraStarted = 0;
}

void CameraController::DropController()
{
    // Its end waits for the frame thread, whose callback takes the state lock: it goes outside.
    std::unique_ptr<ZynDocCamController> controller;
    {
        CriticalSectionGuard state(m_stateLock);
        // The move leaves the member null, so whoever takes the lock next sees no controller while
        // the old one is still ending.
        controller = std::move(m_pDocCamController);
    }
    controller.reset();
}

// Null until StartCamera has fully succeeded. A failed start can leave a controller in the member,
// and this keeps it from being handed out.
ZynDocCamController* CameraController::StartedController() const
{
    return m_bCameraStarted ? m_pDocCamController.get() : nullptr;
}

void CameraController::DeliverFrame(BYTE* data, int width, int height, int size)
{
    // Frames that arrive while no controller owns the camera are dropped.
    if (CameraController* owner = frameOwner.load())
        owner->OnCameraFrame(data, width, height, size);
}

void CameraController::OnCameraFrame(BYTE* data, int width, int height, int size)
{
    CriticalSectionGuard state(m_stateLock);
    // A frame handler takes the frames in place of the live image, and gets them only from a
    // started camera. Either way the state lock is held for the whole frame.
    if (!m_frameHandler) {
        m_pLiveImage->OnCameraFrame(data, width, height, size);
        return;
    }
    if (ZynDocCamController* camera = StartedController())
        m_frameHandler(*camera, data, width, height, size);
}

std::array<int, 3> CameraController::FrameIntervals()
{
    CriticalSectionGuard state(m_stateLock);
    return m_frameIntervals;
}

void CameraController::SetFrameIntervals(int ms)
{
    CriticalSectionGuard state(m_stateLock);
    m_frameIntervals.fill(ms);
}

void CameraController::AddFrameInterval(int ms)
{
    CriticalSectionGuard state(m_stateLock);
    // The newest interval stands first and the oldest drops out. Starting from 33, 33, 33, adding
    // 40 and then 50 gives 50, 40, 33; the shift has to run from the back or values would be
    // overwritten.
    m_frameIntervals[2] = m_frameIntervals[1];
    m_frameIntervals[1] = m_frameIntervals[0];
    m_frameIntervals[0] = ms;
}

void CameraController::CreateSharing(CWnd* owner, dnssd::Service& dnssd)
{
    auto sharing = std::make_unique<CameraSharing>(*this, dnssd, m_links.installFolder);
    // When Create fails the new object is dropped here, and neither the remote nor the panel is
    // set.
    if (!sharing->Create(owner))
        return;
    SetCameraRemote(&sharing->Remote());
    // The frame path reads the panel under the camera frame lock.
    CriticalSectionGuard lock(m_links.cameraFrame);
    m_pCameraSharing = std::move(sharing);
}

ConnectingNotice& CameraController::Connecting()
{
    if (!m_pConnectingNotice)
        m_pConnectingNotice = std::make_unique<ConnectingNotice>();
    return *m_pConnectingNotice;
}

void CameraController::DestroySharing()
{
    if (!m_pCameraSharing)
        return;
    // The remote belongs to the sharing object, so the pointer to it is cleared before that object
    // goes.
    SetCameraRemote(nullptr);
    // The frame path reads the panel under the camera frame lock.
    std::unique_ptr<CameraSharing> sharing;
    {
        CriticalSectionGuard lock(m_links.cameraFrame);
        sharing = std::move(m_pCameraSharing);
    }
    // Destroyed after the lock is released, so the frame path does not wait for the panel to
    // close.
    sharing.reset();
}

// Returns 1 once frames are running and 0 on failure. It replaces any earlier controller, so it
// also serves as a restart.
int CameraController::StartCamera()
{
    // The live image gives up the old controller and gets up to 2000 ms to finish its work. If it
    // is still busy the start ends here, before the old controller is deleted.
    m_pLiveImage->SetController(nullptr);
    if (!m_pLiveImage->WaitUntilIdle(2000))
        return 0;
    // Both calls can wait for threads that take the state lock, so they come before it is taken
    // below.
    JoinAutoFocus();
    DropController();
    CriticalSectionGuard state(m_stateLock);
    m_bCameraStarted = 0;
    frameOwner = this;
    // The command channel's frame thread writes the camera's status under the state lock too.
    ZynDocCamController::SetStatusLock(&m_stateLock);
    m_pDocCamController = std::make_unique<ZynDocCamController>();
    if (ZynDocCamController::GetDevices() == 0)
        return 0;
    ZynDocCamController& camera = *m_pDocCamController;
    camera.AttachDevice(0, 1);
    camera.GetAllConfig();
    // This tests the feature word asked for with 1, while kImageEnhanceFeature, the same number,
    // is tested in the word asked for with 0. Resolution 6 is tried first and 5 taken if the
    // camera refuses it.
    if (camera.GetDocCamModelFeature(1) & 0x20000) {
        if (!camera.SetResolution(ResolutionType(6)))
            camera.SetResolution(ResolutionType(5));
    } else {
        camera.SetResolution(ResolutionType(camera.m_isQuorUvc ? m_nChannelJpegResolution : 5));
    }
    if (camera.GetDocCamModelFeature(0) & 0x1000) {
        camera.GetSensorResolutionHori();
        camera.GetSensorResolutionVert();
        camera.GetBrightnessRange();
        camera.GetContrastRange();
        if (camera.m_modelFamily)
            m_bEnhanceCapable = 1;
    }
    // Set before capture starts, so the first frame finds its controller. OnCameraFrame also needs
    // the state lock held here, so a frame from the camera's thread waits until this method
    // returns.
    m_pLiveImage->SetController(&camera);
    if (m_pSnapshotPanel)
        camera.SetStillImageCallback(m_pSnapshotPanel->StillImageCallback());
    // The tests run left to right and stop at the first failure, so capture starts only with the
    // callback set and a model recognised.
    if (!camera.SetCallbackFunction(&CameraController::DeliverFrame) || !camera.GetDocCamModel()
        || !camera.StartCapture())
        return 0;
    camera.SetRotate(0);
    // Set last, so StartedController returns nothing until each step above has succeeded.
    m_bCameraStarted = 1;
    return 1;
}

void CameraController::ReadImageEnhanceSettings()
{
    CriticalSectionGuard state(m_stateLock);
    ZynDocCamController* camera = m_pDocCamController.get();
    if (!camera)
        return;
    const auto file = m_links.installFolder / "SystemSetting.ini";
    std::error_code error;
    // The error code keeps exists from throwing; a failed check counts as no file. Brightness and
    // contrast then become 0, and m_enhanceEnabled is left as it was.
    if (!std::filesystem::exists(file, error)) {
        camera->m_enhanceBrightness = 0.0f;
        camera->m_enhanceContrast = 0.0f;
        return;
    }
    const std::u16string name = file.u16string();
    camera->m_enhanceEnabled = ParseNumberString(enhanceSetting(u"image_enhance_enabled", name));
    // Anything but 1 ends the reading, and brightness and contrast keep the values they had.
    if (camera->m_enhanceEnabled != 1)
        return;
    camera->m_enhanceBrightness = leadingFloat(enhanceSetting(u"image_enhance_brightness", name));
    camera->m_enhanceContrast = leadingFloat(enhanceSetting(u"image_enhance_contrast", name));
}
