#include "viewer/ViewerFramePath.h"

#include "camera/sdk/ZynDocCamController.h"
#include "canvas/document/Canvas.h"
#include "platform/base/ScopedFlag.h"
#include "platform/capture/CameraProperty.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "whiteboard/camera/frames/LiveFrames.h"
#include "whiteboard/camera/live/LiveImageHost.h"
#include "whiteboard/camera/recorder/RecorderShared.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>

namespace viewer {

namespace {

constexpr DWORD kKeepAliveMs = 3000;
constexpr DWORD kHighResolution = 0x20000;
constexpr DWORD kCameraRotation = 0x8000;
constexpr DWORD kHighQualityStill = 0x100000;
constexpr int kTurnedModel = 0x76;
constexpr int kFrameIntervalMs = 33;
constexpr int kCapturePendingFrames = 7;
constexpr int kFramesBeforeFreeze = 5;
constexpr int kShareWidth = 1024, kShareHeight = 768;
constexpr size_t kShareJpegSize = 1048576;

bool isWholeJpeg(const BYTE* data, int length)
{
    return length >= 4 && data[0] == 0xFF && data[1] == 0xD8;
}

// The frame buffer's bottom-up BGR pixels as a top-down ARGB picture.
std::unique_ptr<paint::Bitmap> argbCopy(CFrameBuffer& frame)
{
    auto picture = std::make_unique<paint::Bitmap>(frame.Width(), frame.Height());
    paint::Graphics graphics(picture.get());
    const RECT all{0, 0, frame.Width(), frame.Height()};
    frame.Render(graphics, all, &all, FALSE, FALSE);
    return picture;
}

// A top-down ARGB picture of the frame's size over the frame buffer's bottom-up BGR rows: each
// pixel but a row's last is written as four bytes, the fourth overwritten by the next pixel.
void ArgbToFrame(const uint32_t* pixels, ZynFrameBuffer& frame)
{
    const int width = frame.Width(), height = frame.Height();
    if (width <= 0)
        return;
    for (int y = 0; y < height; ++y) {
        BYTE* out = frame.bits + ptrdiff_t(height - 1 - y) * frame.stride;
        const uint32_t* row = pixels + ptrdiff_t(y) * width;
        for (int x = 0; x < width - 1; ++x, out += 3)
            std::memcpy(out, &row[x], 4);
        const uint32_t last = row[width - 1];
        out[0] = BYTE(last);
        out[1] = BYTE(last >> 8);
        out[2] = BYTE(last >> 16);
    }
}

// The draws waiting for a pool thread. Each is handed over through our own lock, so that the
// race checker sees the caller's frame reach the pool thread and the drawn page come back
// (Qt's queue and semaphores lock in ways it cannot see).
struct PoolDraw {
    std::function<void()> draw;
    bool done = false;
};
struct PoolDraws {
    std::mutex lock;
    std::condition_variable finished;
    std::deque<PoolDraw*> waiting;
};
PoolDraws& poolDraws()
{
    static PoolDraws draws;
    return draws;
}

// Each start of the pool runs one waiting draw, not necessarily the one it was started for.
void runWaitingDraw()
{
    PoolDraws& draws = poolDraws();
    PoolDraw* next = nullptr;
    {
        std::lock_guard lock(draws.lock);
        next = draws.waiting.front();
        draws.waiting.pop_front();
    }
    next->draw();
    // Told under the lock: once the caller has it back, this thread is done with the list.
    std::lock_guard lock(draws.lock);
    next->done = true;
    draws.finished.notify_all();
}

// Qt's raster engine hands each batch of more than about a hundred spans to its global thread
// pool and waits for it, unless it already runs on one of that pool's threads; for the short
// spans of a page's strokes and shapes the hand-offs cost several times the drawing. So the
// page is drawn on one pool thread, with one hand-off a frame, while the caller waits.
template <class Draw> void drawOnPoolThread(Draw&& draw)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) {
        draw();
        return;
    }
    PoolDraws& draws = poolDraws();
    PoolDraw job{[&] { draw(); }};
    {
        std::lock_guard lock(draws.lock);
        draws.waiting.push_back(&job);
    }
    pool->start(&runWaitingDraw);
    std::unique_lock lock(draws.lock);
    draws.finished.wait(lock, [&] { return job.done; });
}

