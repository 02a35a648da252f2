/*
 * Polls the event in short slices and, on the UI thread, runs pending Qt events and queued calls
 * before each slice.
 */
#include "canvas/ReaderNotice.h"

#include "base/Event.h"
#include "ui/UiThread.h"

#include <QCoreApplication>

bool WaitForReaderNotice(Event* event, const std::atomic<int>& lastNotice, int notice, DWORD timeoutMs)
{
    if (!event)
        return false;
    for (DWORD waited = 0; waited < timeoutMs; waited += 10) {
        if (QCoreApplication::instance() && UiThread::IsCurrent()) {
            QCoreApplication::processEvents();
            UiThread::RunQueued();
        }
        // An event set for a different notice does not end the wait.
        if (event->Wait(10) && lastNotice == notice)
            return true;
    }
    return false;
}
