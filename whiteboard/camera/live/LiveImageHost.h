#pragma once
// What the camera frame path asks of the rest of the program: the camera, recording, snapshot
// and sharing panels, and the image-enhance settings. Every call comes on the camera's
// delivery thread, so an answer is a flag read whole or a post to the panel's own thread.
// The program's side is the camera controller's (camera/control).

#include "platform/base/WinTypes.h"

#include <cstddef>

class CFrameBuffer;

// The multicast picture sender of the sharing panel.
class LiveImageSender {
public:
    virtual ~LiveImageSender() = default;
    // The 64-byte meta block the pictures carry: the camera's status record, zero-padded.
    virtual void FillCapabilityV2(BYTE (&meta)[64]) = 0;
    virtual int JpegQuality() = 0;
    virtual bool SendImage(const BYTE* meta, size_t metaLength, const BYTE* jpeg, size_t jpegLength) = 0;
};

class LiveImageHost {
public:
    virtual ~LiveImageHost() = default;

    // The snapshot panel's capture button.
    virtual bool SnapshotButtonDisabled() = 0;
    virtual void EnableSnapshotButton() = 0;
    // The camera control panel's rotate flag, which follows the camera's rotate button.
    virtual void SetRotateButtonFlag(bool held) = 0;
    // Camera frames flow: the frame-interval values go to 33 ms.
    virtual void FramesFlowing() = 0;

    // The sharing panel's camera-usable flag.
    virtual bool CameraUsable() = 0;
    // The camera recorder records (either flag) and has fully started.
    virtual bool CameraRecorderRecording() = 0;
    // The camera recorder wants a frame.
    virtual bool CameraRecorderWantsFrame() = 0;
    // The recorder's copy of a finished frame, taken under the recorder frame lock.
    virtual void CopyToRecorder(CFrameBuffer& frame) = 0;
    // The sharing panel serves the camera, views a shared one, or this computer shares its own.
    virtual bool ServesCamera() = 0;
    virtual bool ViewsSharedCamera() = 0;
    virtual bool SharesCamera() = 0;
    // Null while nothing is shared.
    virtual LiveImageSender* PictureSender() = 0;

    // The frame turned between 16:9 and another shape.
    virtual void WideFrameChanged() = 0;
    virtual void ReadImageEnhanceSettings() = 0;
};