// Whether the rectangle is the whole of a w x h frame.
bool coversFrame(const RECT& r, int w, int h)
{
    return r.left == 0 && r.top == 0 && r.right == w && r.bottom == h;
}

std::tm localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

ViewerFramePath::ViewerFramePath(Shared shared)
    : shared_(std::move(shared))
    , m_subject(shared_.picture)
    , m_page(shared_.page)
{
    if (!shared_.now)
        shared_.now = [] { return GetTickCount(); };
}

ViewerFramePath::~ViewerFramePath() = default;

void ViewerFramePath::SetStillSettings(const StillSettings& settings)
{
    // The still grabber's thread reads them.
    CriticalSectionGuard guard(m_namesLock);
    m_settings = settings;
}

std::u16string ViewerFramePath::LastStillFile() const
{
    CriticalSectionGuard guard(m_namesLock);
    return m_lastStill;
}

bool ViewerFramePath::Decode(
    ZynDocCamController& camera, CFrameBuffer& into, const BYTE* data, int width, int height, int size)
{
    if (camera.IsH264Capture())
        return ConvertYuy2ToFrameBuffer(data, into, camera.m_extWord26, camera.m_extWord28, size);
    if (camera.m_isQuorUvc) {
        // The JPEG kit decodes straight into the frame buffer's rows: no decoded copy to turn
        // upside down and copy again, at a fraction of the decoder library's time a frame.
        CriticalSectionGuard frame(shared_.frameLock);
        if (!DecodeJpegFrameIjl(into, data, size))
            return false;
        NoteWideFrame(into);
        return true;
    }
    return DecodeJpegFrameIjl(into, data, size) || ConvertYuy2ToFrameBuffer(data, into, width, height, size);
}

bool ViewerFramePath::DecodeToPicture(
    ZynDocCamController& camera, CFrameBuffer& into, const BYTE* data, int size)
{
    if (!camera.m_isQuorUvc)
        return DecodeJpegFrameToArgb(into, data, size, m_backPixels);
    CriticalSectionGuard frame(shared_.frameLock);
    if (!DecodeJpegFrameToArgb(into, data, size, m_backPixels))
        return false;
    NoteWideFrame(into);
    return true;
}

void ViewerFramePath::NoteWideFrame(const CFrameBuffer& frame)
{
    if (frame.Width() > 0 && double(frame.Height()) / double(frame.Width()) == 0.5625)
        m_bWide = 1;
}

bool ViewerFramePath::ReadHighQualityStill(
    ZynDocCamController& camera, CFrameBuffer& into, int width, int height)
{
    // A still is far larger than a frame: it is read into a buffer of the largest still's size,
    // not over the frame's bytes; left uncleared, so only what a still fills is ever touched.
    if (!m_hqBytes)
        m_hqBytes.reset(new BYTE[capture::kStillImageMaxSize]);
    int length = 0;
    if (!camera.GetHQImageFromProperty(m_hqBytes.get(), &length) || length <= 0)
        return false;
    return isWholeJpeg(m_hqBytes.get(), length)
        ? DecodeJpegFrameIjl(into, m_hqBytes.get(), length)
        : ConvertYuy2ToFrameBuffer(m_hqBytes.get(), into, width, height, length);
}

void ViewerFramePath::FollowStatus(ZynDocCamController& camera)
{
    // Each change the camera reports acts once.
    if (!camera.m_ext39) {
        m_bLatch = true;
        return;
    }
    if (!m_bLatch)
        return;
    m_bLatch = false;
    if (camera.GetBlockTypeFeature(1) & 0x800000)
        shared_.host.RotateCommand();
    if (camera.GetBlockTypeFeature(0) & 0x400000)
        shared_.host.ShowStateIndicator(11);
}

