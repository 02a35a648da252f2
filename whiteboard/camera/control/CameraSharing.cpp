/*
 * Connects the network panel with the camera controller in both directions. When this computer's
 * camera is shared, it answers the panel's requests for readings, JPEG frames, stills and camera
 * operations. When another computer's camera is watched, its pictures go into the live image, to
 * the image's observers, into a running recording and into the frame-interval history. Locks are
 * taken in one order: state, then document (the camera frame lock), then live image. The panel
 * pointer changes only under the first two, and PanelRemote treats a missing panel as the local
 * camera being chosen.
 */
#include "whiteboard/camera/control/CameraSharing.h"

#include "camera/sdk/ZynDocCamController.h"
#include "platform/base/TickCount.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/camera/control/CameraBoard.h"
#include "whiteboard/camera/control/CameraCommandTable.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/CameraRecording.h"
#include "whiteboard/camera/control/ConnectingNotice.h"
#include "whiteboard/camera/frames/LiveFrames.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/panels/CDoccamSnapshotPanel.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/RecorderShared.h"

#include <algorithm>
#include <cstring>

CameraSharing::CameraSharing(
    CameraController& camera, dnssd::Service& dnssd, std::filesystem::path installFolder)
    : m_camera(camera)
    , m_dnssd(dnssd)
    , m_installFolder(std::move(installFolder))
{
}

CameraSharing::~CameraSharing()
{
    Destroy();
}

// Makes the panel once; a later call returns true and ignores its owner. The window is made on a
// local pointer first, so a failure leaves m_panel null and Create can be tried again.
bool CameraSharing::Create(CWnd* owner)
{
    if (m_panel)
        return true;
    auto panel = std::make_unique<CNetWorkPanel>(m_installFolder, *this, m_dnssd);
    if (!panel->CreatePanel(owner))
        return false;
    // The frame thread looks for the panel under these locks.
    CriticalSectionGuard state(m_camera.m_stateLock);
    CriticalSectionGuard document(DocumentLock());
    m_panel = std::move(panel);
    return true;
}

// A visible panel is only raised and keeps the place the user gave it. A hidden one is centred:
// 800 x 600 on a 1920 x 1080 screen goes to (560, 240).
void CameraSharing::Open()
{
    if (!m_panel)
        return;
    if (m_panel->IsWindowVisible()) {
        m_panel->BringWindowToTop();
        return;
    }
    const SIZE screen = GetScreenSize();
    const RECT place = m_panel->GetWindowRect();
    const int width = place.right - place.left, height = place.bottom - place.top;
    m_panel->MoveWindow((screen.cx - width) / 2, (screen.cy - height) / 2, width, height);
    m_panel->ShowWindow(SW_SHOW);
}

// Ends sharing and watching while the panel is still reachable, then detaches it under the locks
// and destroys it without them. A second call finds no panel and returns, so the destructor may
// follow an explicit Destroy.
void CameraSharing::Destroy()
{
    if (!m_panel)
        return;
    if (m_panel->IsSharing())
        m_panel->OnStartStopSharing();
    m_panel->StopClient();
    m_panel->DestroyWindow();
    std::unique_ptr<CNetWorkPanel> gone;
    {
        // A frame being sent finishes first; the panel's end waits for its threads outside.
        CriticalSectionGuard state(m_camera.m_stateLock);
        CriticalSectionGuard document(DocumentLock());
        gone = std::move(m_panel);
    }
    // Destroying the panel while holding the locks could hang: one of its threads may be waiting
    // for a lock that this thread would keep until that thread ended.
    gone.reset();
    m_pClient = nullptr;
    m_bSharing = false;
}

// Returns the panel itself as the sender, or null when it has none. The document lock is released
// on return, so the caller must go on holding the state lock while it uses the pointer: Destroy
// needs that lock to take the panel away.
LiveImageSender* CameraSharing::PictureSender()
{
    // The panel makes and drops its sender under the document lock; the frame thread asks
    // under the state lock, which comes before it.
    CriticalSectionGuard document(DocumentLock());
    CNetWorkPanel* panel = m_panel.get();
    return panel && panel->Sender() ? panel : nullptr;
}

bool CameraSharing::ViewsSharedCamera() const
{
    return m_pClient.load() != nullptr;
}

CriticalSection& CameraSharing::DocumentLock()
{
    return m_camera.m_links.cameraFrame;
}

bool CameraSharing::LocalCameraPresent()
{
    return m_camera.m_bCameraStarted != 0;
}

