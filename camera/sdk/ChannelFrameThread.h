#pragma once
// The controller's frame thread on the USB command channel: it waits for frames in the
// channel's ring and hands each to the program's frame callback.

#include "camera/sdk/FrameCallback.h"

#include <atomic>
#include <memory>
#include <thread>

class UsbCommandChannel;

class ChannelFrameThread {
public:
    static constexpr int kFrameWidth = 1024;
    static constexpr int kFrameHeight = 768;

    ChannelFrameThread();
    ~ChannelFrameThread();
    ChannelFrameThread(const ChannelFrameThread&) = delete;
    ChannelFrameThread& operator=(const ChannelFrameThread&) = delete;

    void SetCallback(FrameCallback callback) { m_callback = callback; }
    bool Start(UsbCommandChannel& channel);
    // False, and nothing stopped, when called from the frame callback itself: the thread
    // cannot wait for its own end.
    bool Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    bool OnThread() const { return m_thread.get_id() == std::this_thread::get_id(); }

private:
    void Run(UsbCommandChannel* channel);

    std::atomic<FrameCallback> m_callback{nullptr};
    std::atomic<bool> m_run{false};
    std::atomic<UsbCommandChannel*> m_channel{nullptr};
    std::thread m_thread;
    std::unique_ptr<BYTE[]> m_frame;
};