void ViewerFramePath::OnFrame(ZynDocCamController& camera, BYTE* data, int width, int height, int size)
{
    if (!m_bLocalCamera)
        return;
    if (m_bCapturePending && shared_.host.CaptureButtonDisabled()
        && ++m_nPendingFrames >= kCapturePendingFrames) {
        shared_.host.EnableCaptureButton(true);
        m_bCapturePending = 0;
        m_nPendingFrames = 0;
    }
    if (m_bResetRequest.exchange(0)) {
        m_nFrameCount = 0;
        m_dwKeepAlive = 0;
    }
    if (shared_.stopFrames)
        return;
    ScopedFlag busy(shared_.inCallback);
    ZynDocCamController* current = ZynDocCamController::GetCurrentController();
    (current ? *current : camera).IncrementalUpdate();
    FollowStatus(camera);

    if (camera.m_modelFamily)
        camera.m_flagA = BYTE(m_bAdaptMotion != 0);
    m_fZoom = float(camera.GetZoomSize(0)) / 100.0f;
    if (m_nFrameCount >= 1)
        shared_.host.SetFrameIntervals(kFrameIntervalMs);
    const DWORD features = camera.GetDocCamModelFeature(0);
    const bool turnedModel
        = (features & kCameraRotation) && (camera.m_model & 0x7F) == kTurnedModel && width > 0 && height > 0;
    if ((features & kCameraRotation) && !turnedModel)
        camera.m_rotate = BYTE(m_nRotation & 3);

    ++m_nFrameCount;
    const DWORD now = shared_.now();
    if (now - m_dwKeepAlive > kKeepAliveMs && (features & kHighResolution) && camera.m_flagA) {
        camera.SetApAlive();
        m_dwKeepAlive = now;
    }
    const int callbackWidth = width, callbackHeight = height;
    if ((camera.m_model & 0x7F) == 0x78 || ((features & kHighResolution) && camera.m_flagA)) {
        width = camera.m_extWord26;
        height = camera.m_extWord28;
    }

    CFrameBuffer& back = m_pDisplayed == &m_bufferA ? m_bufferB : m_bufferA;
    const bool frozen = m_nFrameCount > kFramesBeforeFreeze && camera.IsFrozen(0);
    const bool stillFrame = camera.m_nHNext3MImg && (features & kHighQualityStill);
    const BOOL adjustAllowed = !camera.m_isQuorUvc;
    const int effectRotation = turnedModel ? 0 : int(m_nRotation);
    // A JPEG frame that the effects leave as it is and that is shown upright goes straight
    // into the live picture's form; the frame buffer gets its size now and its pixels only
    // when the frame is not shown whole or someone reads the shown frame.
    bool inPicture = false;
    if (!(frozen && m_bFrozenBefore)) {
        if (!frozen && !stillFrame && !turnedModel && !camera.IsH264Capture() && m_bLocalCamera
            && shared_.host.LiveViewReady()
            && FrameEffectsLeaveFrame(camera, WORD(features), adjustAllowed, effectRotation))
            inPicture = DecodeToPicture(camera, back, data, size);
        if (!inPicture) {
            if (!Decode(camera, back, data, width, height, size))
                return;
            ApplyFrameEffects(camera, back, WORD(features), adjustAllowed, effectRotation);
        }
    }
    // A camera that zooms by itself sends the zoomed picture whole.
    back.drawnRect = RECT{0, 0, back.Width(), back.Height()};
    ComputeDigitalZoomRect(camera, back.drawnRect, back);
    const RECT& area = back.drawnRect;
    if (inPicture
        && (!coversFrame(area, back.Width(), back.Height()) || back.Width() != m_subject.Width()
            || back.Height() != m_subject.Height() || m_fZoom == 0.0f)) {
        ArgbToFrame(m_backPixels.data(), back);
        inPicture = false;
    }
    if (frozen && m_bFrozenBefore) {
        const RECT zoom = back.drawnRect;
        back.Copy(m_freeze);
        back.drawnRect = zoom;
    } else if (frozen) {
        m_freeze.Copy(back);
    }
    m_bFrozenBefore = frozen;

    // The camera has a high-quality still ready: this frame is that still, never shown.
    if (camera.m_nHNext3MImg && (features & kHighQualityStill)) {
        if (camera.IsH264Capture() && !ReadHighQualityStill(camera, back, width, height))
            return;
        m_pStillSource = &back;
        m_bCapturePending = 0;
        TakeHighQualitySnapshot();
        return;
    }

    {
        CriticalSectionGuard frame(shared_.frameLock);
        m_pDisplayed = &back;
    }
    if (m_bLocalCamera) {
        if (inPicture)
            ComposeInPicture(camera, back);
        else
            Compose(camera, callbackWidth, callbackHeight);
    } else if (inPicture) {
        // Another camera was chosen meanwhile: the frame stays displayed, not shown.
        ArgbToFrame(m_backPixels.data(), back);
    }
    {
        CriticalSectionGuard frame(shared_.frameLock);
        Share();
    }
    HandToRecorder();
    m_fZoom = float(camera.GetZoomSize(0)) / 100.0f;
}

