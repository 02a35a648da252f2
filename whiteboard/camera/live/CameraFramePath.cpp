/*
 * Carries each camera frame from the driver's callback to the live picture, the recorder and the
 * network. OnCameraFrame decides whether anybody wants the picture, decodes it into one of two
 * slots, applies effects, freeze and zoom, and publishes it in m_subject. m_pCurrent names the
 * slot published last, and the next frame goes into the other. Where two locks are held together,
 * cameraFrame is taken before liveImage; keep that order to avoid a deadlock. The frameBusy flag
 * covers the work on a frame, so that the destructor can wait for it.
 */
#include "whiteboard/camera/live/CameraFramePath.h"

#include "camera/sdk/ZynDocCamController.h"
#include "platform/base/ScopedFlag.h"
#include "platform/base/TickCount.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "whiteboard/camera/frames/LiveFrames.h"
#include "whiteboard/camera/live/LiveImageHost.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr int kNetworkWidth = 1024, kNetworkHeight = 768;
constexpr DWORD kSoftwareRotation = 0x8000;
// The model whose picture the program turns itself.
constexpr int kTurnedModel = 0x76;
// The size of the uncompressed 24-bit picture, 1024 * 768 * 3 = 2359296 bytes, serves as the limit
// for the JPEG.
constexpr size_t kEncodeBufferSize = size_t(kNetworkWidth) * kNetworkHeight * 3;
// Frames in a row that nobody wanted a picture of before the camera keeps the pictures to
// itself: about a second, so that a view that asks again after each repaint never misses one.
constexpr int kPictureLingerFrames = 30;

// The zoom rectangle held inside the frame; empty when nothing of it is left.
RECT insideFrame(const RECT& zoom, int width, int height)
{
    // A zoom of {-10, 0, 700, 480} in a 640 by 480 frame becomes {0, 0, 640, 480}.
    RECT r{std::clamp<LONG>(zoom.left, 0, width), std::clamp<LONG>(zoom.top, 0, height),
        std::clamp<LONG>(zoom.right, 0, width), std::clamp<LONG>(zoom.bottom, 0, height)};
    // An inverted rectangle collapses to zero size, so callers never compute a negative width or
    // height.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

// The whole bottom-up BGR frame into the top-down ARGB picture, turned clockwise by quarter
// turns 1 to 3; the picture must have the turned size.
void copyTurned(CFrameBuffer& frame, int step, LiveImageSubject& subject)
{
    const int w = frame.Width(), h = frame.Height();
    const size_t stride = size_t(frame.stride);
    const BYTE* const bits = frame.GetBits();
    const int outWidth = subject.Width();
    uint32_t* const out = subject.Pixels();
    for (int y = 0; y < h; ++y) {
        // Row y from the top of the frame.
        const BYTE* in = bits + size_t(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x, in += 3) {
            // Bytes 10 20 30 (hex, blue first) become 0xFF302010, with alpha fully opaque.
            const uint32_t pixel = 0xFF000000u | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
            // For a 640 by 480 frame and step 1 the output is 480 wide and 640 high, and the top
            // left pixel (0, 0) lands at (479, 0), the top right.
            int tx = x, ty = y;
            if (step == 1) {
                tx = h - 1 - y;
                ty = x;
            } else if (step == 2) {
                tx = w - 1 - x;
                ty = h - 1 - y;
            } else if (step == 3) {
                tx = y;
                ty = w - 1 - x;
            }
            // Output rows are packed without padding, unlike the input rows, which advance by the
            // frame's stride.
            out[size_t(ty) * outWidth + tx] = pixel;
        }
    }
}

} // namespace

CameraFramePath::CameraFramePath(Shared shared)
    : shared_(shared)
{
}

CameraFramePath::~CameraFramePath()
{
    // The callback may still be inside a frame on the camera's thread.
    m_pController = nullptr;
    // The limit keeps a frame that never finishes from hanging the destructor.
    WaitUntilIdle(2000);
}

