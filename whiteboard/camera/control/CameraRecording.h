#pragma once
// What the camera controller asks of the recording side: the camera recorder, its panel, and
// the continuous capture of the snapshot panel. The recording service is the program's side.

#include <filesystem>

class CVideoPanel;
class CWnd;
namespace capturesettings {
struct Values;
}

class CameraRecording {
public:
    virtual ~CameraRecording() = default;

    // Null before start-up made it.
    virtual CVideoPanel* CameraRecorder() = 0;
    // Through the camera record panel when it exists (its time fields reset), else the
    // recorder itself.
    virtual void StopCameraRecording() = 0;
    virtual CWnd* RecordPanel() = 0;

    virtual bool ContinuousCaptureRunning() = 0;
    // A timed capture into files named after base; stored: the setting dialog's choices.
    virtual void StartContinuousCapture(
        const std::filesystem::path& base, const capturesettings::Values* stored)
        = 0;
    virtual void StopContinuousCapture() = 0;
};