void ViewerFramePath::DrawAnnotations(
    paint::Bitmap& target, float scale, float zoom, int width, int height, int rotation)
{
    const ZoomLayout layout = ComposeLayout(width, height, zoom);
    paint::Graphics graphics(&target);
    CriticalSectionGuard page(*m_page.pageLock);
    m_page.SetScale(scale);
    m_page.originX = 0;
    m_page.originY = 0;
    m_page.UpdateDrawForPrintTarvex(
        graphics, scale, float(-layout.offsetX), float(-layout.offsetY), width, height, (rotation & 3) * 90);
}

void ViewerFramePath::DrawFrameAnnotations(paint::Bitmap& target, int width, int height, int rotation)
{
    // Never under the frame or shown-picture lock: the page lock is taken on the pool thread.
    drawOnPoolThread([&] { DrawAnnotations(target, m_fZoom, m_fZoom, width, height, rotation); });
}

void ViewerFramePath::ComposeInPicture(ZynDocCamController& camera, CFrameBuffer& back)
{
    const int w = back.Width(), h = back.Height();
    {
        // The pixels are opaque: drawn on as such, which the drawing layer does fastest.
        paint::Bitmap picture(
            w, h, w * 4, paint::PixelFormat32bppRGB, reinterpret_cast<uint8_t*>(m_backPixels.data()));
        DrawFrameAnnotations(picture, w, h, camera.m_rotate & 3);
    }
    m_nMargin = AnnotationMargin(w, h);
    {
        CriticalSectionGuard frame(shared_.frameLock);
        CriticalSectionGuard shownLock(shared_.shownLock);
        m_pShown = &back;
        m_pComposedInPicture = &back;
        if (!m_subject.SwapPixels(m_backPixels)) {
            // Another camera's picture of another size came meanwhile: the frame buffer
            // holds the composed frame, the live picture stays as it came.
            ArgbToFrame(m_backPixels.data(), back);
            m_pComposedInPicture = nullptr;
        }
    }
    m_bShownOnce = true;
    ++m_nNotices;
    m_subject.NotifyObservers(m_subject.picture());
}

void ViewerFramePath::ComposeShownFrame()
{
    CriticalSectionGuard frame(shared_.frameLock);
    CriticalSectionGuard shownLock(shared_.shownLock);
    CFrameBuffer* shown = m_pComposedInPicture;
    m_pComposedInPicture = nullptr;
    if (shown && shown->Width() == m_subject.Width() && shown->Height() == m_subject.Height())
        ArgbToFrame(m_subject.Pixels(), *shown);
}

