/*
 * Hands work from other threads to the thread that owns the application, through one queue under
 * one lock. Post and Send append a closure and wake that thread in two ways: through an eventfd,
 * for when it is waiting on another process's reply, and through a queued Qt call, for when its
 * event loop runs. Both lead to RunQueued, which empties the queue in order. Until Attach has
 * created the eventfd, only the Qt call wakes it.
 */
#include "platform/ui/UiThread.h"

#include "platform/ipc/WindowLookup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {

// The mutex guards the work list and also the finished flag of each waiting Send. All senders
// share done, so each one checks its own flag when woken.
struct Queue {
    std::mutex mutex;
    std::condition_variable done;
    std::deque<std::function<void()>> work;
    int wakeFd = -1;
};

Queue& queue()
{
    // Never destroyed: threads may still hand work over while the process exits.
    static Queue* instance = new Queue;
    return *instance;
}

// Called with the queue's lock held: the UI thread takes that lock before it runs the work,
// so everything the caller did before, the posted event included, comes before the event is
// handled and freed there.
void wakeUiThread()
{
    auto& q = queue();
    if (q.wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] auto ignored = write(q.wakeFd, &one, sizeof one);
    }
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { UiThread::RunQueued(); }, Qt::QueuedConnection);
}

} // namespace

namespace UiThread {

void Attach()
{
    auto& q = queue();
    if (q.wakeFd >= 0)
        return;
    // Non-blocking, because RunQueued reads it even when nothing was written, as on each round of
    // WaitUntil; a blocking read would hang there.
    q.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    SetSendWaitHook([] { return IsCurrent() ? queue().wakeFd : -1; }, [] { RunQueued(); });
}

bool IsCurrent()
{
    // Without an application there is no other thread to move work to.
    auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void Send(const std::function<void()>& work)
{
    if (IsCurrent()) {
        work();
        return;
    }
    bool finished = false;
    auto& q = queue();
    {
        std::lock_guard lock(q.mutex);
        // Capturing by reference works because Send does not return before finished is set, and
        // setting it under the lock keeps the waiter from missing the notice.
        q.work.push_back([&] {
            work();
            std::lock_guard doneLock(q.mutex);
            finished = true;
            q.done.notify_all();
        });
        wakeUiThread();
    }
    std::unique_lock lock(q.mutex);
    q.done.wait(lock, [&] { return finished; });
}

void Post(std::function<void()> work)
{
    auto& q = queue();
    {
        std::lock_guard lock(q.mutex);
        q.work.push_back(std::move(work));
        wakeUiThread();
    }
}

void Post(QObject* context, std::function<void()> work)
{
    Post([guard = QPointer<QObject>(context), work = std::move(work)] {
        if (guard)
            work();
    });
}

void RunQueued()
{
    auto& q = queue();
    // The counter is reset before the queue is emptied: work pushed later makes the descriptor
    // readable again, so its wake is not lost.
    if (q.wakeFd >= 0) {
        uint64_t count;
        [[maybe_unused]] auto ignored = read(q.wakeFd, &count, sizeof count);
    }
    for (;;) {
        std::function<void()> next;
        {
            // The lock is let go before next runs, since the work may itself post.
            std::lock_guard lock(q.mutex);
            if (q.work.empty())
                return;
            next = std::move(q.work.front());
            q.work.pop_front();
        }
        next();
    }
}

void RepaintShownWindows()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !IsCurrent())
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->repaint();
}

bool WaitUntil(const std::function<bool()>& done, unsigned limitMs, unsigned pollMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        if (IsCurrent())
            RunQueued();
        // Asked before the time is checked, so a limit of 0 still asks once. With limit 100 and
        // poll 30, done is asked at about 0, 30, 60, 90 and 120 ms.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}

} // namespace UiThread

void PostQuitMessage(int exitCode)
{
    if (auto* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}
