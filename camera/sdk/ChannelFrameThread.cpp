#include "camera/sdk/ChannelFrameThread.h"

#include "camera/sdk/UsbCommandChannel.h"

#include <chrono>
#include <system_error>

namespace {

// How long one wait for a frame lasts (a stop ends it at once): the thread wakes no more often
// than the frames come.
constexpr auto kFrameWait = std::chrono::seconds(1);
// How often the thread looks at its run flag while the channel does not capture.
constexpr auto kRunCheck = std::chrono::milliseconds(50);

} // namespace

ChannelFrameThread::ChannelFrameThread()
    : m_frame(std::make_unique<BYTE[]>(UsbCommandChannel::kFrameSize))
{
}

ChannelFrameThread::~ChannelFrameThread()
{
    Stop();
}

bool ChannelFrameThread::Start(UsbCommandChannel& channel)
{
    if (m_thread.joinable())
        return true;
    m_run = true;
    m_channel = &channel;
    try {
        m_thread = std::thread(&ChannelFrameThread::Run, this, &channel);
    } catch (const std::system_error&) {
        m_run = false;
        return false;
    }
    return true;
}

bool ChannelFrameThread::Stop()
{
    if (OnThread())
        return false;
    m_run = false;
    if (UsbCommandChannel* channel = m_channel.exchange(nullptr))
        channel->WakeWaiters();
    if (m_thread.joinable())
        m_thread.join();
    return true;
}

void ChannelFrameThread::Run(UsbCommandChannel* channel)
{
    while (m_run) {
        if (!channel->WaitForFrame(kFrameWait, &m_run)) {
            if (!channel->IsCapturing())
                std::this_thread::sleep_for(kRunCheck);
            continue;
        }
        bool picture = false;
        if (!channel->ReadFrame(m_frame.get(), UsbCommandChannel::kFrameSize, picture))
            continue;
        // A frame without its picture still reaches the callback: its status came with it.
        if (const FrameCallback callback = m_callback)
            callback(picture ? m_frame.get() : nullptr, kFrameWidth, kFrameHeight,
                picture ? int(UsbCommandChannel::kFrameSize) : 0);
    }
}