void ViewerFramePath::Compose(ZynDocCamController& camera, int callbackWidth, int callbackHeight)
{
    CFrameBuffer& shown = *m_pDisplayed;
    const int w0 = shown.Width(), h0 = shown.Height();
    const RECT zoom = shown.drawnRect;
    const int zw = zoom.right - zoom.left, zh = zoom.bottom - zoom.top;
    const bool turnedModel = (camera.GetDocCamModelFeature(0) & kCameraRotation)
        && (camera.m_model & 0x7F) == kTurnedModel && callbackWidth > 0 && callbackHeight > 0;
    if (!turnedModel && !shared_.host.LiveViewReady())
        return;
    if (zw <= 0 || zh <= 0 || w0 <= 0)
        return;
    if (w0 != m_subject.Width() || h0 != m_subject.Height()) {
        ComposeShownFrame();
        CriticalSectionGuard frame(shared_.frameLock);
        CriticalSectionGuard shownLock(shared_.shownLock);
        CriticalSectionGuard page(*m_page.pageLock);
        m_subject.ResetImage(w0, h0);
        m_page.SetFrame(float(w0), float(h0));
        m_pComposition.reset();
    }
    const int w = m_subject.Width(), h = m_subject.Height();
    if (m_fZoom == 0.0f)
        return;
    const int rotation = camera.m_rotate & 3;
    const bool sameSize = w == w0 && h == h0;
    const bool wholeFrame = sameSize && coversFrame(zoom, w0, h0);
    if (wholeFrame && !turnedModel) {
        // The whole frame at its own size: the page is drawn straight over the displayed
        // buffer, whose pixels then become the live picture; the same picture as composing
        // it apart and drawing that back, without two more passes over the frame.
        DrawFrameAnnotations(*shown.bitmap, w, h, rotation);
        m_nMargin = AnnotationMargin(w, h);
        CriticalSectionGuard frame(shared_.frameLock);
        CriticalSectionGuard shownLock(shared_.shownLock);
        m_pShown = &shown;
        m_pComposedInPicture = nullptr;
        CopyFrameToArgb(shown, zoom, m_subject.Pixels());
    } else {
        ComposeApart(shown, zoom, turnedModel, rotation);
    }
    m_bShownOnce = true;
    ++m_nNotices;
    m_subject.NotifyObservers(m_subject.picture());
}

void ViewerFramePath::ComposeApart(CFrameBuffer& shown, const RECT& zoom, bool turnedModel, int rotation)
{
    const int w0 = shown.Width(), h0 = shown.Height();
    const int w = m_subject.Width(), h = m_subject.Height();
    const bool sameSize = w == w0 && h == h0;
    if (!m_pComposition) {
        m_compositionPixels.assign(size_t(w) * size_t(h), 0);
        m_pComposition = std::make_unique<paint::Bitmap>(
            w, h, w * 4, paint::PixelFormat32bppARGB, reinterpret_cast<uint8_t*>(m_compositionPixels.data()));
    }
    // The whole frame at its own size is copied pixel by pixel; a zoomed one is stretched.
    if (sameSize && coversFrame(zoom, w0, h0)) {
        CopyFrameToArgb(shown, zoom, m_compositionPixels.data());
    } else {
        paint::Graphics graphics(m_pComposition.get());
        shown.Render(graphics, RECT{0, 0, w, h}, &zoom, FALSE, FALSE);
    }
    if (turnedModel) {
        // The page drawn upright, then the whole picture turned with the camera's rotation;
        // sideways turns fit the turned picture into the frame without cutting its ratio.
        DrawFrameAnnotations(*m_pComposition, w, h, 0);
        CriticalSectionGuard frame(shared_.frameLock);
        CriticalSectionGuard shownLock(shared_.shownLock);
        paint::Graphics target(shown.bitmap.get());
        if (rotation == 1 || rotation == 3) {
            const float fit = std::min(float(w) / float(h), float(h) / float(w));
            target.TranslateTransform(float(w) / 2, float(h) / 2);
            target.ScaleTransform(fit, fit);
            target.RotateTransform(rotation == 1 ? 90.0f : 270.0f);
            target.TranslateTransform(-float(w) / 2, -float(h) / 2);
        } else if (rotation == 2) {
            target.TranslateTransform(float(w) / 2, float(h) / 2);
            target.RotateTransform(180.0f);
            target.TranslateTransform(-float(w) / 2, -float(h) / 2);
        }
        target.DrawImage(m_pComposition.get(), 0.0f, 0.0f, float(w), float(h));
        m_pShown = &shown;
        m_pComposedInPicture = nullptr;
    } else {
        DrawFrameAnnotations(*m_pComposition, w, h, rotation);
        m_nMargin = AnnotationMargin(w, h);
        CriticalSectionGuard frame(shared_.frameLock);
        CriticalSectionGuard shownLock(shared_.shownLock);
        // The composed picture is opaque: drawn over the frame at its size, it replaces it.
        if (sameSize) {
            ArgbToFrame(m_compositionPixels.data(), shown);
        } else {
            paint::Graphics target(shown.bitmap.get());
            target.DrawImage(m_pComposition.get(), 0.0f, 0.0f, float(w0), float(h0));
        }
        m_pShown = &shown;
        m_pComposedInPicture = nullptr;
    }
    {
        // The live view paints the source's picture, of the composed picture's size.
        CriticalSectionGuard shownLock(shared_.shownLock);
        std::memcpy(m_subject.Pixels(), m_compositionPixels.data(), m_compositionPixels.size() * 4);
    }
}