// Belongs to the last frame that ShowFrame took while the camera was usable. The reference points
// into a frame slot that later frames reuse, so copy the value to keep it.
const RECT& CameraFramePath::LastZoomRect() const
{
    return m_pLast->zoom;
}

// Polls once a millisecond and returns false on timeout; 0 just tests the flag. Called from inside
// a frame it would wait out the full time, since that frame holds the flag.
bool CameraFramePath::WaitUntilIdle(DWORD milliseconds) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (shared_.frameBusy) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Enables the snapshot button again on the seventh frame in a row that finds it disabled.
// m_bSnapshotRuleDone then stops the count until the button has been seen enabled, which starts a
// new run.
void CameraFramePath::CountSnapshotFrames()
{
    // Every high-quality still asked for is waited on afresh, not only the first of the run.
    if (!shared_.host.SnapshotButtonDisabled()) {
        m_bSnapshotRuleDone = false;
        m_nSnapshotCount = 0;
        return;
    }
    if (m_bSnapshotRuleDone)
        return;
    if (++m_nSnapshotCount < 7)
        return;
    shared_.host.EnableSnapshotButton();
    m_bSnapshotRuleDone = true;
    m_nSnapshotCount = 0;
}

// Acts once per press: the first frame with m_ext39 set disarms the rule, and a frame with it
// clear arms it again. Otherwise a held button would turn the picture at each frame.
void CameraFramePath::FollowRotateButton(ZynDocCamController& camera)
{
    if (!camera.m_ext39) {
        m_bRotateButtonArmed = true;
        shared_.host.SetRotateButtonFlag(false);
        return;
    }
    if (!m_bRotateButtonArmed)
        return;
    m_bRotateButtonArmed = false;
    // Two quarter turns make a half turn: step 1 becomes 3, and 3 wraps back to 1.
    if (camera.GetBlockTypeFeature(1) & 0x800000)
        m_nRotationStep = (m_nRotationStep + 2) % 4;
    if (camera.GetBlockTypeFeature(0) & 0x400000)
        shared_.host.SetRotateButtonFlag(true);
}

void CameraFramePath::KeepAlive(ZynDocCamController& camera)
{
    const DWORD now = GetTickCount();
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to 0x00000C00 is
    // 0xD00, or 3328 ms, so the call is due. Frames drive this check, so it makes no calls while
    // none arrive.
    if (now - m_dwKeepAliveTick <= 3000 || !(camera.GetDocCamModelFeature(0) & 0x20000) || !camera.m_flagA)
        return;
    camera.SetApAlive();
    m_dwKeepAliveTick = now;
}

bool CameraFramePath::PictureWanted(ZynDocCamController& camera)
{
    // A frozen camera needs no new picture; OnCameraFrame then skips decoding and can still send
    // the one it holds.
    if (camera.IsFrozen(0))
        return false;
    LiveImageHost& host = shared_.host;
    // With the live image in view, a pending refresh request does not count as a reason here.
    if (m_bLiveImageInView)
        return host.CameraRecorderRecording() || host.ServesCamera() || host.ViewsSharedCamera();
    return m_subject.RefreshRequested() || host.CameraRecorderWantsFrame() || host.SharesCamera();
}

// After a wanted frame, unwanted frames 1 to 29 keep the pictures on and the 30th turns them off.
// The counter stops at 30, so it cannot overflow, and a single wanted frame resets it.
void CameraFramePath::AskForPictures(ZynDocCamController& camera, bool wanted)
{
    if (wanted)
        m_nUnwantedFrames = 0;
    else if (m_nUnwantedFrames < kPictureLingerFrames)
        ++m_nUnwantedFrames;
    // Told at every frame: a restart of the capture turns the pictures on again.
    const bool pictures = m_nUnwantedFrames < kPictureLingerFrames;
    camera.SetPicturesWanted(pictures);
    // The frames are counted while a high-quality still is awaited; otherwise a few a second
    // bring the camera's status, and a camera alone on an idle board wakes nobody at each frame.
    camera.SetEveryFrameWanted(pictures || shared_.host.SnapshotButtonDisabled());
}

