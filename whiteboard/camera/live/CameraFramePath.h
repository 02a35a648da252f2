#pragma once
// The road of a camera frame to the page: the controller's callback decodes or converts the
// frame into one of two alternating buffers, applies the camera's software effects and the
// digital zoom, and copies the result into the live-image subject under the camera frame
// lock with the live-image lock inside it; the views are told outside both. The picture is
// also handed to the camera recorder and to the sharing panel's sender.
//
// Runs on the camera's delivery thread. The busy flag is up exactly while a frame is worked
// on, on every way out of the callback; WaitUntilIdle never waits without a limit. A frame
// that does not decode is dropped and the previous picture stays. While nothing shows,
// records or shares the picture, the camera is told to keep its pictures: its frames still
// come, with their status, but cost nothing to copy, and only ten a second unless a high-quality
// still is awaited (its frames are counted).

#include "platform/base/CriticalSection.h"
#include "platform/base/WinTypes.h"
#include "whiteboard/camera/live/CFrameBuffer.h"
#include "whiteboard/camera/live/LiveImageSubject.h"

#include <atomic>
#include <memory>

class LiveImageHost;
namespace paint {
class Image;
}
class ZynDocCamController;

class CameraFramePath {
public:
    // The program-wide state the path shares with the application object.
    struct Shared {
        LiveImageHost& host;
        const std::atomic<int>& startupComplete;
        const std::atomic<int>& closing;
        std::atomic<int>& frameBusy;
        CriticalSection& cameraFrame;
        CriticalSection& liveImage;
        CriticalSection& recorderFrame;
    };

    explicit CameraFramePath(Shared shared);
    ~CameraFramePath();
    CameraFramePath(const CameraFramePath&) = delete;
    CameraFramePath& operator=(const CameraFramePath&) = delete;

    // The controller whose frames arrive; null stops the path.
    void SetController(ZynDocCamController* controller) { m_pController = controller; }
    void OnCameraFrame(BYTE* data, int width, int height, int size);
    // Non-zero when a picture was encoded.
    int SendLiveImageFrame();
    // The live picture becomes the picture given, on black, stretched to the live picture's
    // size; the views are told. Null leaves it black.
    void ShowStillPicture(const paint::Image* picture);
    // True once no frame is being worked on; false when one still is after the time limit.
    bool WaitUntilIdle(DWORD milliseconds) const;

    LiveImageSubject& Subject() { return m_subject; }
    // The last complete frame; read under the camera frame lock.
    CFrameBuffer* LastFrame() const { return m_pLastFrame; }
    const RECT& LastZoomRect() const;

    // Set by the re-attach of a camera: the frame count starts again.
    std::atomic<int> m_bRestart{0};
    // Kept by the camera control panel: 0 to 3 quarter turns.
    std::atomic<int> m_nRotationStep{0};
    // The program's own image-enhance state on model-family cameras.
    std::atomic<int> m_bImageEnhance{0};
    // A page is drawing a live camera graphic.
    std::atomic<int> m_bLiveImageInView{0};
    // The result of the last status update of the camera.
    std::atomic<int> m_nStatusResult{0};
    std::atomic<int> m_bRotatedInUse{0};
    std::atomic<int> m_bWideFrame{0};

    int m_nFrameCount = 0;
    DWORD m_dwFirstFrameTick = 0;
    DWORD m_dwLastFrameTick = 0;
    double m_dDecodeErrors = 0, m_dDecodeFrames = 0;
    DWORD m_dwFirstErrorTick = 0;

    // The recorder's handshake: 0 while it is idle; a pending copy; a frame for it.
    std::atomic<int> m_nRecorderState{0};
    std::atomic<int> m_bRecorderCopyPending{0};
    std::atomic<int> m_bRecorderFrameAvailable{0};
    CFrameBuffer m_stillFrame;

private:
    struct Decoded {
        CFrameBuffer buffer;
        RECT zoom{};
    };

    void CountSnapshotFrames();
    void FollowRotateButton(ZynDocCamController& camera);
    void KeepAlive(ZynDocCamController& camera);
    bool PictureWanted(ZynDocCamController& camera);
    // Tells the camera whether its frames' pictures are wanted: not once nobody wanted one for
    // a while, again as soon as somebody does; and whether each frame is.
    void AskForPictures(ZynDocCamController& camera, bool wanted);
    bool Decode(
        ZynDocCamController& camera, Decoded& into, const BYTE* data, int width, int height, int size);
    void CountDecodeError();
    void ApplyEffectsAndFreeze(ZynDocCamController& camera, Decoded& decoded);
    static bool TurnsInSoftware(ZynDocCamController& camera);
    void ShowFrame(Decoded& decoded, bool turnsInSoftware);
    void HandToRecorder();
    void SendIfSharing();

    Shared shared_;
    std::atomic<ZynDocCamController*> m_pController{nullptr};
    LiveImageSubject m_subject;
    Decoded m_frameA, m_frameB;
    Decoded* m_pCurrent = &m_frameA;
    CFrameBuffer* m_pLastFrame = &m_frameA.buffer;
    Decoded* m_pLast = &m_frameA;
    CFrameBuffer m_freezeFrame;
    CFrameBuffer m_networkFrame;
    std::unique_ptr<BYTE[]> m_encodeBuffer;
    int m_nSnapshotCount = 0;
    bool m_bSnapshotRuleDone = false;
    bool m_bRotateButtonArmed = true;
    DWORD m_dwKeepAliveTick = 0;
    bool m_bFrozenNow = false, m_bFrozenBefore = false;
    int m_nLastWidth = 0;
    bool m_bFramesFlowing = false;
    int m_nUnwantedFrames = 0;
};
