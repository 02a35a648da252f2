/*
 * Turns the media reader's notices into waits with a result: Announce stores notice and result
 * before the event is set, so a woken Wait sees both.
 */
#include "canvas/media/ReaderNotice.h"

#include "platform/base/Event.h"
#include "platform/ui/UiThread.h"

#include <QCoreApplication>

ReaderNotice::ReaderNotice() = default;
ReaderNotice::~ReaderNotice() = default;

void ReaderNotice::CreateEvent()
{
    event = std::make_unique<Event>(EventReset::Auto);
}

void ReaderNotice::DestroyEvent()
{
    event.reset();
}

void ReaderNotice::Reset()
{
    event->Reset();
}

void ReaderNotice::Announce(int notice, HRESULT result_)
{
    lastNotice = notice;
    Signal(result_);
}

void ReaderNotice::Signal(HRESULT result_)
{
    result = result_;
    if (event)
        event->Set();
}

bool ReaderNotice::Wait(int notice, DWORD timeoutMs)
{
    if (!event)
        return false;
    // Only the slices are counted; time spent handling window events comes on top.
    for (DWORD waited = 0; waited < timeoutMs; waited += 10) {
        if (QCoreApplication::instance() && UiThread::IsCurrent()) {
            QCoreApplication::processEvents();
            UiThread::RunQueued();
        }
        // The event resets itself, so a signal for another notice is used up here and waiting goes
        // on.
        if (event->Wait(10) && lastNotice == notice)
            return true;
    }
    return false;
}