void CameraFramePath::CountDecodeError()
{
    const DWORD now = GetTickCount();
    if (m_dDecodeErrors == 0)
        m_dwFirstErrorTick = now;
    m_dDecodeErrors += 1;
    // Both counters restart when an error comes more than 10 seconds after the first one and at
    // least one frame was decoded. Without a decoded frame the errors go on adding up.
    if (now - m_dwFirstErrorTick > 10000 && m_dDecodeFrames >= 1) {
        m_dDecodeErrors = 0;
        m_dDecodeFrames = 0;
    }
}

bool CameraFramePath::Decode(
    ZynDocCamController& camera, Decoded& into, const BYTE* data, int width, int height, int size)
{
    if (camera.IsH264Capture())
        return ConvertYuy2ToFrameBuffer(data, into.buffer, camera.m_extWord26, camera.m_extWord28, size);
    if (camera.m_isQuorUvc) {
        bool decoded;
        {
            // The guard's block ends before the error is counted, so the lock is held just for the
            // decoder call.
            CriticalSectionGuard lock(shared_.cameraFrame);
            decoded = DecodeJpegFrameDecoderDll(size, data, into.buffer);
        }
        if (!decoded) {
            CountDecodeError();
            return false;
        }
        m_dDecodeFrames += 1;
        return true;
    }
    // JPEG is tried first; data that does not decode as JPEG is then converted as raw YUY2 with
    // the given size.
    return DecodeJpegFrameIjl(into.buffer, data, size)
        || ConvertYuy2ToFrameBuffer(data, into.buffer, width, height, size);
}

void CameraFramePath::ApplyEffectsAndFreeze(ZynDocCamController& camera, Decoded& decoded)
{
    CFrameBuffer& frame = decoded.buffer;
    // Compares by multiplication to avoid rounding: 1280 by 720 gives 11520 on both sides, 640 by
    // 480 gives 7680 against 5760.
    const bool wide = frame.Height() * 16 == frame.Width() * 9;
    if (int(wide) != m_bWideFrame) {
        m_bWideFrame = wide;
        shared_.host.WideFrameChanged();
    }
    m_nLastWidth = frame.Width();
    shared_.host.ReadImageEnhanceSettings();
    // The model turned in software is turned once, as its picture is shown.
    ApplyFrameEffects(camera, frame, WORD(camera.GetDocCamModelFeature(0)), !camera.m_isQuorUvc,
        TurnsInSoftware(camera) ? 0 : int(m_nRotationStep));
    // The freeze state is read from the fifth frame after a restart onwards; before that the
    // previous value stands.
    if (m_nFrameCount > 4)
        m_bFrozenNow = camera.IsFrozen(0);
    ComputeDigitalZoomRect(camera, decoded.zoom, frame);
    // The first frozen frame is saved and later ones are overwritten with it. This follows the
    // effects, so the saved picture already carries them and does not receive them twice.
    if (m_bFrozenNow && m_bFrozenBefore)
        frame.Copy(m_freezeFrame);
    else if (m_bFrozenNow)
        m_freezeFrame.Copy(frame);
    m_bFrozenBefore = m_bFrozenNow;
}

bool CameraFramePath::TurnsInSoftware(ZynDocCamController& camera)
{
    // The mask drops the model's top bit, so 0xF6 matches 0x76 as well.
    return (camera.GetDocCamModelFeature(0) & kSoftwareRotation) && (camera.m_model & 0x7F) == kTurnedModel;
}

