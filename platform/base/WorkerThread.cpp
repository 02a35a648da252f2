/*
 * Runs one piece of work on a thread and lets its owner wait for the end with a limit. The thread
 * clears a flag in the shared State under its mutex and notifies; IsRunning and JoinWithin read
 * the flag under the same mutex. After JoinWithin lets a thread go, IsRunning stays true until the
 * work returns, and Start does nothing until then.
 */
#include "platform/base/WorkerThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

struct WorkerThread::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool running = false;
};

WorkerThread::~WorkerThread()
{
    if (thread_.joinable())
        thread_.join();
}

void WorkerThread::Start(std::function<void()> work)
{
    if (IsRunning())
        return;
    // The earlier work has returned, but its thread may still be unjoined, and assigning over a
    // joinable std::thread terminates the process.
    if (thread_.joinable())
        thread_.join();
    // The thread keeps its own reference, so a let-go thread never reaches a freed state.
    state_ = std::make_shared<State>();
    // Set before the thread exists, or quick work could clear the flag first and leave it stuck at
    // true.
    state_->running = true;
    thread_ = std::thread([state = state_, work = std::move(work)] {
        work();
        std::lock_guard lock(state->mutex);
        state->running = false;
        state->ended.notify_all();
    });
}

bool WorkerThread::IsRunning() const
{
    if (!state_)
        return false;
    std::lock_guard lock(state_->mutex);
    return state_->running;
}

bool WorkerThread::JoinWithin(DWORD limitMs)
{
    if (!thread_.joinable())
        return true;
    {
        std::unique_lock lock(state_->mutex);
        if (!state_->ended.wait_for(
                lock, std::chrono::milliseconds(limitMs), [this] { return !state_->running; })) {
            lock.unlock();
            thread_.detach();
            return false;
        }
    }
    thread_.join();
    return true;
}