void ViewerFramePath::Share()
{
    LiveImageSender* sender = shared_.host.PictureSender();
    if (!sender || !m_pDisplayed->GetBits())
        return;
    ComposeShownFrame();
    if (!m_share.GetBits() && !m_share.Alloc(kShareWidth, kShareHeight))
        return;
    if (!m_share.Copy(*m_pDisplayed))
        return;
    BYTE meta[64] = {};
    sender->FillCapabilityV2(meta);
    if (!m_shareJpeg)
        m_shareJpeg = std::make_unique<BYTE[]>(kShareJpegSize);
    int length = int(kShareJpegSize);
    if (EncodeFrameBufferToJpeg(m_share, length, m_shareJpeg.get(), sender->JpegQuality()))
        sender->SendImage(meta, sizeof meta, m_shareJpeg.get(), size_t(length));
}

void ViewerFramePath::HandToRecorder()
{
    RecorderShared& recorder = shared_.recorder;
    if (recorder.recordingStopped || !m_pShown)
        return;
    ComposeShownFrame();
    {
        CriticalSectionGuard frame(shared_.frameLock);
        CriticalSectionGuard handOff(recorder.recordFrameLock);
        if (recorder.writerBusy)
            return;
        recorder.cameraFrame.Copy(*m_pShown);
        recorder.MarkCameraFrame();
        ++m_nHandedToRecorder;
    }
    recorder.WakeRecorder();
}

StillNames::Names ViewerFramePath::NextNames()
{
    CriticalSectionGuard guard(m_namesLock);
    StillNames::Names names
        = m_names.Next(localNow(), m_settings.folder, m_settings.prefix, m_settings.extension);
    m_lastStill = names.fileName;
    return names;
}

void ViewerFramePath::Capture()
{
    if (m_settings.mode == Continuous) {
        if (m_seriesStart)
            return;
        m_seriesStart = std::max<DWORD>(shared_.now(), 1);
        m_seriesTaken = 0;
        SaveSnapshot();
        return;
    }
    SaveSnapshot();
}

