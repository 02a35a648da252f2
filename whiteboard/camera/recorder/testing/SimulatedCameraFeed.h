#pragma once
// The simulated camera feeding a RecorderShared the way the program does: the maker's UVC
// camera streams MJPEG through the camera controller into the live-image frame path, whose
// recorder copy fills the recorder frame buffer. One feed at a time: the controller's
// callback has no context.

#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/ZynVideoDevice.h"
#include "platform/capture/CaptureDevices.h"
#include "platform/capture/SimulatedCaptureDevices.h"
#include "platform/usb/CommandChannelDevices.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usb/SimulatedCommandChannelDevice.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/live/LiveImageHost.h"
#include "whiteboard/camera/recorder/RecorderShared.h"

#include <atomic>
#include <memory>

class SimulatedCameraFeed : public LiveImageHost {
public:
    SimulatedCameraFeed(RecorderShared& shared, int width, int height, double framesPerSecond)
        : shared_(shared)
    {
        usb::SetCommandChannelFactory(
            [] { return std::make_unique<usb::SimulatedCommandChannelDevice>(nullptr); });
        devices_->Add(u"Board Camera UVC", 0x2C3A, 0x0201, std::make_shared<usb::SimulatedCamera>(), {});
        devices_->SetStream(
            0, {{capture::PixelFormat::Mjpg, width, height, 333333, 333333}}, framesPerSecond);
        capture::SetCaptureDevices(devices_);
        // The controller finds the devices when it is made.
        controller_ = std::make_unique<ZynDocCamController>();
        attached_ = controller_->AttachDevice(0, 1) == 1;
        static_cast<ZynVideoDevice*>(ZynDocCamController::GetInternalObject())
            ->SetVideoFormat(width, height, 333333, ColFmtMJPG);
        path_.SetController(controller_.get());
        current = this;
        controller_->SetCallbackFunction(&SimulatedCameraFeed::OnFrame);
    }
    ~SimulatedCameraFeed() override
    {
        Stop();
        current = nullptr;
        capture::SetCaptureDevices(nullptr);
        usb::SetCommandChannelFactory({});
    }

    bool Start() { return attached_ && controller_->StartCapture() == 1; }
    void Stop()
    {
        controller_->Stop();
        path_.SetController(nullptr);
        path_.WaitUntilIdle(2000);
    }
    long Frames() const { return frames_; }
    CameraFramePath& Path() { return path_; }
    // The lock the frame path sends its pictures under.
    CriticalSection& CameraFrameLock() { return cameraFrame_; }

    bool CameraUsable() override { return true; }
    // Every frame is built and copied, recording or not, so a run without a recording costs
    // the same camera work as one with it.
    bool CameraRecorderRecording() override { return true; }
    bool CameraRecorderWantsFrame() override { return true; }
    void CopyToRecorder(CFrameBuffer& frame) override
    {
        shared_.DeliverCameraFrame(frame);
        ++frames_;
    }
    void WideFrameChanged() override { shared_.wideCamera = path_.m_bWideFrame.load(); }
    // No snapshot, sharing or image-enhance panels beside the recorder.
    bool SnapshotButtonDisabled() override { return false; }
    void EnableSnapshotButton() override { }
    void SetRotateButtonFlag(bool) override { }
    void FramesFlowing() override { }
    bool ServesCamera() override { return false; }
    bool ViewsSharedCamera() override { return false; }
    bool SharesCamera() override { return false; }
    LiveImageSender* PictureSender() override { return nullptr; }
    void ReadImageEnhanceSettings() override { }

private:
    static void OnFrame(BYTE* data, int width, int height, int size)
    {
        if (SimulatedCameraFeed* feed = current)
            feed->path_.OnCameraFrame(data, width, height, size);
    }
    static inline std::atomic<SimulatedCameraFeed*> current{nullptr};

    RecorderShared& shared_;
    std::shared_ptr<capture::SimulatedCaptureDevices> devices_
        = std::make_shared<capture::SimulatedCaptureDevices>();
    std::unique_ptr<ZynDocCamController> controller_;
    bool attached_ = false;
    std::atomic<int> startupComplete_{1}, closing_{0}, busy_{0};
    CriticalSection cameraFrame_, liveImage_;
    CameraFramePath path_{
        {*this, startupComplete_, closing_, busy_, cameraFrame_, liveImage_, shared_.recordFrameLock}};
    std::atomic<long> frames_{0};
};