// Copies the camera's state in one go under the state lock, so the values belong together. Without
// a started camera it returns false and leaves the reading untouched.
bool CameraSharing::ReadCamera(CameraReading& reading)
{
    CriticalSectionGuard state(m_camera.m_stateLock);
    ZynDocCamController* camera = m_camera.StartedController();
    if (!camera)
        return false;
    // The mask drops the top bit of the model byte, so 0x85 is reported as 0x05.
    reading.modelCode = camera->m_model & 0x7F;
    reading.features = camera->GetDocCamModelFeature(0);
    reading.zoomMax = camera->GetZoomMax();
    reading.brightnessMax = camera->m_brightnessMax;
    reading.contrastMin = camera->m_contrastMin;
    reading.contrastMax = camera->m_contrastMax;
    reading.brightness = float(camera->m_brightness);
    reading.contrast = float(camera->m_contrast);
    reading.zoomSize = camera->m_zoomSize;
    reading.digitalZoomSize = camera->GetZoomDigitalSize(0);
    reading.rotation = camera->m_rotate;
    // The status bytes the record copies: external source, mirror, state bit 17.3, power.
    reading.status13 = camera->m_intExt;
    reading.status25 = camera->m_mirror;
    reading.status29 = camera->m_flagB;
    reading.status129 = camera->m_power;
    reading.frozen = camera->m_freeze;
    reading.colorEffect = camera->m_effect;
    // Mode 0 is the automatic one: 0 gives 1, and every other mode gives 0.
    reading.whiteBalanceAuto = camera->m_wbMode == 0 ? 1 : 0;
    reading.exposureMode = camera->m_exposureMode;
    reading.adaptMotion = camera->m_adaptMotion;
    reading.autoImage = camera->m_flagC != 0;
    reading.wideAngle = camera->m_flagE != 0;
    return true;
}

// Encodes the last frame into at most limit bytes. With no frame the vector is left as it was;
// after a failed encoding it is emptied.
bool CameraSharing::EncodeCurrentFrame(int quality, size_t limit, std::vector<BYTE>& jpeg)
{
    CFrameBuffer* frame = m_camera.LiveImage().LastFrame();
    if (!frame || !frame->GetBits())
        return false;
    jpeg.resize(limit);
    // Passed in as the room available and read back as the bytes written. With a limit of 200000
    // and 48000 bytes written, the vector is cut to 48000 below. The cap keeps a very large limit
    // from overflowing the int.
    int size = int(std::min<size_t>(limit, size_t(INT32_MAX)));
    if (!EncodeFrameBufferToJpeg(*frame, size, jpeg.data(), quality) || size <= 0) {
        jpeg.clear();
        return false;
    }
    jpeg.resize(size_t(size));
    return true;
}

// Brightness and one-shot white balance go straight to the camera under the state lock. The rest
// run through the command table, whose handlers receive only the controller, so the argument
// matters for SetBrightness alone. An operation without a handler is ignored.
void CameraSharing::RunCameraOperation(CameraOperation operation, BYTE argument)
{
    if (operation == CameraOperation::SetBrightness || operation == CameraOperation::OneShotWhiteBalance) {
        CriticalSectionGuard state(m_camera.m_stateLock);
        if (ZynDocCamController* camera = m_camera.Controller())
            operation == CameraOperation::SetBrightness ? camera->SetBrightnessEx(argument)
                                                        : camera->SetWhiteBalance(4, 0);
        return;
    }
    if (const CameraCommandEntry* command = CameraCommandForSharing(operation); command && command->run)
        command->run(m_camera);
}

void CameraSharing::PostMenuCommand(UINT)
{
    // The only command the panel posts is the menu panel's state refresh.
    CameraBoard& board = m_camera.m_board;
    // The lambda holds the board and not this object, so it can still run after sharing has ended.
    // The board must outlive the posted call.
    UiThread::Post([&board] { board.RefreshMenuState(); });
}

void CameraSharing::ShowWaitingWindow(int x, int y)
{
    m_camera.Connecting().Show(x, y);
}

void CameraSharing::HideWaitingWindow()
{
    m_camera.Connecting().Hide();
}

bool CameraSharing::ShuttingDown()
{
    return m_camera.m_links.closing != 0;
}

void CameraSharing::LocalCameraChosen()
{
    // The frame path writes the camera's next frame into the live image again.
    if (CWnd* window = m_camera.m_board.MainWindow())
        window->Invalidate();
}

void CameraSharing::RemoteCameraChosen()
{
    Blacken();
}

// Fills the live image with opaque black at its present size. Observers are told after both locks
// are released, so their drawing does not hold up a thread waiting for the image.
void CameraSharing::Blacken()
{
    LiveImageSubject& live = m_camera.LiveImage().Subject();
    {
        CriticalSectionGuard document(m_camera.m_links.cameraFrame);
        CriticalSectionGuard lock(m_camera.m_links.liveImage);
        std::fill_n(live.Pixels(), size_t(live.Width()) * size_t(live.Height()), 0xFF000000u);
    }
    live.NotifyObservers(live.picture());
}

