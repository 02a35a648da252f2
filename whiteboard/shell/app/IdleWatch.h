#pragma once
// Whether the panel timer's working tick has anything to do. The timer keeps its pace, but on an
// idle board its steps (the panels' rewrites and repaints, the camera's property reads) are
// skipped: nothing reached the program (no input, no posted message, no call from another
// thread), nothing runs that the steps show (a recording, a timed capture, a camera picture on
// the page), and the state they read of the program's own is the one of the last tick that
// worked.

#include <QObject>
#include <atomic>
#include <cstdint>

class QEvent;

class IdleWatch : public QObject {
public:
    // Watches every event of the application from here on.
    IdleWatch();
    ~IdleWatch() override;

    // busy: something runs that the steps show; state: a digest of what else they read.
    bool MustWork(bool busy, uint64_t state);
    // Working ticks whose steps were skipped.
    long SkippedTicks() const { return m_nSkipped; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::atomic<long> m_nActivity{0};
    long m_nSeenActivity = -1;
    uint64_t m_nLastState = 0;
    bool m_bLastBusy = false;
    long m_nSkipped = 0;
};
