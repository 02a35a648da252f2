#include "twain/CDocCamPanel.h"

#include "twain/CTarvexApp.h"
#include "twain/FrameConversions.h"
#include "twain/TwainSource.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

CDocCamPanel::CDocCamPanel()
    : m_pCurrentFrame(&m_liveFrame1)
{
}

CDocCamPanel::~CDocCamPanel() = default;

CFrameBuffer* CDocCamPanel::SpareFrame()
{
    return m_pCurrentFrame.load(std::memory_order_relaxed) == &m_liveFrame1 ? &m_liveFrame2 : &m_liveFrame1;
}

void CDocCamPanel::MakeCurrent(CFrameBuffer* frame)
{
    std::unique_ptr<CFrameBuffer> replaced;
    std::lock_guard lock(m_frameLock);
    // The painter sets its mark under this lock and clears it without, so waiting here with
    // the lock held cannot block it.
    while (m_pCurrentFrame.load(std::memory_order_relaxed)->m_bDrawing)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (m_still && m_pCurrentFrame.load(std::memory_order_relaxed) == m_still.get() && frame != m_still.get())
        replaced = std::move(m_still);
    m_pCurrentFrame = frame;
}

void CDocCamPanel::MakeStillCurrent(std::unique_ptr<CFrameBuffer> still)
{
    CFrameBuffer* frame = still.get();
    std::unique_ptr<CFrameBuffer> previous;
    {
        std::lock_guard lock(m_frameLock);
        while (m_pCurrentFrame.load(std::memory_order_relaxed)->m_bDrawing)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        previous = std::exchange(m_still, std::move(still));
        m_pCurrentFrame = frame;
    }
}

bool CDocCamPanel::HasCurrentPicture()
{
    return ReadCurrentFrame(
        [](CFrameBuffer& frame) { return frame.GetBits() && frame.header.biSizeImage > 0; });
}

long CLxDoccamFrameGrabCallback::SampleCB(double, void*)
{
    return 0;
}

long CLxDoccamFrameGrabCallback::BufferCB(double, unsigned char* buffer, long length)
{
    zynDebugPrintA("HQ image from still image \n");
    auto still = std::make_unique<CFrameBuffer>();
    if (!buffer || length <= 0 || length > INT32_MAX
        || !zynDecodeJpegToBuffer(still.get(), buffer, int(length)))
        return 0;
    still->m_srcRect = {0, 0, still->Width(), still->Height()};
    panel_.MakeStillCurrent(std::move(still));
    theApp.m_bStillHeld = 1;
    NotifyXferReady();
    return 1;
}
