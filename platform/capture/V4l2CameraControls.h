#pragma once
// The standard controls of a V4L2 node: brightness, contrast and saturation as they are;
// white balance as its temperature with the automatic switch beside it; focus as its
// absolute position with continuous auto focus beside it.

#include "platform/base/UniqueFd.h"
#include "platform/capture/CameraControls.h"

namespace capture {

class V4l2CameraControls : public CameraControls {
public:
    explicit V4l2CameraControls(UniqueFd fd);

    bool Get(VideoControl control, long& value, ControlMode& mode) override;
    bool Set(VideoControl control, long value, ControlMode mode) override;
    bool Range(VideoControl control, ControlRange& range) override;

private:
    bool Read(uint32_t id, long& value) const;
    bool Write(uint32_t id, long value) const;

    UniqueFd fd_;
};

} // namespace capture
