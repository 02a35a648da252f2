#include "whiteboard/shell/app/IdleWatch.h"

#include <QCoreApplication>
#include <QEvent>

IdleWatch::IdleWatch()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

IdleWatch::~IdleWatch()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool IdleWatch::MustWork(bool busy, uint64_t state)
{
    const long activity = m_nActivity.load();
    // The tick after a busy one works too: it shows that what ran has ended.
    const bool idle = !busy && !m_bLastBusy && activity == m_nSeenActivity && state == m_nLastState;
    m_nSeenActivity = activity;
    m_nLastState = state;
    m_bLastBusy = busy;
    if (idle)
        ++m_nSkipped;
    return !idle;
}

// Input, the program's own posted messages, calls queued from other threads and sockets that
// became readable are what change what the panels show; timers and paints are not.
bool IdleWatch::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (event->isInputEvent() || type >= QEvent::User || type == QEvent::MetaCall || type == QEvent::Show
        || type == QEvent::Hide || type == QEvent::WindowActivate || type == QEvent::WindowDeactivate
        || type == QEvent::ApplicationStateChange || type == QEvent::Drop || type == QEvent::SockAct)
        m_nActivity.fetch_add(1, std::memory_order_relaxed);
    return QObject::eventFilter(watched, event);
}