// Called with cameraFrame held. m_pCurrent moves on even if the camera has become unusable, while
// m_pLast and m_pLastFrame keep the last frame accepted for showing.
void CameraFramePath::ShowFrame(Decoded& decoded, bool turnsInSoftware)
{
    m_pCurrent = &decoded;
    if (!shared_.host.CameraUsable())
        return;
    m_pLast = &decoded;
    m_pLastFrame = &decoded.buffer;
    CriticalSectionGuard lock(shared_.liveImage);
    CFrameBuffer& frame = decoded.buffer;
    const int step = m_nRotationStep & 3;
    if (turnsInSoftware && frame.Width() > 0 && frame.Height() > 0 && step != 0) {
        // This model's picture is turned here, whole, with the rotation step.
        const bool sideways = step != 2;
        // The odd steps swap the sides: 1280 by 720 turns into 720 by 1280. copyTurned relies on
        // the subject having this size.
        const int w = sideways ? frame.Height() : frame.Width(),
                  h = sideways ? frame.Width() : frame.Height();
        m_bRotatedInUse = 1;
        if (m_subject.Width() != w || m_subject.Height() != h)
            m_subject.ResetImage(w, h);
        copyTurned(frame, step, m_subject);
        return;
    }
    m_bRotatedInUse = 0;
    const RECT r = insideFrame(decoded.zoom, frame.Width(), frame.Height());
    const int w = r.right - r.left, h = r.bottom - r.top;
    // An empty zoom rectangle leaves the previous live picture in place.
    if (w <= 0 || h <= 0)
        return;
    if (m_subject.Width() != w || m_subject.Height() != h)
        m_subject.ResetImage(w, h);
    CopyFrameToArgb(frame, r, m_subject.Pixels());
}

// Copies the last shown frame for the recorder. While an earlier copy is pending the new frame is
// skipped, not queued, so the camera's thread does not wait for the recorder to catch up.
void CameraFramePath::HandToRecorder()
{
    if (m_nRecorderState != 0)
        return;
    CriticalSectionGuard lock(shared_.recorderFrame);
    if (m_bRecorderCopyPending)
        return;
    shared_.host.CopyToRecorder(*m_pLastFrame);
    m_bRecorderFrameAvailable = 1;
}

void CameraFramePath::SendIfSharing()
{
    if (shared_.host.PictureSender())
        SendLiveImageFrame();
}

// Runs on the camera's thread. The snapshot count comes ahead of the checks for controller and
// wanted picture, so frames that bring no picture are counted too.
void CameraFramePath::OnCameraFrame(BYTE* data, int width, int height, int size)
{
    if (!shared_.startupComplete)
        return;
    CountSnapshotFrames();
    if (!m_dwFirstFrameTick)
        m_dwFirstFrameTick = GetTickCount();
    // Read once into a local, so the destructor clearing the member does not change the pointer
    // halfway through this frame.
    ZynDocCamController* controller = m_pController;
    if (!controller)
        return;
    // The exchange reads and clears the request in one step, so one made meanwhile is kept for the
    // next frame.
    if (m_bRestart.exchange(0)) {
        m_nFrameCount = 0;
        m_dwFirstFrameTick = GetTickCount();
    }
    if (shared_.closing)
        return;
    // Set for the rest of the function and released on each early return below, which is what
    // WaitUntilIdle watches.
    ScopedFlag busy(shared_.frameBusy);
    ZynDocCamController& camera = *controller;
    m_nStatusResult = camera.IncrementalUpdate();
    FollowRotateButton(camera);

    if (camera.m_modelFamily)
        camera.m_flagA = BYTE(m_bImageEnhance != 0);
    if (!m_bFramesFlowing) {
        m_bFramesFlowing = true;
        shared_.host.FramesFlowing();
    }
    const DWORD features = camera.GetDocCamModelFeature(0);
    if ((features & kSoftwareRotation) && !m_bRotatedInUse)
        camera.m_rotate = BYTE(m_nRotationStep);
    ++m_nFrameCount;
    KeepAlive(camera);

    const bool usable = shared_.host.CameraUsable();
    const bool wanted = usable && PictureWanted(camera);
    // Comes before the return for an unusable camera, so the unwanted frames are counted then too.
    AskForPictures(camera, wanted);
    if (!usable)
        return;
    if (!wanted) {
        SendIfSharing();
        return;
    }
    // The camera kept this frame's picture; the next ones come with theirs.
    if (!data || size <= 0)
        return;
    if ((camera.m_model & 0x7F) == 0x78 || ((features & 0x20000) && camera.m_flagA)) {
        width = camera.m_extWord26;
        height = camera.m_extWord28;
    }
    // Decoding goes into the slot that is not current, so the picture shown last stays whole if
    // decoding fails.
    Decoded& decoded = m_pCurrent == &m_frameA ? m_frameB : m_frameA;
    // From the second frozen frame on, decoding would be wasted: ApplyEffectsAndFreeze replaces
    // the content with the saved picture.
    const bool frozenThrough = camera.IsFrozen(0) && m_bFrozenBefore;
    if (!frozenThrough && !Decode(camera, decoded, data, width, height, size))
        return;
    ApplyEffectsAndFreeze(camera, decoded);
    {
        CriticalSectionGuard lock(shared_.cameraFrame);
        ShowFrame(decoded, TurnsInSoftware(camera));
        SendIfSharing();
        m_dwLastFrameTick = GetTickCount();
    }
    // Observers are called after cameraFrame is released, so they do not run under it.
    if (m_subject.TakeRefreshRequest())
        m_subject.NotifyObservers(m_subject.picture());
    HandToRecorder();
}

