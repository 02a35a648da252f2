#pragma once
// A camera controller alone, as a program holds one: its board and recording sides recorded,
// the locks and flags of its own, the simulated cameras of CameraRig, no application.

#include "camera/sdk/ZynDocCamController.h"
#include "platform/ui/CWnd.h"
#include "whiteboard/camera/control/CameraBoard.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/CameraRecording.h"
#include "whiteboard/camera/control/tests/CameraRig.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/recorder/RecorderShared.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// What the controller asked of the board, one line a call.
// The simulated camera's exchanges as "code b1 b2 b3;" each, inquiries marked "?".
inline std::string SentCommands(const std::vector<usb::SimulatedCamera::Exchange>& exchanges)
{
    std::string text;
    for (const usb::SimulatedCamera::Exchange& e : exchanges) {
        char one[32];
        std::snprintf(one, sizeof one, "%s%02X %d %d %d;", e.inquiry ? "?" : "", e.bytes[0], e.bytes[1],
            e.bytes[2], e.bytes[3]);
        text += one;
    }
    return text;
}

class RecordedCameraBoard : public CameraBoard {
public:
    CWnd* MainWindow() override { return window; }
    void RegisterPanel(CLxBaseDialog&, bool floating) override
    {
        calls.push_back(floating ? "floating" : "panel");
    }
    void InsertCameraSnapshot(bool newPage, SIZE size) override
    {
        calls.push_back("snapshot " + std::to_string(newPage) + " " + std::to_string(size.cx) + "x"
            + std::to_string(size.cy));
    }
    void InsertCameraPicture() override { calls.push_back("camera picture"); }
    bool PageHasCameraGraphic() override { return pageHasCamera; }
    void CameraGraphicChanged() override { calls.push_back("camera graphic changed"); }
    bool OnSharedClientPage() override { return false; }
    bool OnlyFirstFrame() override { return true; }
    void SelectCameraTool() override { calls.push_back("camera tool"); }
    void RefreshMenuState() override { calls.push_back("menu state"); }

    CWnd* window = nullptr;
    bool pageHasCamera = false;
    std::vector<std::string> calls;
};

// No recorders beside the controller: the camera recorder is not made.
class NoCameraRecording : public CameraRecording {
public:
    CVideoPanel* CameraRecorder() override { return nullptr; }
    void StopCameraRecording() override { ++stops; }
    CWnd* RecordPanel() override { return nullptr; }
    bool ContinuousCaptureRunning() override { return capturing; }
    void StartContinuousCapture(const std::filesystem::path&, const capturesettings::Values*) override
    {
        capturing = true;
    }
    void StopContinuousCapture() override { capturing = false; }

    int stops = 0;
    bool capturing = false;
};

class CameraControllerRig {
public:
    CameraControllerRig()
        : camera(std::make_unique<CameraController>(CameraController::Links{
            board, recording, recorder, cameraFrame, liveImage, startupComplete, closing, install, user}))
    {
    }

    // The camera started on the rig's device, its frames kept out of the frame path so that
    // nothing but the test changes the controller's state.
    ZynDocCamController& StartQuiet()
    {
        EXPECT_EQ(camera->StartCamera(), 1);
        camera->LiveImage().SetController(nullptr);
        EXPECT_TRUE(camera->LiveImage().WaitUntilIdle(2000));
        // As before any frame: no status update has answered yet.
        camera->LiveImage().m_nStatusResult = 0;
        return *camera->Controller();
    }

    CameraRig rig;
    RecordedCameraBoard board;
    NoCameraRecording recording;
    RecorderShared recorder;
    CriticalSection cameraFrame, liveImage;
    std::atomic<int> startupComplete{1}, closing{0};
    std::filesystem::path install, user;
    std::unique_ptr<CameraController> camera;
};
