/*
 * Builds, connects and tears down the windows of a document camera viewer: one object owns the
 * main dialog, live view, control panels, playback window, recorder and camera controller, and
 * answers the questions they ask of their hosts. Camera frames enter the frame path on the
 * camera's thread and become the live picture; stills come on the capture graph's thread and are
 * posted to the playback window; a watched camera's pictures are copied into the same live
 * picture. RefreshPanels brings buttons and flags into line with the camera. The camera's state
 * lock, the frame and shown-picture locks and two mutexes guard what the threads share. Start-up
 * calls build on one another: the recording panel, for one, needs the recorder.
 */
#include "viewer/ViewerWindows.h"

#include "camera/sdk/SampleGrabberCallback.h"
#include "camera/sdk/ZynDocCamController.h"
#include "canvas/document/Observer.h"
#include "platform/dnssd/DnsSd.h"
#include "platform/hotplug/DeviceNotices.h"
#include "platform/paint/Bitmap.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenMetrics.h"
#include "support/strings/Langtable.h"
#include "viewer/CCamviewerApp.h"
#include "viewer/CDoccamControlPanel.h"
#include "viewer/CDoccamIndicatorDialog.h"
#include "viewer/CMainDialog.h"
#include "viewer/CNetWorkControlPanel.h"
#include "viewer/CPanDialog.h"
#include "viewer/CSettingDialog.h"
#include "viewer/CSettingPanel.h"
#include "viewer/CViewDialog.h"
#include "viewer/CameraStart.h"
#include "viewer/CaptureChoices.h"
#include "viewer/ViewerFramePath.h"
#include "viewer/annotation/AnnotationPanels.h"
#include "viewer/annotation/AnnotationTools.h"
#include "viewer/control/CCaptureDialog.h"
#include "viewer/control/CControlPanel.h"
#include "viewer/control/TextFontDialog.h"
#include "viewer/control/ViewerRecordPanel.h"
#include "viewer/playback/CVideoPlayBackDialog.h"
#include "whiteboard/camera/control/CameraBoard.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/CameraRecording.h"
#include "whiteboard/camera/control/CameraRemote.h"
#include "whiteboard/camera/control/CameraSharing.h"
#include "whiteboard/camera/control/ConnectingNotice.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/live/LiveImageSubject.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/panels/AdjustmentRules.h"
#include "whiteboard/camera/panels/CDoccamCommonControlPanel.h"
#include "whiteboard/camera/panels/CDoccamPanel.h"
#include "whiteboard/camera/panels/CDoccamSnapshotPanel.h"
#include "whiteboard/camera/panels/CDoccamStatusPanel.h"
#include "whiteboard/camera/panels/CSettingDialog.h"
#include "whiteboard/camera/panels/StatusPanelText.h"
#include "whiteboard/camera/recordcore/CCaptureSelectionDialog.h"
#include "whiteboard/camera/recordcore/RecordingFile.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/LxCommands.h"
#include "whiteboard/shell/common/SimulatedDevicePlugs.h"
#include "whiteboard/shell/common/WritableFolder.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/view/tools/GraphicTemplates.h"

#include <QImage>
#include <QObject>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

