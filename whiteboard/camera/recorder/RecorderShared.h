#pragma once
// What the two recorders share with the rest of the program: the frame buffers the camera's
// frame path and the screen-recording thread fill, their flags, the frame-interval history,
// the switches the recorders read, the application's locks, and where the recorders' notices
// go. The application owns one; tests make their own and feed it frames.

#include "framebuffer/ZynFrameBuffer.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/TickCount.h"

#include <QString>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

class CVideoPanel;

struct RecorderShared {
    ZynFrameBuffer cameraFrame; // the recorder frame buffer
    ZynFrameBuffer screenFrame;
    std::atomic<int> cameraNewFrame{0};
    std::atomic<DWORD> cameraFrameTick{0}; // when cameraFrame came
    std::atomic<int> screenNewFrame{0};
    std::atomic<int> writerBusy{0};
    std::atomic<int> recordingStopped{0};
    int recordThreadRunning = 0; // under recordThreadLock
    std::atomic<int> wideCamera{0}; // the camera picture is 16:9
    std::atomic<int> cameraRateFlag{0};
    std::atomic<int> audioOff{0};
    std::atomic<int> deviceDeliveredAudio{0};
    std::atomic<int> localCameraPresent{1};
    std::atomic<int> shuttingDown{0};

    CriticalSection cameraLock;
    CriticalSection recordFrameLock;
    CriticalSection recordThreadLock;

    // A message for the user (a recording that could not start or stopped by itself).
    std::function<void(const QString&)> alert;
    // A private message to the main window (9035: the frame size changed).
    std::function<void(unsigned message)> postToMainWindow;
    // The camera's last three frame intervals in milliseconds, newest first, as the camera's
    // owner keeps them; unset: 33 ms each.
    std::function<std::array<int, 3>()> frameInterval;
    // The save dialog of a start without a file: the file chosen, nothing when cancelled.
    std::function<std::optional<std::filesystem::path>()> askSavePath;
    // On the thread that started or resumed a recording, once the recorder takes frames: what
    // rests while nothing records wakes up.
    std::function<void(CVideoPanel& recorder)> recordingRuns;

    // What the camera's frame callback does with each live frame for the recorder: the copy,
    // and the recorder's frame pump woken at once.
    void DeliverCameraFrame(ZynFrameBuffer& frame)
    {
        {
            CriticalSectionGuard guard(recordFrameLock);
            cameraFrame.Copy(frame);
            MarkCameraFrame();
        }
        WakeRecorder();
    }

    // Under recordFrameLock, once cameraFrame holds a new picture.
    void MarkCameraFrame()
    {
        cameraFrameTick = GetTickCount();
        cameraNewFrame = 1;
    }

    // After cameraNewFrame, recordingStopped or shuttingDown was set.
    void WakeRecorder()
    {
        // Taken and left so that a pump between its check and its wait cannot miss the call.
        {
            std::lock_guard guard(frameSignalMutex);
        }
        frameSignal.notify_all();
    }

    // The frame pump's wait: until a new camera frame, the end of the recording, or limit;
    // whether a new frame is there.
    bool WaitForCameraFrame(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(frameSignalMutex);
        frameSignal.wait_for(
            lock, limit, [this] { return cameraNewFrame || recordingStopped || shuttingDown; });
        return cameraNewFrame != 0;
    }

private:
    std::mutex frameSignalMutex;
    std::condition_variable frameSignal;
};