void CameraSharing::ShowRemotePicture(const QImage& picture, const LxTelmir::DocCamStatusRecord&)
{
    CNetWorkPanel* panel = m_panel.get();
    // A picture can still arrive after the user went back to the local camera; it must not
    // overwrite the local image.
    if (!panel || panel->m_bLocalCameraChosen || picture.isNull())
        return;
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    LiveImageSubject& live = m_camera.LiveImage().Subject();
    {
        CriticalSectionGuard document(m_camera.m_links.cameraFrame);
        CriticalSectionGuard lock(m_camera.m_links.liveImage);
        if (live.Width() != argb.width() || live.Height() != argb.height())
            live.ResetImage(argb.width(), argb.height());
        // Copied row by row because the QImage has its own row length, while live rows are packed
        // at four bytes a pixel.
        for (int y = 0; y < argb.height(); ++y)
            std::memcpy(live.Pixels() + size_t(y) * size_t(argb.width()), argb.constScanLine(y),
                size_t(argb.width()) * 4);
    }
    live.NotifyObservers(live.picture());
    ++m_nRemotePictures;
    RecordRemotePicture(argb);
    const DWORD now = GetTickCount();
    // The first picture has no predecessor and gives no interval, and a gap of 3000 ms or more
    // counts as a pause. Ticks 10000 and 10040 add 40; 10000 and 13000 add nothing. The unsigned
    // difference stays right when the tick count wraps.
    if (m_dwLastPictureTick && now - m_dwLastPictureTick < 3000)
        m_camera.AddFrameInterval(int(now - m_dwLastPictureTick));
    m_dwLastPictureTick = now;
}

// A camera recording records the watched camera's pictures, each whole once the writer is
// free again.
void CameraSharing::RecordRemotePicture(const QImage& argb)
{
    CVideoPanel* recorder = m_camera.m_recording.CameraRecorder();
    RecorderShared& shared = m_camera.m_links.recorder;
    // A picture that comes while the writer is busy is dropped instead of waited for, so recording
    // does not delay the display.
    if (!recorder || !recorder->m_bRecording || shared.writerBusy)
        return;
    CriticalSectionGuard guard(shared.recordFrameLock);
    ZynFrameBuffer& frame = shared.cameraFrame;
    if (!frame.Alloc(argb.width(), argb.height()))
        return;
    // Bottom-up rows of blue, green, red.
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // Flips the picture: with 480 rows, row 0 goes to row 479 and row 479 to row 0. The stride
        // is used because a row in the buffer may be longer than its pixels.
        BYTE* to = frame.GetBits() + size_t(argb.height() - 1 - y) * size_t(frame.stride);
        for (int x = 0; x < argb.width(); ++x) {
            to[3 * x] = BYTE(qBlue(from[x]));
            to[3 * x + 1] = BYTE(qGreen(from[x]));
            to[3 * x + 2] = BYTE(qRed(from[x]));
        }
    }
    // Marked only after the last row and still under the frame lock, so a half-written picture is
    // not announced.
    shared.MarkCameraFrame();
}

// Clearing the tick keeps the time between two servers out of the frame intervals. The recording
// is stopped because its pictures came from that server.
void CameraSharing::WatchedServerGone()
{
    m_dwLastPictureTick = 0;
    if (CVideoPanel* recorder = m_camera.m_recording.CameraRecorder(); recorder && recorder->m_bRecording)
        recorder->StopRecording();
    Blacken();
}

// Without a panel the answer is true, so commands stay with this computer's camera.
bool CameraSharing::PanelRemote::LocalCameraChosen()
{
    CNetWorkPanel* panel = owner_.m_panel.get();
    return !panel || panel->m_bLocalCameraChosen != 0;
}

bool CameraSharing::PanelRemote::ApplyingRemoteInput()
{
    CNetWorkPanel* panel = owner_.m_panel.get();
    return panel && panel->m_bRemoteCommandInProgress != 0;
}

LxTelmir::DocCamStatusRecord CameraSharing::PanelRemote::LastStatus()
{
    CNetWorkPanel* panel = owner_.m_panel.get();
    return panel ? panel->RemoteStatus() : LxTelmir::DocCamStatusRecord{};
}

// Starts a still for a watching computer. The snapshot panel must exist because the still is
// collected there: StillArrived() reports it, EncodeStill() reads it and ClearStillArrived()
// resets the mark for the next one. False means that no still is on its way.
bool CameraSharing::RequestStill()
{
    CriticalSectionGuard state(m_camera.m_stateLock);
    ZynDocCamController* camera = m_camera.Controller();
    return camera && m_camera.SnapshotPanel() && camera->Set3MCapture() != 0;
}

bool CameraSharing::StillArrived()
{
    return m_camera.m_pSnapshotPanel && m_camera.m_pSnapshotPanel->StillArrived();
}

bool CameraSharing::EncodeStill(int quality, size_t limit, std::vector<BYTE>& jpeg)
{
    return m_camera.m_pSnapshotPanel && m_camera.m_pSnapshotPanel->EncodeStill(quality, limit, jpeg);
}

void CameraSharing::ClearStillArrived()
{
    if (m_camera.m_pSnapshotPanel)
        m_camera.m_pSnapshotPanel->ClearStillArrived();
}