// Paints a still, or plain black for null, over the live picture, stretched to its size. The lock
// is released before observers are told, so that they can take it themselves.
void CameraFramePath::ShowStillPicture(const paint::Image* picture)
{
    {
        CriticalSectionGuard lock(shared_.liveImage);
        if (paint::Bitmap* live = m_subject.picture()) {
            paint::Graphics graphics(live);
            graphics.Clear(paint::Color(255, 0, 0, 0));
            if (picture)
                graphics.DrawImage(picture, 0.0f, 0.0f, float(m_subject.Width()), float(m_subject.Height()));
        }
    }
    m_subject.NotifyObservers(m_subject.picture());
}

// Scales the current picture to 1024 by 768 and encodes it as JPEG. Returns 0 if a buffer is
// unavailable or encoding fails; without a sender it still encodes, at quality 75, and returns 1.
int CameraFramePath::SendLiveImageFrame()
{
    LiveImageSender* sender = shared_.host.PictureSender();
    if (!m_networkFrame.Alloc(kNetworkWidth, kNetworkHeight))
        return 0;
    CFrameBuffer& current = m_pCurrent->buffer;
    if (!current.GetBits() || !m_networkFrame.bitmap)
        return 0;
    {
        std::memset(m_networkFrame.GetBits(), 0, m_networkFrame.header.biSizeImage);
        paint::Graphics target(m_networkFrame.bitmap.get());
        // A picture turned in software exists upright only in m_subject, which is shared and needs
        // the lock. Otherwise the zoomed part comes straight from the frame slot.
        if (m_bRotatedInUse) {
            CriticalSectionGuard lock(shared_.liveImage);
            target.DrawImage(m_subject.picture(), 0.0f, 0.0f, float(kNetworkWidth), float(kNetworkHeight));
        } else {
            const RECT to{0, 0, kNetworkWidth, kNetworkHeight};
            const RECT from = insideFrame(m_pCurrent->zoom, current.Width(), current.Height());
            current.Render(target, to, &from, TRUE, TRUE);
        }
    }
    BYTE meta[64] = {};
    if (sender)
        sender->FillCapabilityV2(meta);
    // Allocated at the first send and reused for later ones.
    if (!m_encodeBuffer)
        m_encodeBuffer.reset(new BYTE[kEncodeBufferSize]);
    // Holds the buffer's capacity going in and the length of the JPEG coming out, which SendImage
    // then gets.
    int size = int(kEncodeBufferSize);
    if (!EncodeFrameBufferToJpeg(
            m_networkFrame, size, m_encodeBuffer.get(), sender ? sender->JpegQuality() : 75))
        return 0;
    if (sender)
        sender->SendImage(meta, sizeof meta, m_encodeBuffer.get(), size_t(size));
    return 1;
}
