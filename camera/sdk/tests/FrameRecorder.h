/*
 * Turns frames arriving on the stream's thread into a list that a test thread can wait for and
 * read. The constructor publishes the object through a static pointer, the callback finds it
 * there, and one mutex guards the list and the action. That mutex does not cover the pointer, so
 * the recorder must exist before frames start and outlive the last one.
 */
#pragma once
// Collects what the frame callback, a plain function, receives; one recorder at a time.

#include "platform/base/WinTypes.h"
#include "platform/capture/CaptureStream.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

struct RecordedFrame {
    long sequence;
    int width;
    int height;
    int length;
};

class FrameRecorder {
public:
    using Reader = long (*)(const BYTE* frame, int length);

    explicit FrameRecorder(Reader readSequence)
        : readSequence_(readSequence)
    {
        current() = this;
    }
    ~FrameRecorder() { current() = nullptr; }

    static void Callback(BYTE* frame, int width, int height, int length)
    {
        FrameRecorder* self = current();
        if (!self)
            return;
        std::function<void()> action;
        {
            std::lock_guard lock(self->mutex_);
            self->frames_.push_back({self->readSequence_(frame, length), width, height, length});
            // Copied under the lock but run after it is released, so an action may call Frames or
            // OnFrame without deadlocking on the mutex.
            action = self->onFrame_;
        }
        if (action)
            action();
        self->more_.notify_all();
    }

    // Returns at once if enough frames are already recorded, and false if ten seconds pass first.
    // The count is cumulative since construction.
    bool WaitFor(size_t count)
    {
        std::unique_lock lock(mutex_);
        return more_.wait_for(lock, std::chrono::seconds(10), [&] { return frames_.size() >= count; });
    }

    std::vector<RecordedFrame> Frames()
    {
        std::lock_guard lock(mutex_);
        return frames_;
    }

    // Runs inside the callback, on the frame thread.
    void OnFrame(std::function<void()> action)
    {
        std::lock_guard lock(mutex_);
        onFrame_ = std::move(action);
    }

private:
    static FrameRecorder*& current()
    {
        static FrameRecorder* recorder = nullptr;
        return recorder;
    }

    Reader readSequence_;
    std::mutex mutex_;
    std::condition_variable more_;
    std::vector<RecordedFrame> frames_;
    std::function<void()> onFrame_;
};
