#pragma once
// For widget tests: the event loop run until what a test waits for has happened.

#include <QCoreApplication>
#include <QElapsedTimer>

namespace suitetest {

// Runs the event loop until done() holds; false when it never does within timeoutMs.
template <typename Done> bool PumpUntil(Done done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace suitetest
