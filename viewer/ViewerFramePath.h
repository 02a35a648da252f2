#pragma once
// The viewer's own road of a camera frame: decoded into the buffer that is not displayed,
// the image effects, the freeze, the publish, the zoomed picture with the annotation page
// drawn over it, the notice to the live view, sharing and the recorder's copy (a JPEG frame
// shown whole is decoded and composed straight in the next live picture, and the shown
// buffer gets that picture only when it is read); and the stills made from the shown
// picture (single, a timed series, the high-quality still with the annotations at the
// still's scale).
//
// The callback runs on the camera's delivery thread. Locks: the frame lock before the
// shown-picture lock, released in the other order; the recorder's hand-off lock inside both.

#include "platform/base/CriticalSection.h"
#include "platform/base/WinTypes.h"
#include "viewer/StillRules.h"
#include "whiteboard/camera/live/CFrameBuffer.h"
#include "whiteboard/camera/live/LiveImageSubject.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Canvas;
class LiveImageSender;
class ZynDocCamController;
struct RecorderShared;
namespace paint {
class Bitmap;
}

namespace viewer {

// What the frame path asks of the viewer's windows.
class FramePathHost {
public:
    virtual ~FramePathHost() = default;
    // The control panel's Capture button.
    virtual bool CaptureButtonDisabled() = 0;
    virtual void EnableCaptureButton(bool enable) = 0;
    // The camera panel's Rotate command, and the state indicator's item.
    virtual void RotateCommand() = 0;
    virtual void ShowStateIndicator(int item) = 0;
    // The live view was initialised and its window exists.
    virtual bool LiveViewReady() = 0;
    // Null while the sharing panel has no multicast image provider.
    virtual LiveImageSender* PictureSender() = 0;
    // A still was written or shown: the playback window shows the still file.
    virtual void ShowStill(
        const paint::Bitmap& still, const std::u16string& fileName, const std::u16string& title)
        = 0;
    virtual void SeriesEnded(bool failed) = 0;
    // While another viewer's camera is shown: its high-quality still, asked for over the
    // command connection. False when none is shown, there is no connection or the reply
    // carries no picture.
    virtual bool RemoteHighQualityStill(std::vector<BYTE>& jpeg) = 0;
    // The frame intervals the recorder reads.
    virtual void SetFrameIntervals(int ms) = 0;
};

class ViewerFramePath {
public:
    struct Shared {
        FramePathHost& host;
        RecorderShared& recorder;
        CriticalSection& frameLock;
        CriticalSection& shownLock;
        std::atomic<int>& inCallback;
        const std::atomic<int>& stopFrames;
        // The milliseconds clock (keep-alive, series); tests give their own.
        std::function<DWORD()> now;
        // The live picture composed into and the annotation page drawn over it: the program's,
        // both outliving the path.
        LiveImageSubject& picture;
        Canvas& page;
    };
    explicit ViewerFramePath(Shared shared);
    ~ViewerFramePath();
    ViewerFramePath(const ViewerFramePath&) = delete;
    ViewerFramePath& operator=(const ViewerFramePath&) = delete;

    // The frame callback; camera is the current controller.
    void OnFrame(ZynDocCamController& camera, BYTE* data, int width, int height, int size);

    // The capture modes of the capture settings.
    enum CaptureMode { Continuous = 0, Single = 1, HighQuality = 2 };
    struct StillSettings {
        int mode = Single;
        std::u16string folder, prefix, extension = u"jpg";
        int intervalIndex = 0, shots = 1;
    };
    void SetStillSettings(const StillSettings& settings);
    // The Capture command: single stills show, a series starts (the live view's paints then
    // take its shots through SaveSnapshot).
    void Capture();
    void SaveSnapshot();
    bool SeriesRunning() const { return m_seriesStart != 0; }
    // Another source was chosen: the series ends where it is.
    void StopSeries() { m_seriesStart = 0; }
    // The still grabber's still (a whole JPEG or YUY2 of the size), composed and written.
    bool TakeStillFromGrabber(const BYTE* data, int length, int width, int height);
    // The still the grabber took last, on the grabber's thread.
    CFrameBuffer& GrabbedStill() { return m_still; }
    // The last high-quality still with the annotations at its scale to the playback window;
    // while another viewer's camera is shown, that camera's still written to the still folder.
    void TakeHighQualitySnapshot();
    void SetStillShown(bool shown) { m_bStillShown = shown; }

