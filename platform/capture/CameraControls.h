#pragma once
// The standard picture and camera controls of a UVC camera, as the camera SDK uses them:
// a value with its mode (automatic or manual), and the range of the value. A control the
// camera lacks fails every call.

#include <memory>

namespace capture {

enum class VideoControl { Brightness, Contrast, Saturation, WhiteBalance, Focus };
enum class ControlMode { Manual, Automatic };

struct ControlRange {
    long minimum = 0;
    long maximum = 0;
    long step = 1;
    long defaultValue = 0;
    bool canBeAutomatic = false;
};

class CameraControls {
public:
    virtual ~CameraControls() = default;
    virtual bool Get(VideoControl control, long& value, ControlMode& mode) = 0;
    // Automatic hands the control to the camera and leaves the value alone.
    virtual bool Set(VideoControl control, long value, ControlMode mode) = 0;
    virtual bool Range(VideoControl control, ControlRange& range) = 0;
};

} // namespace capture
