#pragma once
// Moving work onto the user-interface thread, where every window lives. A send from another
// thread waits until the UI thread has run it; a post queues it. While the UI thread itself
// waits for another process's reply, work sent to it still runs, as a blocked Win32 send
// still handles the messages sent to its thread.

#include <functional>
#include <type_traits>

class QObject;

namespace UiThread {

// Called once, on the UI thread, after the QApplication exists (the window layer does it
// when the first window is created).
void Attach();

// True on the UI thread, and on any thread while no application exists.
bool IsCurrent();

// Runs work on the UI thread and returns when it has run; on the UI thread it runs at once.
void Send(const std::function<void()>& work);

// Send with a result: work's answer, computed on the UI thread.
template <typename Work> auto Call(Work&& work) -> decltype(work())
{
    using Result = decltype(work());
    if constexpr (std::is_void_v<Result>) {
        Send(work);
    } else {
        Result result{};
        Send([&] { result = work(); });
        return result;
    }
}

// Queues work to run on the UI thread after what is already queued.
void Post(std::function<void()> work);
// The same, dropped when context is gone by the time it would run. The caller keeps context
// alive while this call lasts. (Qt's own queued calls hand work over by locks the thread
// checker cannot see, so a worker thread posts through here.)
void Post(QObject* context, std::function<void()> work);

// Runs what is queued now; the UI thread's event loop does this by itself.
void RunQueued();

// Paints every shown top-level window now, whole, and handles no other event: a long task on
// the UI thread calls it between its steps, so that its windows are not left blank meanwhile
// (a window uncovered is painted again too) while no handler can run into the task.
void RepaintShownWindows();

// Polls done every pollMs for at most limitMs; on the UI thread the work other threads send
// meanwhile runs, so that a thread being waited for is never stuck on a send to it. True when
// done answered true.
bool WaitUntil(const std::function<bool()>& done, unsigned limitMs, unsigned pollMs);

} // namespace UiThread

// Ends the UI thread's event loop with exitCode once the work queued before it has run.
void PostQuitMessage(int exitCode);