    LiveImageSubject& Subject() { return m_subject; }
    Canvas& Page() { return m_page; }
    // Under the shown-picture lock.
    CFrameBuffer* Shown() const { return m_pShown.load(); }
    int Margin() const { return m_nMargin; }
    // The camera's digital zoom ratio of the last frame.
    float Zoom() const { return m_fZoom; }
    int FrameCount() const { return m_nFrameCount; }
    bool Frozen() const { return m_bFrozenBefore; }
    std::u16string LastStillFile() const;

    std::atomic<int> m_bLocalCamera{1};
    std::atomic<int> m_bResetRequest{0};
    std::atomic<int> m_bCapturePending{0};
    std::atomic<int> m_nRotation{0};
    std::atomic<int> m_bAdaptMotion{0};
    std::atomic<int> m_bWide{0};
    std::atomic<int> m_nHandedToRecorder{0};
    std::atomic<int> m_nNotices{0};

private:
    bool Decode(
        ZynDocCamController& camera, CFrameBuffer& into, const BYTE* data, int width, int height, int size);
    // A JPEG frame into m_backPixels, the frame buffer at its size; false when it does not decode.
    bool DecodeToPicture(ZynDocCamController& camera, CFrameBuffer& into, const BYTE* data, int size);
    // A 16:9 frame marks the camera's pictures wide.
    void NoteWideFrame(const CFrameBuffer& frame);
    bool ReadHighQualityStill(ZynDocCamController& camera, CFrameBuffer& into, int width, int height);
    void FollowStatus(ZynDocCamController& camera);
    void Compose(ZynDocCamController& camera, int callbackWidth, int callbackHeight);
    // A frame decoded into m_backPixels: the page drawn there, which becomes the live picture.
    void ComposeInPicture(ZynDocCamController& camera, CFrameBuffer& back);
    // The shown buffer gets the composed picture that so far only the live picture holds.
    void ComposeShownFrame();
    // A zoomed or turned frame: composed in the composition bitmap, then drawn over the frame.
    void ComposeApart(CFrameBuffer& shown, const RECT& zoom, bool turnedModel, int rotation);
    void Share();
    void HandToRecorder();
    StillNames::Names NextNames();
    // The page at scale over target; the offsets centre a width x height page zoomed by zoom.
    void DrawAnnotations(paint::Bitmap& target, float scale, float zoom, int width, int height, int rotation);
    // The page over a frame at the zoom of the last frame.
    void DrawFrameAnnotations(paint::Bitmap& target, int width, int height, int rotation);

    Shared shared_;
    LiveImageSubject& m_subject;
    Canvas& m_page;
    void TakeRemoteHighQualitySnapshot();

    CFrameBuffer m_bufferA, m_bufferB, m_freeze, m_share, m_still, m_remoteStill;
    CFrameBuffer* m_pDisplayed = &m_bufferA;
    std::atomic<CFrameBuffer*> m_pShown{nullptr};
    // Written by the frame callback and the still grabber, each on its own thread.
    std::atomic<CFrameBuffer*> m_pStillSource{nullptr};
    // The camera's high-quality still as read from it: up to the largest still it can give.
    std::unique_ptr<BYTE[]> m_hqBytes;
    // The next live picture: a frame decoded straight into it and the page drawn over it.
    std::vector<uint32_t> m_backPixels;
    // The shown buffer whose composed picture only the live picture holds so far (under the
    // frame lock and the shown-picture lock); who reads the shown frame composes it first.
    CFrameBuffer* m_pComposedInPicture = nullptr;
    // The composed picture (the frame with the page over it) and the memory it is drawn in.
    std::vector<uint32_t> m_compositionPixels;
    std::unique_ptr<paint::Bitmap> m_pComposition;
    std::unique_ptr<BYTE[]> m_shareJpeg;
    std::atomic<float> m_fZoom{0};
    int m_nFrameCount = 0, m_nPendingFrames = 0;
    // Written by the frame thread, read by the annotation tools on the UI thread.
    std::atomic<int> m_nMargin{0};
    DWORD m_dwKeepAlive = 0;
    bool m_bFrozenBefore = false, m_bLatch = true;
    std::atomic<bool> m_bShownOnce{false};
    std::atomic<bool> m_bStillShown{false};
    StillSettings m_settings;
    StillNames m_names;
    DWORD m_seriesStart = 0;
    int m_seriesTaken = 0;
    mutable CriticalSection m_namesLock;
    std::u16string m_lastStill;
};

} // namespace viewer
