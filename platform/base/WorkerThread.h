#pragma once
// A thread whose end is awaited with a limit. A thread that does not end within it is let go
// (detached) and the caller goes on; what the thread still uses must then outlive the process's
// own shutdown, as the program's objects do until its exit.

#include "platform/base/WinTypes.h"

#include <functional>
#include <memory>
#include <thread>

class WorkerThread {
public:
    WorkerThread() = default;
    // Waits for the thread without a limit: call JoinWithin first where a limit matters.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Nothing when a thread runs already.
    void Start(std::function<void()> work);
    // True from Start until the work has returned.
    bool IsRunning() const;
    // True when the work returned within limitMs (or no thread was started); false when it
    // still runs, which lets it go.
    bool JoinWithin(DWORD limitMs);

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
};