void ViewerFramePath::SaveSnapshot()
{
    StillSettings settings;
    {
        CriticalSectionGuard guard(m_namesLock);
        settings = m_settings;
    }
    if (settings.mode == Single) {
        if (m_bStillShown || !m_pShown)
            return;
        shared_.host.EnableCaptureButton(false);
        const StillNames::Names names = NextNames();
        std::unique_ptr<paint::Bitmap> still;
        {
            CriticalSectionGuard frame(shared_.frameLock);
            CriticalSectionGuard shownLock(shared_.shownLock);
            ComposeShownFrame();
            still = argbCopy(*m_pShown);
        }
        m_bStillShown = true;
        // The playback window shows it; its Close writes it when the user keeps it.
        shared_.host.ShowStill(*still, names.fileName, names.title);
        shared_.host.EnableCaptureButton(true);
        return;
    }
    if (settings.mode != Continuous || !m_seriesStart)
        return;
    if (!SeriesShotDue(
            shared_.now(), m_seriesStart, SeriesIntervalSeconds(settings.intervalIndex), m_seriesTaken))
        return;
    const StillNames::Names names = NextNames();
    const std::u16string file = SeriesShotName(names.baseName, settings.extension, m_seriesTaken + 1);
    bool written = false;
    {
        CriticalSectionGuard frame(shared_.frameLock);
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(settings.folder), error);
        ComposeShownFrame();
        CFrameBuffer* shown = m_pShown;
        if (shown && settings.extension == u"jpg") {
            written = SaveFrameBufferAsJpeg(*shown, file.c_str());
        } else if (shown) {
            CriticalSectionGuard shownLock(shared_.shownLock);
            // A bitmap write that fails does not stop the series.
            shown->SaveBitmap(file.c_str());
            written = true;
        }
    }
    if (!written) {
        m_seriesStart = 0;
        shared_.host.SeriesEnded(true);
        return;
    }
    {
        CriticalSectionGuard guard(m_namesLock);
        m_lastStill = file;
    }
    if (++m_seriesTaken >= settings.shots) {
        m_seriesStart = 0;
        shared_.host.SeriesEnded(false);
    }
}

bool ViewerFramePath::TakeStillFromGrabber(const BYTE* data, int length, int width, int height)
{
    const bool decoded = isWholeJpeg(data, length)
        ? DecodeJpegFrameIjl(m_still, data, length)
        : ConvertYuy2ToFrameBuffer(data, m_still, width, height, length);
    if (!decoded)
        return false;
    m_pStillSource = &m_still;
    TakeHighQualitySnapshot();
    return true;
}

void ViewerFramePath::TakeRemoteHighQualitySnapshot()
{
    std::vector<BYTE> jpeg;
    if (!shared_.host.RemoteHighQualityStill(jpeg) || jpeg.empty())
        return;
    // Decoded within the bytes that came, whatever the peer said of their length.
    if (!DecodeJpegFrameIjl(m_remoteStill, jpeg.data(), int(std::min<size_t>(jpeg.size(), INT_MAX))))
        return;
    m_remoteStill.drawnRect = RECT{0, 0, m_remoteStill.Width(), m_remoteStill.Height()};
    StillSettings settings;
    {
        CriticalSectionGuard guard(m_namesLock);
        settings = m_settings;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(settings.folder), error);
    const StillNames::Names names = NextNames();
    if (!SaveFrameBufferAsJpeg(m_remoteStill, names.fileName.c_str()))
        std::fprintf(stderr, "camviewer: the remote camera's still could not be written to %s\n",
            std::filesystem::path(names.fileName).string().c_str());
}

void ViewerFramePath::TakeHighQualitySnapshot()
{
    if (!m_bLocalCamera) {
        TakeRemoteHighQualitySnapshot();
        return;
    }
    CFrameBuffer* source = m_pStillSource;
    if (!m_bShownOnce || !source || !m_pShown)
        return;
    CFrameBuffer& still = *source;
    const int ws = still.Width(), hs = still.Height();
    std::unique_ptr<paint::Bitmap> composed;
    {
        CriticalSectionGuard frame(shared_.frameLock);
        const int shownWidth = m_pShown.load()->Width();
        if (ws <= 0 || hs <= 0 || shownWidth <= 0)
            return;
        const float r = float(ws) / float(shownWidth);
        const int wr = int(float(m_subject.Width()) * r), hr = int(float(m_subject.Height()) * r);
        composed = argbCopy(still);
        // The live picture's reference size comes back before another frame draws the page.
        CriticalSectionGuard page(*m_page.pageLock);
        m_page.SetFrame(float(wr), float(hr));
        DrawAnnotations(*composed, r * m_fZoom, m_fZoom, wr, hr, m_nRotation);
        m_page.SetFrame(float(m_subject.Width()), float(m_subject.Height()));
    }
    const StillNames::Names names = NextNames();
    m_bStillShown = true;
    shared_.host.ShowStill(*composed, names.fileName, names.title);
}

} // namespace viewer
