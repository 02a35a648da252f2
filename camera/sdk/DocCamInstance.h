#pragma once
// One row of the camera SDK's process-wide device table.

namespace capture {
struct VideoInputInfo;
}
class ZynDocCamController;

struct DOCCAM_INSTANCE {
    ZynDocCamController* owner = nullptr; // the controller bound to this camera
    const capture::VideoInputInfo* filter = nullptr; // the capture device; null on the command channel
    const char16_t* path = nullptr; // a property-channel interface path, or null
    int deviceIndex = 0; // position of the capture device in the video device's list
};
