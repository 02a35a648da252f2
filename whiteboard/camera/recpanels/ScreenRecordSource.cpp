/*
 * Keeps the latest picture of the screen or page ready for the recorder. A timer calls
 * TakePicture, which stores the picture under m_latestLock, and Deliver later copies it into the
 * shared frame under recordFrameLock. The recordingRuns hook in the shared state starts the timer,
 * and TakePicture stops it when it finds no running recording.
 */
#include "whiteboard/camera/recpanels/ScreenRecordSource.h"

#include "platform/ui/Monitors.h"
#include "platform/ui/ScreenGrab.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/RecorderShared.h"

#include <QTimer>
#include <cstring>

ScreenRecordSource::ScreenRecordSource(CVideoPanel& recorder, RecorderShared& shared,
    std::function<bool()> recordsDesktop, std::function<void(QImage&)> drawPage)
    : m_recorder(recorder)
    , m_shared(shared)
    , m_recordsDesktop(std::move(recordsDesktop))
    , m_drawPage(std::move(drawPage))
    , m_timer(std::make_unique<QTimer>())
{
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { TakePicture(); });
    m_timer->setInterval(CVideoPanel::kSlotMs);
    m_shared.recordingRuns = [this](CVideoPanel& recorder) {
        // The hook is shared, so a call for another recorder is ignored.
        if (&recorder == &m_recorder)
            RecordingRuns();
    };
}

ScreenRecordSource::~ScreenRecordSource()
{
    // The hook captures this and would otherwise point at a destroyed object.
    m_shared.recordingRuns = nullptr;
}

void ScreenRecordSource::RecordingRuns()
{
    // The first picture is taken at once, so that the first frame need not wait for a timer
    // interval.
    TakePicture();
    if (IsRecording())
        m_timer->start();
    if (m_runs)
        m_runs();
}

bool ScreenRecordSource::TakesPictures() const
{
    return m_timer->isActive();
}

bool ScreenRecordSource::IsRecording() const
{
    return m_recorder.IsRecording() && !m_recorder.m_bPaused;
}

DWORD ScreenRecordSource::RecordingStartTick() const
{
    return m_recorder.m_dwStartTick;
}

int ScreenRecordSource::FrameIntervalMs() const
{
    return m_recorder.m_nFrameInterval;
}

int ScreenRecordSource::NextFrameNumber() const
{
    return m_recorder.m_nNextSlot;
}

namespace {

RECT PrimaryScreen()
{
    const std::vector<MonitorArea> monitors = EnumMonitors();
    // Without monitors the rectangle is empty; the page branch of TakePicture then gets a null
    // picture and returns.
    return monitors.empty() ? RECT{0, 0, 0, 0} : monitors.front().monitor;
}

} // namespace

void ScreenRecordSource::TakePicture()
{
    if (!IsRecording()) {
        // Nothing to take until a recording runs again; its first frame is never this one's.
        m_timer->stop();
        std::lock_guard lock(m_latestLock);
        m_latest = QImage();
        return;
    }
    QImage picture;
    if (RecordsDesktop()) {
        picture = GrabScreenWithCursor(PrimaryScreen(), GrabCursor::DrawnIn);
    } else {
        const RECT screen = PrimaryScreen();
        picture
            = QImage(int(screen.right - screen.left), int(screen.bottom - screen.top), QImage::Format_RGB32);
        if (picture.isNull())
            return;
        picture.fill(Qt::white);
        m_drawPage(picture);
    }
    // The picture is made outside the lock, which is held only for the move, so Deliver is hardly
    // kept waiting.
    std::lock_guard lock(m_latestLock);
    m_latest = std::move(picture);
}

void ScreenRecordSource::CopyScreen()
{
    // Same step as DrawPageToRecord, because TakePicture has already chosen between screen and
    // page.
    Deliver();
}

void ScreenRecordSource::DrawPageToRecord()
{
    Deliver();
}

// Into the 24-bit bottom-up frame buffer the recorder scales from.
void ScreenRecordSource::Deliver()
{
    QImage rgb;
    {
        // Released before recordFrameLock is taken, so the two locks are never held together here.
        std::lock_guard lock(m_latestLock);
        if (m_latest.isNull())
            return;
        rgb = m_latest.convertToFormat(QImage::Format_BGR888);
    }
    CriticalSectionGuard guard(m_shared.recordFrameLock);
    ZynFrameBuffer& frame = m_shared.screenFrame;
    if (!frame.Alloc(rgb.width(), rgb.height()))
        return;
    // QImage pads rows to four bytes, so only the pixel bytes are copied: 4098 of 4100 at width
    // 1366. Row 0 goes to the last row of the buffer.
    const int rowBytes = rgb.width() * 3;
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(frame.GetBits() + ptrdiff_t(rgb.height() - 1 - y) * frame.stride, rgb.constScanLine(y),
            size_t(rowBytes));
    // Set after the copy and under the same lock, so the flag never announces a half-written
    // frame.
    m_shared.screenNewFrame = 1;
}

void ScreenRecordSource::OnFrameReady()
{
    m_recorder.OnFrameReady();
}
