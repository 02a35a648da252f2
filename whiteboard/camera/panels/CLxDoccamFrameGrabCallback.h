#pragma once
// The camera's still-image callback: a still arrives on the camera's thread as a JPEG (or an
// uncompressed YUY2 sample), lands in the snapshot panel's still buffer, raises the still's
// arrival flag and is handed to the panel as its command 15. Not reference counted: it lives
// as long as the panel that embeds it.

#include "camera/sdk/SampleGrabberCallback.h"
#include "platform/base/WinTypes.h"

#include <optional>

class CDoccamSnapshotPanel;

class CLxDoccamFrameGrabCallback : public SampleGrabberCallback {
public:
    explicit CLxDoccamFrameGrabCallback(CDoccamSnapshotPanel& panel);

    long SampleCB(double sampleTime, void* sample) override;
    long BufferCB(double sampleTime, unsigned char* buffer, long length) override;

    // The size of an uncompressed still: the capture resolution when the sample is one
    // YUY2 picture of it, else nothing.
    static std::optional<SIZE> Yuy2StillSize(long length, SIZE captureResolution);

private:
    CDoccamSnapshotPanel& m_panel;
};