namespace viewer {

namespace {

// The code the whiteboard sends after a language switch.
constexpr ULONG_PTR kLanguageChanged = 475;
// The playback window takes a still handed over from another thread.
constexpr UINT kShowStill = WM_USER + 154;
// The camera model whose whole picture is turned after composing, and its feature bit.
constexpr int kTurnedModel = 0x76;
constexpr DWORD kCameraRotationFeature = 0x8000;
// How long a camera that was plugged in waits for a frame still being handled.
constexpr DWORD kFrameWaitMs = 2000;

// The still grabber: the camera's high-quality still, on the capture graph's thread, into the
// viewer's frame path. It counts no references: the windows own it for the whole run.
class StillGrabber : public SampleGrabberCallback {
public:
    // taken: each still after the frame path took it (a peer watching the camera may wait for it).
    StillGrabber(
        ViewerFramePath& path, const std::atomic<int>& exiting, std::function<void(ZynFrameBuffer&)> taken)
        : path_(path)
        , exiting_(exiting)
        , taken_(std::move(taken))
    {
    }
    // Pictures are taken from BufferCB alone; this form of the callback only reports success.
    long SampleCB(double, void*) override { return 0; }
    // Runs on the capture graph's thread. The buffer is passed on within the call and no pointer
    // to it is kept here. The return is 0 when the buffer was ignored and 1 when it was offered to
    // the frame path, whether or not the path took it.
    long BufferCB(double, unsigned char* buffer, long length) override
    {
        // The flag is the windows' closing_, set before the camera is released, so a still that
        // comes late in the shutdown does not reach windows that are going away.
        if (exiting_ || !buffer || length <= 0)
            return 0;
        // The peer's callback runs only for a still the frame path accepted, and is given the
        // path's own decoded buffer rather than the raw bytes received here.
        if (path_.TakeStillFromGrabber(buffer, int(length), width, height))
            taken_(path_.GrabbedStill());
        return 1;
    }
    // The size of a YUY2 still: the camera's configured capture size.
    std::atomic<int> width{0}, height{0};

private:
    // Both references point at members of the windows object declared before the grabber, so they
    // outlive it.
    ViewerFramePath& path_;
    const std::atomic<int>& exiting_;
    std::function<void(ZynFrameBuffer&)> taken_;
};

// The hidden window of the run. The whiteboard tells the window titled "Camviewer" of a
// language switch, so it carries that title.
class AuxiliaryWindow : public CWnd {
public:
    explicit AuxiliaryWindow(CCamviewerApp& app)
        : app_(app)
    {
    }

protected:
    // Returning FALSE marks any other message as not handled; only the language code is acted on,
    // and the data that came with it is not read.
    BOOL OnCopyData(CWnd*, const COPYDATASTRUCT* data) override
    {
        if (data->dwData != kLanguageChanged)
            return FALSE;
        app_.OnLanguageChanged();
        return TRUE;
    }

private:
    CCamviewerApp& app_;
};

// A watched camera's pictures come into the camera side's live image; the live view shows the
// frame path's picture, so each one is copied across (on the sharing client's thread, under
// the frame and shown-picture locks both pictures are kept by).
class WatchedPictures : public Observer {
public:
    // Attaches itself here and detaches in the destructor, so both images, both locks and whatever
    // the watching function reaches must outlive this object.
    WatchedPictures(LiveImageSubject& from, LiveImageSubject& to, CriticalSection& frameLock,
        CriticalSection& shownLock, std::function<bool()> watching)
        : from_(from)
        , to_(to)
        , frameLock_(frameLock)
        , shownLock_(shownLock)
        , watching_(std::move(watching))
    {
        from_.Attach(this);
    }
    ~WatchedPictures() { from_.Detach(this); }
    // A notice without a picture argument needs no copy; the form below, with the second argument,
    // does the work.
    void getSubjectDidChanged(const Subject*) override { }
    void getSubjectDidChanged(const Subject*, void*) override
    {
        // Asked before any lock is taken. The function passed in also marks the local camera as
        // not shown, so it has an effect besides its answer.
        if (!watching_())
            return;
        {
            // The frame lock comes first, then the shown-picture lock. Code that takes both must
            // keep this order, or two threads can each hold one and wait for the other.
            CriticalSectionGuard frame(frameLock_);
            CriticalSectionGuard shown(shownLock_);
            // The target takes the source's size before the copy, since the copy's length is
            // worked out from the source alone; a smaller target would be overrun.
            if (to_.Width() != from_.Width() || to_.Height() != from_.Height())
                to_.ResetImage(from_.Width(), from_.Height());
            // Four bytes a pixel with no padding between rows: a 1024 x 768 picture is copied as
            // 3,145,728 bytes in one piece.
            std::memcpy(to_.Pixels(), from_.Pixels(), size_t(from_.Width()) * size_t(from_.Height()) * 4);
        }
        // The observers are told after the block above has released both locks, so their work does
        // not lengthen the time other threads wait for the pictures.
        to_.NotifyObservers(to_.picture());
    }

private:
    LiveImageSubject& from_;
    LiveImageSubject& to_;
    CriticalSection& frameLock_;
    CriticalSection& shownLock_;
    std::function<bool()> watching_;
};

// The single host behind the viewer's dialogs and panels. Its members hold references to one
// another, so their declaration order is part of the design: it sets the order of construction,
// and its reverse the order of destruction. Check the member list before moving or adding one.
class ViewerWindows : public ViewerParts,
                      public CMainDialog::Host,
                      public CameraBoard,
                      public CameraRecording,
                      public FramePathHost,
                      public CameraButtonsHost,
                      public PlaybackHost,
                      public NetworkControlHost,
                      public CaptureSettingsHost,
                      public AnnotationHost,
                      public ControlPanelHost,
                      public RegionCaptureHost {
public:
    // Only wires the parts together; the windows themselves are made later by the Create methods.
    // The lambdas given to the view call members that are constructed after it, so they must not
    // run until this constructor has finished.
    explicit ViewerWindows(CCamviewerApp& app)
        : app_(app)
        , installFolder_(app.m_strInstallFolder)
        , userSettingsFolder_(app.m_strDocumentsFolder)
        , auxiliary_(app)
        , main_(app.m_strInstallFolder, app.m_strSkinFolder, *this)
        , camera_(CameraController::Links{*this, *this, app.m_recorder, app.m_csFrame, app.m_csShownPicture,
              startupComplete_, closing_, installFolder_, userSettingsFolder_})
        , framePath_(ViewerFramePath::Shared{*this, app.m_recorder, app.m_csFrame, app.m_csShownPicture,
              camera_.m_bCameraFrameBusy, app.m_bStopFrames, {}, app.m_liveImage, app.AnnotationPage()})
        , view_(app.m_strSkinFolder,
              CViewDialog::Source{framePath_.Subject(), app.m_csShownPicture,
                  [this] { return ShowsCamera(); }, [this] { return main_.m_bFullScreen != 0; },
                  [this] { main_.EndFullScreen(); }})
    {
        // The recorder asks the camera at the moment it needs the interval, rather than keeping a
        // number copied at start-up.
        app.m_recorder.frameInterval = [this] { return camera_.FrameIntervals(); };
        camera_.m_nChannelJpegResolution = 8;
        camera_.m_commandForms.brightnessRepeated = true;
        camera_.m_commandForms.previewModeArgument = false;
        // The zoom's waits at the optical-digital edge leave the UI thread running; a sharing
        // client's zoom, on its server thread, waits where it is.
        camera_.m_cameraCommandPause = [this](DWORD ms, CameraController::CommandContinuation then) {
            // zoomWaits_ belongs to the thread that built the windows, so this comparison tells
            // the UI thread from others. Elsewhere the thread sleeps and the continuation has run
            // by the time the call returns; on the UI thread the call returns at once and the
            // continuation runs later from the event loop. A caller must therefore put everything
            // that follows the wait into the continuation.
            if (QThread::currentThread() != zoomWaits_.thread()) {
                Sleep(ms);
                then();
                return;
            }
            // With zoomWaits_ as the context object, Qt drops a pending continuation once that
            // object is destroyed.
            QTimer::singleShot(int(ms), &zoomWaits_, std::move(then));
        };
        // The camera panel's settings side panel is the viewer's own.
        camera_.SetSettingPanelMaker(&CSettingPanel::Make);
        // The handler is set before the camera is started, so the first frame already finds its
        // way into the frame path.
        camera_.SetFrameHandler(
            [this](ZynDocCamController& camera, BYTE* data, int width, int height, int size) {
                // The frame is handled first and the flag raised after it, so a raised flag means
                // that at least one frame has been through the path. Plugging a camera in or out
                // sets the flag back to 0.
                framePath_.OnFrame(camera, data, width, height, size);
                // The live picture may take annotations once a frame came after the camera switch.
                app_.m_bFrameSinceSwitch = 1;
            });
    }

    // DeleteController and DeleteRecorder may already have done part of this; resetting an empty
    // pointer does nothing.
    ~ViewerWindows() override
    {
        // The watch goes first, so that no plug notice can post to the view or start a camera
        // while the rest is taken down.
        deviceWatch_.reset();
        // Raised before the release, because the still grabber reads it on another thread and must
        // start refusing stills before the camera goes.
        closing_ = 1;
        camera_.ReleaseCamera();
        // The recording panel refers to the recorder, so it is dropped before it.
        recordPanel_.reset();
        recorder_.reset();
    }

    // ViewerParts: start-up.
    bool CreateAuxiliaryWindow() override
    {
        return auxiliary_.CreateEx(0, QStringLiteral("CamviewerAux"), QStringLiteral("Camviewer"), WS_POPUP,
            RECT{0, 0, 1, 1}, nullptr, 0);
    }
    // The order counts: the capture settings are read before they are handed to the frame path,
    // the main dialog exists before the windows that take it as parent, and the view exists before
    // the device watch that posts to it.
    void CreateFirstPanels() override
    {
        // Done before the view is created, so that its first paint finds a defined picture instead
        // of whatever the buffer held.
        PreparePlaceholderPicture();
        // Stills go to the documents folder until the capture settings choose another.
        choices_ = ReadCaptureChoices(app_.m_strDocumentsFolder.u16string());
        ApplyStillChoices();
        GraphicTemplateFiles().LoadGraphicTemplates(annotations_.templates, app_.m_strDocumentsFolder);
        main_.CreateMain();
        view_.SetAnnotations(&annotations_);
        playback_.CreatePlayback();
        // Receives on the UI thread what ShowStill left in the pending fields.
        playback_.AddMessageHandler(kShowStill, [this](WPARAM, LPARAM) {
            std::unique_ptr<paint::Bitmap> still;
            QString file, title;
            {
                // The still is moved out under the lock and shown after it is released, so the
                // capture thread can leave the next one meanwhile. If two stills arrive before the
                // first message is handled, that message shows the newer one and the second
                // message finds an empty pointer and does nothing.
                std::lock_guard lock(stillLock_);
                still = std::move(pendingStill_);
                file = pendingStillFile_;
                title = pendingStillTitle_;
            }
            if (still)
                playback_.ShowStill(std::move(still), file, title);
            return LRESULT(0);
        });
        view_.CreateView(&main_);
        main_.SetView(&view_);
        indicator_.CreateIndicator();
        // The control panel hosts the camera buttons, the annotation panels and the sharing
        // controls below its own buttons.
        panel_.CreatePanel(&main_);
        capture_.CreateOverlay();
        // A true answer means that region capture took the mouse event; with any other tool the
        // answer is false.
        view_.SetMouseRoute([this](UINT message, UINT flags, POINT point) {
            return RouteToRegionCapture(message, flags, point);
        });
        pan_.CreatePanel(&main_);
        // The pointer and the view's rectangle are both in screen coordinates, so they can be
        // compared directly. RefreshPanels repeats the call, because a pointer that has left the
        // view sends it no more moves.
        view_.SetPointerWatch([this](POINT screen) { pan_.FollowPointer(screen, view_.GetWindowRect()); });
        undoKey_ = ListenForUndoKey(annotations_);
        WatchDevices();
        main_.SetRoundRegion();
        // The snapshot panel's still callback goes to the camera when it starts.
        camera_.CreatePanels(&main_);
    }
    int StartCamera() override { return StartViewerCamera(); }
    // The camera started with the viewer's still grabber in place of the snapshot panel's.
    int StartViewerCamera()
    {
        // Called without the state lock, which is taken only afterwards for reading the
        // controller.
        const int started = camera_.StartCamera();
        // The frame thread, already running, writes the camera's settings under the state lock.
        CriticalSectionGuard state(camera_.StateLock());
        // A started controller gets the grabber whatever the start returned; the start settings
        // are applied only when the start succeeded.
        if (ZynDocCamController* controller = camera_.StartedController()) {
            // The capture size is stored before the callback is set, so the first still already
            // finds it. Both fields are atomic because the grabber reads them on the capture
            // graph's thread.
            grabber_.width = controller->m_extWord26;
            grabber_.height = controller->m_extWord28;
            controller->SetStillImageCallback(&grabber_);
            if (started)
                ApplyCameraStart(*controller, camera_.ControlPanel(), &buttons_);
        }
        return started;
    }
    void CreateRecorder() override
    {
        // A recording that cannot start, or that stops by itself, says why.
        app_.m_recorder.alert = [](const QString& why) { AfxMessageBox(why); };
        // The recorder window works on the application's shared recorder state, the same object
        // the frame path and the recording panel were given.
        recorder_ = std::make_unique<CVideoPanel>(app_.m_recorder, CVideoPanel::CameraSource);
        recorder_->m_bRecording = 0;
    }
    // To be called after CreateRecorder: without a recorder, CreateRecordPanel returns at once and
    // the viewer runs without a recording panel.
    void CreateMorePanels() override
    {
        // Only the value 1 counts as installed. The camera side is told before its sharing part is
        // created.
        camera_.SetDnsSdInstalled(app_.m_bDnsSd == 1);
        camera_.CreateSharing(&main_, dnssd::System());
        CreateRecordPanel();
        PlaceDockedPanels();
    }
    void CreateRecordPanel()
    {
        if (!recorder_)
            return;
        // The links let the panel ask whether frames adapt to motion, report that a recording
        // ended, and have the live view repainted, without knowing this class.
        recordPanel_ = std::make_unique<ViewerRecordPanel>(
            CRecordPanelBase::Paths{installFolder_, userSettingsFolder_, app_.m_strDocumentsFolder},
            *recorder_, app_.m_recorder,
            ViewerRecordPanel::Links{[this] { return framePath_.m_bAdaptMotion != 0; },
                [this] {
                    // The application's flag is cleared before the control panel and the caption
                    // are set back to their idle state.
                    app_.m_bRecordingFlag = 0;
                    RecordingEnded();
                },
                [this] { view_.Invalidate(false); }});
        // A panel that could not be created is dropped, so its users need only test the pointer.
        if (!recordPanel_->Create(nullptr))
            recordPanel_.reset();
    }
    // The camera panel along the main dialog's right edge where the dialog stands now (the
    // control panel follows the dialog by itself), and the state indicator at the view's corner.
    void PlaceDockedPanels()
    {
        // The camera panel may not exist yet when the dialog first moves, so it is looked up on
        // each call.
        if (CDoccamPanel* panel = camera_.Panel())
            FollowMainDialog(*panel, main_.GetWindowRect(), DockEdge::Right);
        // A hidden indicator is left where it is.
        if (indicator_.GetSafeHwnd() && indicator_.IsWindowVisible())
            indicator_.PlaceAt(view_.GetWindowRect());
    }
    // The network button exists twice, on the camera panel and on the control panel; both are
    // switched together so that they never disagree after this call.
    void EnableNetworkButton(bool enable) override
    {
        if (CDoccamPanel* panel = camera_.Panel(); panel && panel->GetSafeHwnd())
            panel->Button(camerapanel::IDC_NETWORK).EnableWindow(enable);
        if (panel_.GetWidget())
            panel_.Button(CControlPanel::IDC_NETWORK).EnableWindow(enable);
    }
    void CreateConnectionWait() override { camera_.Connecting(); }
    void SelectLocalCamera() override
    {
        if (CameraSharing* sharing = camera_.Sharing())
            sharing->LocalCameraChosen();
    }
    // The counterpart of DisableSharingControls, which sets the same flag back to 0.
    void UseLocalCamera() override { app_.m_recorder.localCameraPresent = 1; }
    // Used when there is no local camera to share. LocalCameraStarted brings the start button and
    // the network sub-panel back.
    void DisableSharingControls() override
    {
        // Cleared ahead of the panel test, so the recorder learns of the missing camera even where
        // no sharing panel was made.
        app_.m_recorder.localCameraPresent = 0;
        CNetWorkPanel* panel = camera_.Sharing() ? camera_.Sharing()->Panel() : nullptr;
        if (!panel || !panel->GetSafeHwnd())
            return;
        for (UINT id : {UINT(CNetWorkPanel::IDC_START_SHARING), UINT(CNetWorkPanel::IDC_QUALITY),
                 UINT(CNetWorkPanel::IDC_SERVER_NAME)})
            if (CWnd* control = panel->GetDlgItem(id))
                control->EnableWindow(false);
        if (network_.GetSafeHwnd())
            network_.NoCameraToShare();
    }
    // The last step of start-up.
    void BringMainDialogToTop() override
    {
        main_.ShowWindow(SW_SHOW);
        main_.BringWindowToTop();
        if (buttons_.GetSafeHwnd())
            buttons_.UpdateFromCamera();
        // Set only after the dialog is shown and the buttons are up to date; the camera controller
        // holds a reference to this flag and sees the change from here on.
        startupComplete_ = 1;
    }
    void DestroyAuxiliaryWindow() override
    {
        if (auxiliary_.GetSafeHwnd())
            auxiliary_.DestroyWindow();
    }

    // The live view and the playback window each have a full-screen state of their own, so both
    // are ended.
    void LeaveFullScreen() override
    {
        main_.EndFullScreen();
        if (playback_.m_bFullScreen)
            playback_.OnRestore();
    }

    // The state lock keeps the controller from changing between the test of the pointer and the
    // read of its field.
    bool CameraSendsChannelJpeg() override
    {
        CriticalSectionGuard state(camera_.StateLock());
        ZynDocCamController* controller = camera_.StartedController();
        return controller && controller->m_isQuorUvc;
    }
    void RefreshLocalCamera() override
    {
        // Command 1280: a camera that came after start-up is started; a running one stays.
        if (camera_.StartedController())
            return;
        // The attached flag is written for failure as well as success, so a failed attempt leaves
        // it at 0 and a later plug notice can try again.
        app_.m_bCameraAttached = StartViewerCamera() ? 1 : 0;
        if (!app_.m_bCameraAttached)
            return;
        LocalCameraStarted();
    }

    // Takes the whole desktop as the recorder's next frame.
    void GrabDesktopForRecorder() override
    {
        const SIZE screen = GetScreenSize();
        QImage picture(int(screen.cx), int(screen.cy), QImage::Format_RGB32);
        CCamviewerApp::GrabDesktopToFrame(picture, RECT{0, 0, screen.cx, screen.cy});
        // The recorder's frame holds three bytes a pixel in blue, green, red order, hence the
        // conversion from the 32-bit grab.
        const QImage rgb = picture.convertToFormat(QImage::Format_BGR888);
        // Taken only after the slow grab and conversion, so the recorder is held up just for the
        // copy. The new-frame flag is set under the same lock, so it is not seen with a
        // half-written picture.
        CriticalSectionGuard guard(app_.m_recorder.recordFrameLock);
        ZynFrameBuffer& frame = app_.m_recorder.screenFrame;
        // A failed allocation leaves the new-frame flag as it was, and no row is written.
        if (!frame.Alloc(rgb.width(), rgb.height()))
            return;
        // Rows are written from the bottom up: with a height of 1080, source row 0 lands in row
        // 1079 and source row 1079 in row 0. The target advances by the frame's own stride, while
        // only width x 3 bytes are copied per row, so padding in either image does no harm.
        for (int y = 0; y < rgb.height(); ++y)
            std::memcpy(frame.GetBits() + ptrdiff_t(rgb.height() - 1 - y) * frame.stride,
                rgb.constScanLine(y), size_t(rgb.width()) * 3);
        app_.m_recorder.screenNewFrame = 1;
    }
    // A panel that is missing, not created or hidden counts as not pressed, so a repeated step
    // ends when the panel is hidden under a held button.
    bool AdjustButtonPressed(AdjustButton button) override
    {
        CDoccamCommonControlPanel* panel = camera_.ControlPanel();
        if (!panel || !panel->GetSafeHwnd() || !panel->IsWindowVisible())
            return false;
        return panel->Button(AdjustId(button)).m_bPressed != FALSE;
    }
    void AdjustStep(AdjustButton button) override
    {
        switch (button) {
        case AdjustButton::BrightnessUp:
            camera_.CamBrightnessUp();
            break;
        case AdjustButton::BrightnessDown:
            camera_.CamBrightnessDown();
            break;
        case AdjustButton::ContrastUp:
            camera_.CamContrastUp();
            break;
        case AdjustButton::ContrastDown:
            camera_.CamContrastDown();
            break;
        }
    }
    // The regular refresh on the UI thread. The state lock is held to the end of the method, so
    // the camera's thread may wait for it; nothing called here may in turn wait for the camera's
    // thread.
    void RefreshPanels() override
    {
        CriticalSectionGuard state(camera_.StateLock());
        if (CDoccamPanel* panel = camera_.Panel(); panel && panel->GetSafeHwnd())
            panel->UpdateFromCamera();
        buttons_.UpdateFromCamera();
        // The effect button shows the effect of the camera now shown, once after start and
        // after each camera switch.
        if (effectPicturesDue_ && buttons_.GetSafeHwnd()) {
            // Cleared only once the buttons exist: a refresh that comes earlier leaves the request
            // standing for a later one.
            effectPicturesDue_ = false;
            buttons_.SetEffectPictures(buttons_.CurrentValues().effect);
        }
        if (panel_.GetWidget()) {
            panel_.UpdateButtonStates();
            // Keeps the inverse of the button's state in an atomic, which the camera's thread
            // reads instead of asking the window: an enabled button stores false.
            captureDisabled_ = !panel_.Button(CControlPanel::IDC_CAPTURE).IsWindowEnabled();
        }
        // Its clock while recording, its Record button back once the recording ended.
        if (recordPanel_)
            recordPanel_->Panel().OnPanelTimer();
        network_.FollowSharingPanel();
        // The local camera's frames stay out of the picture while another viewer's is watched.
        framePath_.m_bLocalCamera = WatchesSharedCamera() ? 0 : 1;
        // The pan overlay hides once the pointer left the corner.
        if (pan_.GetSafeHwnd() && pan_.IsWindowVisible())
            pan_.FollowPointer(GetCursorPos(), view_.GetWindowRect());
    }
    CVideoPanel* Recorder() override { return recorder_.get(); }
    // Only the caption strip is repainted, so a caption that changes during a recording does not
    // redraw the whole dialog.
    void ShowRecordingCaption(const QString& caption) override
    {
        main_.SetCaptionText(caption);
        main_.InvalidateRect(kCaptionStrip, false);
    }
    void StopRecording() override { StopCameraRecording(); }
    // Stops nothing itself: it returns the control panel and the caption to their idle state after
    // a recording has ended, whoever ended it.
    void RecordingEnded() override
    {
        if (panel_.GetWidget())
            panel_.RecordingEnded();
        main_.SetCaptionText(QString());
        main_.InvalidateRect(kCaptionStrip, false);
    }
    bool StatusShown() override
    {
        CDoccamStatusPanel* status = camera_.StatusPanel();
        return status && status->GetSafeHwnd() && status->IsWindowVisible();
    }
    // Copies the camera side's gathered values into the form its caller reads. The recording entry
    // is the exception: it comes from the viewer's own recorder, not from the gathered values.
    StatusValues Status() override
    {
        const statuspanel::Values v = statuspanel::Gather(camera_.CameraStatusSources());
        StatusValues s;
        s.effect = v.colorEffect;
        s.exposureAuto = v.exposureAuto;
        s.frozen = v.frozen;
        s.imageEnhance = v.imageEnhance;
        s.networkSharing = v.networkSharing;
        s.rotationIndex = v.rotationIndex;
        s.whiteBalanceAuto = v.whiteBalanceAuto;
        s.zoomRatio = v.zoomRatio;
        s.recording = recorder_ && recorder_->m_bRecording;
        return s;
    }
    void ShowStatusText(const QString& text) override
    {
        if (CDoccamStatusPanel* status = camera_.StatusPanel())
            status->m_values.SetWindowText(text);
    }
    // With no remote part the local camera counts as the chosen one. The picture must come from a
    // started camera and not be frozen.
    bool LocalPictureAnnotatable() override
    {
        CriticalSectionGuard state(camera_.StateLock());
        CameraRemote* remote = camera_.Remote();
        ZynDocCamController* controller = camera_.StartedController();
        return (!remote || remote->LocalCameraChosen()) && controller && !controller->IsFrozen(0);
    }
    // Watching alone is not enough: at least one remote picture must have arrived, and the last
    // status received must not report a frozen picture.
    bool RemotePictureAnnotatable() override
    {
        CameraSharing* sharing = camera_.Sharing();
        CameraRemote* remote = camera_.Remote();
        return sharing && remote && !remote->LocalCameraChosen() && sharing->RemotePictures() > 0
            && !remote->LastStatus().frozen;
    }
    void ReadImageEnhanceSettings() override { camera_.ReadImageEnhanceSettings(); }
    void ReloadTexts() override
    {
        if (main_.GetSafeHwnd())
            main_.ApplyLanguage();
        if (buttons_.GetSafeHwnd())
            buttons_.ApplyLanguage();
        if (playback_.GetSafeHwnd())
            playback_.ApplyLanguage();
        if (panel_.GetWidget())
            panel_.ApplyLanguage();
        if (network_.GetWidget())
            network_.ApplyLanguage();
        camera_.ReloadTexts();
    }

    void StopCamera() override
    {
        // Outside the state lock: the stop waits for the frame thread, whose callback takes it.
        if (ZynDocCamController* controller = camera_.Controller())
            controller->Stop();
    }
    void StopSharingClient() override
    {
        if (CameraSharing* sharing = camera_.Sharing(); sharing && sharing->Panel())
            sharing->Panel()->StopClient();
    }
    // The flag is read under the lock that belongs to it, so the answer is a snapshot; the thread
    // may end right after the call.
    bool RecordingThreadRunning() override
    {
        CriticalSectionGuard guard(app_.m_recorder.recordThreadLock);
        return app_.m_recorder.recordThreadRunning != 0;
    }
    // The flag is raised before the release, as in the destructor, so that stills arriving
    // meanwhile are refused.
    void DeleteController() override
    {
        closing_ = 1;
        camera_.ReleaseCamera();
    }
    // Destroys the windows but not the objects behind them, which remain members until this object
    // ends. Methods called afterwards therefore still find valid objects and have to test for a
    // window.
    void DestroyPanels() override
    {
        // Several of these pointers may be null, and a window may already have gone with its
        // parent; both cases are skipped.
        for (CWnd* panel :
            std::initializer_list<CWnd*>{camera_.Panel(), camera_.SnapshotPanel(), camera_.ControlPanel(),
                camera_.SettingDialog(), recordPanel_ ? &recordPanel_->Panel() : nullptr})
            if (panel && panel->GetSafeHwnd())
                panel->DestroyWindow();
        undoKey_.reset();
        // The sub-panels come before panel_, which hosts them, so each is destroyed on its own and
        // not as a side effect of losing its parent.
        for (CWnd* window : std::initializer_list<CWnd*>{&network_, &line_, &shape_, &eraser_, &buttons_,
                 &panel_, &capture_, &selection_, &pan_, &indicator_, &playback_})
            if (window->GetSafeHwnd())
                window->DestroyWindow();
    }
    // The panel holds a reference to the recorder and therefore goes first.
    void DeleteRecorder() override
    {
        recordPanel_.reset();
        recorder_.reset();
    }

    // CMainDialog::Host.
    bool StopRecordingForClose() override
    {
        // A recording of the Record button asks first; Cancel keeps it and the program.
        if (panel_.m_bRecording) {
            // This is the same call the Record button makes. If the recording flag is still set
            // after it, the user chose to keep recording.
            panel_.OnRecord();
            if (panel_.m_bRecording)
                return false;
        }
        // Catches a recording that did not come from the Record button; this one is stopped
        // without a question. If the recorder still reports that it runs, closing is refused.
        StopCameraRecording();
        if (recorder_ && recorder_->m_bRecording)
            return false;
        app_.m_bRecordingFlag = 0;
        return true;
    }
    void Quit() override { app_.Quit(); }
    void MainDialogMoved() override
    {
        // In full screen the dialog's edges lie off the screen; the panels stay where the user
        // reaches them. The move may come after full screen began, so the flag is asked here.
        if (!main_.m_bFullScreen)
            PlaceDockedPanels();
    }
    bool RecordingShown() override { return recorder_ && recorder_->m_bRecording; }

    // CameraBoard: the viewer's one page is the camera picture in its main dialog.
    CWnd* MainWindow() override { return main_.GetSafeHwnd() ? &main_ : nullptr; }
    // No list of panels is kept: DestroyPanels names them itself.
    void RegisterPanel(CLxBaseDialog&, bool) override { }
    // The viewer has no page to place a picture on, so inserting one comes down to repainting the
    // dialog that shows the camera.
    void InsertCameraSnapshot(bool, SIZE) override { main_.Invalidate(false); }
    void InsertCameraPicture() override { main_.Invalidate(false); }
    bool PageHasCameraGraphic() override { return true; }
    void CameraGraphicChanged() override { main_.Invalidate(false); }
    bool OnSharedClientPage() override { return false; }
    bool OnlyFirstFrame() override { return true; }
    void SelectCameraTool() override
    {
        if (CDoccamPanel* panel = camera_.Panel(); panel && panel->GetSafeHwnd())
            panel->ShowWindow(SW_SHOW);
    }
    void RefreshMenuState() override { main_.Invalidate(false); }

    // CameraRecording.
    CVideoPanel* CameraRecorder() override { return recorder_.get(); }
    // Does nothing when no recording runs, so callers need not test first.
    void StopCameraRecording() override
    {
        if (recorder_ && recorder_->m_bRecording)
            recorder_->StopRecording();
    }
    // The camera side's panels would hide the recording panel on every refresh (the viewer's
    // picture is the first frame only): it follows the control panel's recordings instead.
    CWnd* RecordPanel() override { return nullptr; }
    bool ContinuousCaptureRunning() override { return seriesRunning_; }
    void StartContinuousCapture(const std::filesystem::path& base, const capturesettings::Values*) override
    {
        seriesBase_ = base;
        seriesRunning_ = true;
    }
    void StopContinuousCapture() override { seriesRunning_ = false; }

    // FramePathHost.
    // On the camera's thread, which holds the camera's state lock while the UI thread's refresh
    // may be waiting for it: a send to the UI thread would wait for ever. The Capture button's
    // state is the one the refresh last gave it; the refresh enables it again once the pending
    // capture is cleared.
    bool CaptureButtonDisabled() override { return captureDisabled_; }
    void EnableCaptureButton(bool enable) override { captureDisabled_ = !enable; }
    // Posted rather than sent: the call returns at once and the turn is carried out later on the
    // UI thread, as if the button had been pressed.
    void RotateCommand() override
    {
        if (buttons_.GetSafeHwnd())
            buttons_.PostMessage(WM_COMMAND, CDoccamControlPanel::IDC_ROTATE);
    }
    // On the camera's thread: the panel shows it on the UI thread.
    void ShowStateIndicator(int item) override
    {
        if (buttons_.GetSafeHwnd())
            buttons_.PostMessage(CDoccamControlPanel::kShowIndicator, WPARAM(item));
    }
    bool LiveViewReady() override { return view_.GetSafeHwnd() != 0; }
    // Null unless this viewer is sharing its camera at the moment, so callers have to test the
    // result.
    LiveImageSender* PictureSender() override
    {
        CameraSharing* sharing = camera_.Sharing();
        return sharing && sharing->SharesCamera() ? sharing->PictureSender() : nullptr;
    }
    // The still grabber's stills come on the capture graph's thread: the playback window takes
    // the still on the UI thread.
    void ShowStill(
        const paint::Bitmap& still, const std::u16string& fileName, const std::u16string& title) override
    {
        {
            // The clone gives the UI thread a picture of its own in 32-bit format, independent of
            // what the caller does with the original afterwards. A still not yet shown is
            // replaced, so the newest one wins; file name and title change under the same lock and
            // stay matched to the picture.
            std::lock_guard lock(stillLock_);
            pendingStill_ = still.Clone(paint::Rect(0, 0, int(still.GetWidth()), int(still.GetHeight())),
                paint::PixelFormat32bppARGB);
            pendingStillFile_ = QString::fromStdU16String(fileName);
            pendingStillTitle_ = QString::fromStdU16String(title);
        }
        // A high-quality still asked for has come.
        framePath_.m_bCapturePending = 0;
        // The message carries no data: the handler in CreateFirstPanels fetches the still from the
        // pending fields.
        if (playback_.GetSafeHwnd())
            playback_.PostMessage(kShowStill);
    }
    // A series that ended normally says nothing; only a failed save is reported.
    void SeriesEnded(bool failed) override
    {
        if (failed)
            AfxMessageBox(QStringLiteral("Failed to save captured file"));
    }
    void SetFrameIntervals(int ms) override { camera_.SetFrameIntervals(ms); }
    // Asks the watched camera's viewer for a high-quality still. The caller's vector is changed
    // only after the reply reported success, and the answer is false for an empty picture as well.
    bool RemoteHighQualityStill(std::vector<BYTE>& jpeg) override
    {
        CameraRemote* remote = camera_.Remote();
        LxTelmir::CmdClient* client = remote ? remote->CommandClient() : nullptr;
        if (!RemoteCameraShown() || !client)
            return false;
        LxTelmir::HighQualitySnapshotCmd command;
        if (!client->SendCmd(command) || !command.reply.success)
            return false;
        jpeg = std::move(command.reply.bytes);
        return !jpeg.empty();
    }

    // CameraButtonsHost.
    CameraController& Camera() override { return camera_; }
    // Both tests are needed: the attached flag follows the plug notices, while the controller
    // object can outlast the camera it drove.
    bool LocalCameraRunning() override { return app_.m_bCameraAttached && camera_.StartedController(); }
    // True only once a remote picture has arrived. WatchesSharedCamera is already true before
    // that, from the moment watching begins.
    bool RemoteCameraShown() override
    {
        CameraSharing* sharing = camera_.Sharing();
        return sharing && sharing->ViewsSharedCamera() && sharing->RemotePictures() > 0;
    }
    // Without a remote part the caller gets a default-constructed record instead of an error.
    LxTelmir::DocCamStatusRecord RemoteStatus() override
    {
        CameraRemote* remote = camera_.Remote();
        return remote ? remote->LastStatus() : LxTelmir::DocCamStatusRecord{};
    }
    bool SharesCamera() override { return camera_.Sharing() && camera_.Sharing()->SharesCamera(); }
    bool RecordingToFile() override { return recorder_ && recorder_->m_bRecording; }
    RECT LiveViewRect() override { return view_.GetWindowRect(); }
    // The flag is the inverse of the setting: enhancement on gives 0, off gives 1. A camera
    // without the feature leaves it alone, yet the frame path is asked for a reset either way.
    void ImageEnhanceChanged(bool on, bool enhanceCapable) override
    {
        framePath_.m_bResetRequest = 1;
        if (enhanceCapable)
            app_.m_recorder.cameraRateFlag = on ? 0 : 1;
    }

    // PlaybackHost.
    std::filesystem::path RecordingFile() override
    {
        return recorder_ && recorder_->m_bRecording ? recorder_->m_strPath : std::filesystem::path();
    }
    void ShowHelp() override { main_.OnHelp(); }
    // The control panel owns the question once it exists.
    CWnd* QuestionOwner() override { return &main_; }
    void StillClosed() override { framePath_.SetStillShown(false); }

    // NetworkControlHost.
    CNetWorkPanel* SharingPanel() override
    {
        CNetWorkPanel* panel = camera_.Sharing() ? camera_.Sharing()->Panel() : nullptr;
        return panel && panel->GetSafeHwnd() ? panel : nullptr;
    }
    void StopStillSeries() override { framePath_.StopSeries(); }

    // CaptureSettingsHost.
    const CaptureChoices& Choices() override { return choices_; }
    // Holds for this run only: the mode goes to the frame path but is not written to disk, unlike
    // in StoreChoices.
    void SetCaptureMode(int mode) override
    {
        choices_.mode = mode;
        ApplyStillChoices();
    }
    void StoreChoices(const CaptureChoices& choices) override
    {
        // The choices take effect before they are written, so a failed write costs them only at
        // the next start.
        choices_ = choices;
        ApplyStillChoices();
        if (!WriteCaptureChoices(choices_))
            std::fprintf(stderr, "camviewer: the capture settings could not be kept for the next start\n");
    }
    void ApplyRecordingResolution(int resolution) override
    {
        if (recorder_)
            ApplyResolution(*recorder_, resolution);
    }
    bool RecordingOpen() override { return recorder_ && recorder_->m_bRecording; }
    bool WidePicture() override { return framePath_.m_bWide != 0; }
    // LocalCameraRunning and RemoteCameraShown as the camera buttons read them.
    DWORD ModelFeatures() override
    {
        // A missing camera gives 0, which reads as a model without features.
        CriticalSectionGuard state(camera_.StateLock());
        ZynDocCamController* controller = camera_.StartedController();
        return controller ? controller->GetDocCamModelFeature(0) : 0;
    }
    bool SeriesRunning() override { return framePath_.SeriesRunning(); }
    // The caller's folder is replaced only after a successful choice; on cancel or failure it
    // keeps its value.
    bool ChooseFolder(CWnd* owner, std::u16string& folder) override
    {
        QString path = QString::fromStdU16String(folder);
        if (ChooseWritableFolder(owner, path) <= 0)
            return false;
        folder = path.toStdU16String();
        return true;
    }

    // AnnotationHost.
    PointMappingInputs Picture() override
    {
        PointMappingInputs in;
        in.width = framePath_.Subject().Width();
        in.height = framePath_.Subject().Height();
        in.zoom = framePath_.Zoom();
        in.margin = framePath_.Margin();
        {
            // The displayed width can differ from the live picture's. With no shown picture the
            // field keeps its default.
            CriticalSectionGuard shown(app_.m_csShownPicture);
            if (const CFrameBuffer* picture = framePath_.Shown())
                in.displayedWidth = picture->Width();
        }
        if (framePath_.m_bLocalCamera) {
            CriticalSectionGuard state(camera_.StateLock());
            if (ZynDocCamController* controller = camera_.StartedController()) {
                in.source = PointMappingInputs::Source::LocalCamera;
                in.rotation = controller->m_rotate;
                // Both conditions must hold. The mask drops bit 7 of the model number, so 0x76 and
                // 0xF6 both match, while 0x77 does not.
                in.turnedModel = (controller->GetDocCamModelFeature(0) & kCameraRotationFeature)
                    && (controller->m_model & 0x7F) == kTurnedModel;
            }
        } else if (RemoteCameraShown()) {
            // A remote picture's rotation comes from the last status its viewer sent. If neither
            // source applies, the source and rotation keep their defaults.
            in.source = PointMappingInputs::Source::RemoteCamera;
            in.rotation = camera_.Remote() ? camera_.Remote()->LastStatus().rotation : 0;
        }
        return in;
    }
    CriticalSection& ShownPictureLock() override { return app_.m_csShownPicture; }
    bool CanAnnotate() override { return app_.CanAnnotateLiveImage() != 0; }
    // An index outside the list keeps the present cursor: with five cursors, -1 and 5 change
    // nothing. Without the second argument the new cursor is only remembered, and appears when
    // ShowCurrentCursor is next called.
    void SetCurrentCursor(int cursor, bool now) override
    {
        if (cursor >= 0 && size_t(cursor) < app_.m_cursors.size())
            app_.m_currentCursor = app_.m_cursors[size_t(cursor)];
        if (now && view_.GetSafeHwnd())
            ShowCurrentCursor(view_);
    }
    void ShowCurrentCursor(CWnd& view) override
    {
        if (QWidget* widget = view.GetWidget())
            widget->setCursor(app_.m_currentCursor);
    }

    // ControlPanelHost.
    bool CameraPictureExists() override { return ShowsCamera(); }
    // CanAnnotate as the annotation tools read it.
    int CurrentTool() override { return annotations_.currentToolId; }
    void SetCurrentTool(int id) override { annotations_.currentToolId = id; }
    void UseArrowCursor() override { SetCurrentCursor(kArrowCursor, false); }
    // Prepares the sub-panel and cursor for a tool just chosen. Freehand and line share one panel,
    // so its delete tooltip is rewritten each time; rectangle and ellipse share another.
    void AnnotationToolChosen(int kind) override
    {
        switch (kind) {
        case CControlPanel::FreehandKind:
            line_.SetDeleteTooltip(u"DeleteAllFreehandLine", u"Delete All Freehand");
            SetCurrentCursor(kArrowCursor, false);
            break;
        case CControlPanel::LineKind:
            line_.SetDeleteTooltip(u"DeleteAllLine", u"Delete All Line");
            SetCurrentCursor(kArrowCursor, false);
            break;
        case CControlPanel::RectangleKind:
        case CControlPanel::EllipseKind:
            // One template serves both shapes and the kind stored in it tells them apart: 6 for
            // the rectangle, 7 for the ellipse. It is set before the delete button is updated.
            if (GraphicTemplate* t = annotations_.CurrentTemplate())
                t->shapeKind = kind == CControlPanel::RectangleKind ? 6 : 7;
            shape_.UpdateDeleteButton();
            SetCurrentCursor(kArrowCursor, false);
            break;
        case CControlPanel::EraserKind:
            SetCurrentCursor(EraserCursor(annotations_.eraser.size, false), false);
            break;
        default:
            break;
        }
    }
    std::optional<ChosenFont> ChooseTextFont(const ChosenFont& initial, CWnd* owner) override
    {
        return ChooseFontWithColour(initial, owner);
    }
    void SetTextStyle(const TextStyle& style) override
    {
        // Focus returns to the live view even if no text template is found and the style is
        // dropped.
        if (view_.GetWidget())
            view_.SetFocus();
        GraphicTemplate* t = annotations_.templates.Find(kTextTool, 0);
        if (!t)
            return;
        t->fontName = style.face;
        t->fontSize = style.points;
        t->bold = style.bold;
        t->underline = style.underline;
        t->strikeOut = style.strikeOut;
        t->italic = style.italic;
        t->textColor = style.argb;
    }
    // Creates the chosen sub-panel's window inside the given one. The pointer returned refers to a
    // member of this object, so the caller must not delete it; null means that the window could
    // not be created.
    CLxBaseDialog* CreateSubPanel(SubPanel which, CWnd& panel) override
    {
        switch (which) {
        case SubPanel::Camera:
            return buttons_.CreatePanel(&panel) ? &buttons_ : nullptr;
        case SubPanel::Line:
            return line_.CreateIn(&panel, "ChildAnnotation2.png", CControlPanel::kSubPanelPlace) ? &line_
                                                                                                 : nullptr;
        case SubPanel::Shape:
            return shape_.CreateIn(&panel, "ChildAnnotation3.png", CControlPanel::kSubPanelPlace) ? &shape_
                                                                                                  : nullptr;
        case SubPanel::Eraser:
            return eraser_.CreateIn(&panel, "ChildAnnotation1.png", CControlPanel::kSubPanelPlace) ? &eraser_
                                                                                                   : nullptr;
        case SubPanel::Network:
            return network_.CreatePanel(&panel) ? &network_ : nullptr;
        }
        return nullptr;
    }
    RECT MainDialogRect() override { return main_.GetWindowRect(); }
    bool LiveViewFullScreen() override { return main_.m_bFullScreen != 0; }
    void RepaintRecordingClock() override { main_.InvalidateRect(kCaptionStrip, false); }
    QImage LivePicture() override
    {
        CriticalSectionGuard lock(app_.m_csShownPicture);
        LiveImageSubject& live = framePath_.Subject();
        // No picture yet gives a null image, which the caller can test for.
        if (live.Width() <= 0 || live.Height() <= 0)
            return {};
        const QImage shown(reinterpret_cast<const uchar*>(live.Pixels()), live.Width(), live.Height(),
            QImage::Format_ARGB32);
        // The aspect ratio is not kept: a 1280 x 720 picture shrinks to 0.8 of its width and grows
        // to about 1.07 of its height.
        return shown.scaled(1024, 768, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    bool RecordingChangesCameraMode() override
    {
        if (!recorder_)
            return false;
        // XGA is the case in which none of the smaller sizes is set: with m_b640x480 set the
        // answer is false, whatever the motion setting says.
        const bool xga = !recorder_->m_b800x600 && !recorder_->m_b640x480 && !recorder_->m_b320x240;
        return xga && framePath_.m_bAdaptMotion != 0;
    }
    // Only a clear "not enough" stops the recording; every other result of the check lets it
    // start.
    bool EnoughSpaceToRecord(const std::filesystem::path& folder) override
    {
        return recordfile::FreeSpace(folder, kRecordingFreeBytes) != recordfile::Space::NotEnough;
    }
    void SetRecordingTimeLimit(int seconds) override { app_.m_nRecordLimitSeconds = seconds; }
    // The capture settings' folder.
    QString RecordingFolder() override { return QString::fromStdU16String(choices_.folder); }
    // An empty string means that nothing is playing.
    QString PlayingClip() override
    {
        return playback_.GetWidget() && playback_.IsPlaying() ? playback_.m_strPath : QString();
    }
    void SetRecordingFlag(bool on) override { app_.m_bRecordingFlag = on ? 1 : 0; }
    void ShowRecordPanel(const QString& file) override
    {
        if (!recordPanel_)
            return;
        // Beside the control panel, clear of the view and of the buttons.
        const RECT control = panel_.GetWindowRect();
        // The two zeros for the size are ignored because of SWP_NOSIZE, and SWP_NOACTIVATE leaves
        // the keyboard focus where it was.
        recordPanel_->Panel().SetWindowPos(
            nullptr, control.right, control.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        recordPanel_->Panel().ShowRecording(std::filesystem::path(file.toStdU16String()));
    }
    int CaptureMode() override { return choices_.mode; }
    bool CapturePending() override { return framePath_.m_bCapturePending != 0; }
    bool PlaybackShowsClip() override
    {
        return playback_.m_nMode == CVideoPlayBackDialog::ClipOpen
            || playback_.m_nMode == CVideoPlayBackDialog::ClipEnded;
    }
    // Ends in the same Capture call as StartSeries, but first clears the mark that a still is
    // being shown.
    void CaptureSingleStill() override
    {
        framePath_.SetStillShown(false);
        framePath_.Capture();
    }
    // Does not go through the frame path: the still comes from the peer by command, is decoded
    // here and is handed straight to the playback window.
    void CaptureRemoteStill() override
    {
        CNetWorkPanel* panel = SharingPanel();
        LxTelmir::CmdClient* client = panel ? panel->Client() : nullptr;
        if (!client)
            return;
        // 1024 x 768 with flag 1, as the command's defaults are.
        LxTelmir::SnapshotCmd command;
        if (!client->SendCmd(command) || !command.reply.success || command.reply.bytes.empty())
            return;
        // The picture is read from the bytes received, and no further.
        std::unique_ptr<paint::Bitmap> still
            = paint::Bitmap::FromBytes(command.reply.bytes.data(), command.reply.bytes.size());
        // Bytes that do not decode to a picture end the capture quietly. The next name is asked
        // for only below this test, so a bad reply does not reach the naming.
        if (!still || still->GetWidth() == 0)
            return;
        // The name is built from the local time and the same folder and prefix as local stills,
        // with "jpg" when the application sets no extension.
        const StillNames::Names names = remoteNames_.Next(LocalNow(), choices_.folder, choices_.prefix,
            app_.m_strStillExtension.isEmpty() ? u"jpg" : app_.m_strStillExtension.toStdU16String());
        playback_.ShowStill(std::move(still), QString::fromStdU16String(names.fileName),
            QString::fromStdU16String(names.title));
    }
    void StartSeries() override { framePath_.Capture(); }
    void StopSeries() override { framePath_.StopSeries(); }
    // Only asks the camera for the still. It arrives later through the grabber, and ShowStill then
    // clears the pending flag set here. Without a started camera the method returns before setting
    // the flag, so the Capture button is not left waiting.
    void CaptureHighQuality() override
    {
        {
            CriticalSectionGuard state(camera_.StateLock());
            ZynDocCamController* controller = camera_.StartedController();
            if (!controller)
                return;
            controller->Set3MCapture();
        }
        framePath_.m_bCapturePending = 1;
    }
    void ClosePlayback() override { playback_.OnClose(); }
    void OpenClip(const QString& path) override { playback_.OpenClip(path); }
    void ShowPicture(const QString& path) override { playback_.ShowPicture(path); }
    void OpenSettings() override { OpenCaptureSettings(); }

    // RegionCaptureHost.
    void RaiseMainDialog() override { main_.BringWindowToTop(); }
    // The image has the size of the rectangle, so a rectangle from (100, 50) to (500, 350) gives
    // 400 x 300. An empty rectangle gives a null image, which is returned without grabbing.
    QImage GrabScreen(const RECT& source) override
    {
        QImage picture(
            int(source.right - source.left), int(source.bottom - source.top), QImage::Format_ARGB32);
        if (picture.isNull())
            return picture;
        CCamviewerApp::GrabDesktopToFrame(picture, source);
        return picture;
    }

private:
    void OpenCaptureSettings()
    {
        // The dialog works through this object's CaptureSettingsHost methods, so what the user
        // accepts comes back through StoreChoices.
        CSettingDialog dialog(*this);
        dialog.DoModal(&main_);
    }
    // Copies choices_ into the frame path, which does not look at choices_ itself. It has to be
    // called after each change to them, or stills go on with the old settings.
    void ApplyStillChoices()
    {
        ViewerFramePath::StillSettings stills;
        stills.mode = choices_.mode;
        stills.folder = choices_.folder;
        stills.prefix = choices_.prefix;
        // With no extension set by the application, the frame path's own default stays in force.
        if (!app_.m_strStillExtension.isEmpty())
            stills.extension = app_.m_strStillExtension.toStdU16String();
        stills.intervalIndex = choices_.intervalIndex;
        stills.shots = choices_.shots;
        framePath_.SetStillSettings(stills);
    }

    // Until the camera's first frame the live picture is the status picture on black.
    void PreparePlaceholderPicture()
    {
        LiveImageSubject& live = framePath_.Subject();
        // The image below wraps the live picture's memory and the painter draws straight into it,
        // so the lock is held to the end.
        CriticalSectionGuard shown(app_.m_csShownPicture);
        QImage picture(
            reinterpret_cast<uchar*>(live.Pixels()), live.Width(), live.Height(), QImage::Format_ARGB32);
        picture.fill(Qt::black);
        const QImage status(QString::fromStdU16String(
            (app_.m_strSkinFolder / "ToolBarDialogImage" / "ControlPanel" / "DoccamStatusPanel2.png")
                .u16string()));
        // Without the status picture the placeholder is plain black.
        if (status.isNull())
            return;
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, live.Width(), live.Height()), status);
    }

    // The local camera among the sharing panel's sources (the network sub-panel follows the
    // list): at the top while a camera is attached, chosen when nothing else is, and gone once
    // it is pulled out.
    void ListLocalCamera(bool attached)
    {
        // Without a sharing panel there is no list to keep up to date.
        CNetWorkPanel* panel = SharingPanel();
        if (!panel)
            return;
        CListBox& list = panel->m_sourceList;
        const QString local = QString::fromUtf16(
            zynGetString(u"CNetworkPanel", u"itemLocalDocumentCamera", u"Local Document Camera"));
        int at = -1;
        // Stops at the first match. The entry is found by its text, and -1 afterwards means that
        // the camera is not listed; this keeps a second arrival from listing it twice.
        for (int i = 0; i < list.GetCount() && at < 0; ++i)
            if (list.GetText(i) == local)
                at = i;
        if (attached && at < 0) {
            list.InsertString(0, local);
            // An existing selection is left alone, so plugging a camera in does not take the user
            // away from a camera being watched. Otherwise the handler is called directly, since
            // selecting in code does not stand for a user's click.
            if (list.GetCurSel() < 0) {
                list.SetCurSel(0);
                panel->OnSelchangeSourceList();
            }
        } else if (!attached && at >= 0) {
            // The selection is cleared before the entry goes, so that it does not pass to whatever
            // entry takes that place.
            if (list.GetCurSel() == at)
                list.SetCurSel(-1);
            list.DeleteString(UINT(at));
            // Plugged in again, the camera is chosen anew.
            if (panel->m_strCurrentSource == local)
                panel->m_strCurrentSource.clear();
        }
        panel->Invalidate(false);
    }

    // Notices come on the watch's thread and wait for the view's window on the UI thread.
    void WatchDevices()
    {
        SimulatedDevicePlugs::StartIfRequested();
        // Takes the whole queue in one swap and works through it outside the lock, because
        // starting a camera can take seconds and the watch's thread must be able to add notices
        // meanwhile.
        view_.AddMessageHandler(hotplug::WM_DEVICECHANGE, [this](WPARAM, LPARAM) -> LRESULT {
            std::deque<hotplug::DeviceNotice> notices;
            {
                std::lock_guard lock(noticeLock_);
                notices.swap(notices_);
            }
            for (const hotplug::DeviceNotice& notice : notices)
                OnDeviceChange(notice);
            return TRUE;
        });
        // Runs on the watch's thread and only queues the notice. A message is posted just for the
        // first notice in an empty queue: three in quick succession cause one message, whose
        // handler deals with all three in order. Once the handler has emptied the queue, the next
        // notice posts again.
        deviceWatch_ = hotplug::WatchDevices([this](const hotplug::DeviceNotice& notice) {
            bool first = false;
            {
                std::lock_guard lock(noticeLock_);
                first = notices_.empty();
                notices_.push_back(notice);
            }
            if (first)
                view_.PostMessage(hotplug::WM_DEVICECHANGE);
        });
    }

    void OnDeviceChange(const hotplug::DeviceNotice& notice)
    {
        // Notices about other devices are dropped here, without a repaint.
        if (!IsCameraNotice(notice.path))
            return;
        if (notice.event == hotplug::DBT_DEVICEARRIVAL)
            OnCameraArrival();
        else if (notice.event == hotplug::DBT_DEVICEREMOVECOMPLETE)
            OnCameraRemoval();
        view_.Invalidate(false);
    }

    // A camera plugged in while none is attached starts; a second one changes nothing.
    void OnCameraArrival()
    {
        if (app_.m_bCameraAttached)
            return;
        // A controller left from an earlier camera is stopped before a new start, so its frames do
        // not run into the new camera's.
        if (ZynDocCamController* old = camera_.Controller(); old && old->GetDocCamModel())
            old->Stop();
        // A frame still being worked on is waited for, but not for ever.
        if (!camera_.LiveImage().WaitUntilIdle(kFrameWaitMs))
            std::fprintf(stderr, "camviewer: a camera frame was still being handled after %u ms\n",
                unsigned(kFrameWaitMs));
        // Raised only while the start is running, so other parts of the application can tell a
        // camera being started from one that is missing.
        app_.m_bStartingCamera = 1;
        const int started = StartViewerCamera();
        app_.m_bStartingCamera = 0;
        app_.m_bFrameSinceSwitch = 0;
        // The attached flag stays at 0, so plugging the camera in again gets past the test at the
        // top and makes a fresh attempt.
        if (!started) {
            SetSharingStatus(QString::fromUtf16(
                zynGetString(u"Camviewer3", u"UsbUnconnected", u"USB is not well connected")));
            app_.m_bCameraAttached = 0;
            DisableSharingControls();
            return;
        }
        SetSharingStatus(QString());
        app_.m_bCameraAttached = 1;
        LocalCameraStarted();
    }

    // A camera started after start-up: it can be shared and is among the sharing sources.
    void LocalCameraStarted()
    {
        // Reached from a plug notice and from RefreshLocalCamera alike, after the camera has
        // started. It undoes what DisableSharingControls did to the recorder flag and the start
        // button.
        UseLocalCamera();
        if (CNetWorkPanel* panel = SharingPanel())
            if (CWnd* start = panel->GetDlgItem(CNetWorkPanel::IDC_START_SHARING))
                start->EnableWindow(true);
        if (network_.GetSafeHwnd())
            network_.CameraToShare();
        ListLocalCamera(true);
        // The next refresh shows the effect of the new camera, which can differ from the previous
        // one's.
        effectPicturesDue_ = true;
    }

    // The attached camera pulled out: its series and recording stop and the view shows the
    // placeholder.
    void OnCameraRemoval()
    {
        // Further removal notices after the first find the flag at 0 and change nothing.
        if (!app_.m_bCameraAttached)
            return;
        // Series and recording are stopped while the camera still counts as attached; the flags
        // are cleared after that.
        StopContinuousCapture();
        StopCameraRecording();
        app_.m_bRecordingFlag = 0;
        RecordingEnded();
        framePath_.m_bCapturePending = 0;
        app_.m_bCameraAttached = 0;
        camera_.m_bCameraStarted = 0;
        app_.m_bFrameSinceSwitch = 0;
        // The camera it shared is gone: its registration is withdrawn.
        if (CNetWorkPanel* panel = SharingPanel(); panel && panel->IsSharing())
            panel->OnStartStopSharing();
        SetSharingStatus(
            QString::fromUtf16(zynGetString(u"Camviewer3", u"UsbUnconnected", u"USB is not well connected")));
        DisableSharingControls();
        // Comes after DisableSharingControls, so the server name field ends up enabled whatever
        // that call did to the sub-panel.
        if (network_.GetSafeHwnd())
            network_.m_serverName.EnableWindow(true);
        ListLocalCamera(false);
        effectPicturesDue_ = true;
    }

    // Region capture: the live view's presses, moves and releases go to the overlay over it.
    bool RouteToRegionCapture(UINT message, UINT flags, POINT point)
    {
        if (annotations_.currentToolId != kRegionCaptureTool)
            return false;
        if (message == WM_LBUTTONDOWN) {
            // A text box still open closes as a press elsewhere closes it.
            annotations_.CloseTextBox(view_);
            // The press is still used up when there is no picture to capture from, so it does not
            // fall through to another tool.
            if (!CanAnnotate())
                return true;
            capture_.ShowOver(view_.GetWindowRect());
            capture_.OnLButtonDown(flags, point);
        } else if (message == WM_MOUSEMOVE) {
            // Moves count only during a drag; without a press before them they are swallowed.
            if (capture_.Dragging())
                capture_.OnMouseMove(flags, point);
        } else if (message == WM_LBUTTONUP) {
            // The overlay is laid over the view's present rectangle again before the release is
            // passed on.
            capture_.ShowOver(view_.GetWindowRect());
            capture_.OnLButtonUp(flags, point);
        }
        return true;
    }

    // localtime_r fills a structure of the caller's own, unlike localtime, whose shared result
    // another thread could overwrite.
    static std::tm LocalNow()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local;
    }

    void SetSharingStatus(const QString& text)
    {
        if (CNetWorkPanel* panel = SharingPanel())
            if (CWnd* status = panel->GetDlgItem(CNetWorkPanel::IDC_STATUS))
                status->SetWindowText(text);
    }

    // True as soon as another viewer's camera is chosen for watching, before its first picture.
    // RefreshPanels uses it, so local frames are held back from that moment.
    bool WatchesSharedCamera() const
    {
        CameraSharing* sharing = camera_.Sharing();
        return sharing && sharing->ViewsSharedCamera();
    }

    // Either source will do: a local camera that is attached and started, or a watched one that
    // has delivered at least one picture.
    bool ShowsCamera()
    {
        if (app_.m_bCameraAttached && camera_.StartedController())
            return true;
        CameraSharing* sharing = camera_.Sharing();
        return sharing && sharing->ViewsSharedCamera() && sharing->RemotePictures() > 0;
    }

    static UINT AdjustId(AdjustButton button)
    {
        switch (button) {
        case AdjustButton::BrightnessUp:
            return adjustment::IDC_BRIGHTNESS_IN;
        case AdjustButton::BrightnessDown:
            return adjustment::IDC_BRIGHTNESS_OUT;
        case AdjustButton::ContrastUp:
            return adjustment::IDC_CONTRAST_IN;
        // Leaves the switch for the return below, which also gives any other value a defined
        // result.
        case AdjustButton::ContrastDown:
            break;
        }
        return adjustment::IDC_CONTRAST_OUT;
    }

    CCamviewerApp& app_;
    // Declared ahead of camera_, which takes references to this flag, to closing_ and to both
    // folders when it is constructed.
    std::atomic<int> startupComplete_{0};
    std::atomic<int> closing_{0};
    const std::filesystem::path installFolder_;
    const std::filesystem::path userSettingsFolder_;
    AuxiliaryWindow auxiliary_;
    CMainDialog main_;
    // After the main dialog: its panels, the main dialog's owned windows, go first.
    CameraController camera_;
    // After the camera: a zoom's wait still running ends with the windows.
    QObject zoomWaits_;
    // Must follow camera_, whose frame-busy flag it refers to, and come before the grabber and the
    // view, which refer to it.
    ViewerFramePath framePath_;
    // A still the sharing panel asked for on a watching peer's behalf goes back to that peer
    // through the snapshot panel, whose still callback the grabber stands in for.
    StillGrabber grabber_{framePath_, closing_, [this](ZynFrameBuffer& still) {
                              // The still goes to the snapshot panel only while the camera is
                              // shared. This runs on the capture graph's thread, inside the
                              // grabber's callback.
                              if (CDoccamSnapshotPanel* panel = camera_.SnapshotPanel();
                                  panel && SharesCamera())
                                  panel->TakeStill(still);
                          }};
    CViewDialog view_;
    // The indicator asks buttons_, which is declared after it and in turn takes a reference to the
    // indicator. This works because the function is called only when values are needed, not during
    // construction.
    CDoccamIndicatorDialog indicator_{app_.m_strSkinFolder, [this] { return buttons_.CurrentValues(); }};
    CDoccamControlPanel buttons_{app_.m_strSkinFolder, *this, indicator_};
    CVideoPlayBackDialog playback_{app_.m_strSkinFolder, *this};
    // Guards the still, its file name and its title as one set: the capture thread writes them and
    // the UI thread takes them.
    std::mutex stillLock_;
    std::unique_ptr<paint::Bitmap> pendingStill_;
    QString pendingStillFile_, pendingStillTitle_;
    CPanDialog pan_{app_.m_strSkinFolder, camera_};
    CNetWorkControlPanel network_{app_.m_strSkinFolder, *this};
    CaptureChoices choices_;
    WatchedPictures watched_{
        camera_.LiveImage().Subject(), framePath_.Subject(), app_.m_csFrame, app_.m_csShownPicture, [this] {
            // Besides answering, this clears the local-camera flag at once on the sharing client's
            // thread, so a local frame does not come between the first remote picture and the next
            // refresh.
            const bool watching = WatchesSharedCamera();
            if (watching)
                framePath_.m_bLocalCamera = 0;
            return watching;
        }};
    // The tools draw on page 0 of the application's annotation document, the page the frame
    // path draws over the picture.
    LiveAnnotations annotations_{*this, app_.AnnotationPage()};
    CAnnotationLine line_{
        app_.m_strSkinFolder, annotations_, AnnotationPalette{app_.m_colours, app_.m_penWidths}};
    CAnnotationRectangle shape_{
        app_.m_strSkinFolder, annotations_, AnnotationPalette{app_.m_colours, app_.m_penWidths}};
    CAnnotationEraser eraser_{
        app_.m_strSkinFolder, annotations_, AnnotationPalette{app_.m_colours, app_.m_penWidths}};
    CCaptureSelectionDialog selection_;
    CCaptureDialog capture_{selection_, *this};
    // After the sub-panels it hosts and the playback window it opens.
    CControlPanel panel_{app_.m_strSkinFolder, *this, capture_};
    StillNames remoteNames_;
    std::unique_ptr<QObject> undoKey_;
    std::unique_ptr<CVideoPanel> recorder_;
    // After the recorder it drives.
    std::unique_ptr<ViewerRecordPanel> recordPanel_;
    // Guards the queue below, filled by the watch's thread and emptied on the UI thread.
    std::mutex noticeLock_;
    std::deque<hotplug::DeviceNotice> notices_;
    // Last: its notices reach the members above.
    std::unique_ptr<hotplug::DeviceWatch> deviceWatch_;
    bool seriesRunning_ = false;
    std::filesystem::path seriesBase_;
    // Starts as true, so the first refresh that finds the buttons created sets the effect
    // pictures.
    bool effectPicturesDue_ = true;
    // The Capture button as the camera's thread sees it (see CaptureButtonDisabled).
    std::atomic<bool> captureDisabled_{false};
};

} // namespace

// The caller owns the result and sees only the ViewerParts interface. The windows keep a reference
// to the application, which must therefore outlive them.
std::unique_ptr<ViewerParts> MakeViewerWindows(CCamviewerApp& app)
{
    return std::make_unique<ViewerWindows>(app);
}

} // namespace viewer
