#include "whiteboard/camera/recpanels/ScreenRecordSource.h"

#include "platform/ui/Monitors.h"
#include "platform/ui/ScreenGrab.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/RecorderShared.h"

#include <cstring>

ScreenRecordSource::ScreenRecordSource(CVideoPanel& recorder, RecorderShared& shared,
    std::function<bool()> recordsDesktop, std::function<void(QImage&)> drawPage)
    : m_recorder(recorder)
    , m_shared(shared)
    , m_recordsDesktop(std::move(recordsDesktop))
    , m_drawPage(std::move(drawPage))
{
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
    return monitors.empty() ? RECT{0, 0, 0, 0} : monitors.front().monitor;
}

} // namespace

void ScreenRecordSource::CopyScreen()
{
    const QImage picture
        = UiThread::Call([] { return GrabScreenWithCursor(PrimaryScreen(), GrabCursor::DrawnIn); });
    Deliver(picture);
}

void ScreenRecordSource::DrawPageToRecord()
{
    const RECT screen = PrimaryScreen();
    QImage picture(int(screen.right - screen.left), int(screen.bottom - screen.top), QImage::Format_RGB32);
    if (picture.isNull())
        return;
    picture.fill(Qt::white);
    UiThread::Call([&] { m_drawPage(picture); });
    Deliver(picture);
}

// Into the 24-bit bottom-up frame buffer the recorder scales from.
void ScreenRecordSource::Deliver(const QImage& picture)
{
    if (picture.isNull())
        return;
    const QImage rgb = picture.convertToFormat(QImage::Format_BGR888);
    CriticalSectionGuard guard(m_shared.recordFrameLock);
    ZynFrameBuffer& frame = m_shared.screenFrame;
    if (!frame.Alloc(rgb.width(), rgb.height()))
        return;
    const int rowBytes = rgb.width() * 3;
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(frame.GetBits() + ptrdiff_t(rgb.height() - 1 - y) * frame.stride, rgb.constScanLine(y),
            size_t(rowBytes));
    m_shared.screenNewFrame = 1;
}

void ScreenRecordSource::OnFrameReady()
{
    m_recorder.OnFrameReady();
}
