#pragma once
// Where the screen recorder's frames come from: the primary screen with the pointer drawn in,
// or the current page as the page recording draws it, copied into the screen frame buffer of
// RecorderShared. The application's frame pump calls these on its own thread under the
// recorder's lock, so it never waits for the UI thread: a timer there takes the pictures while
// a recording runs, and the pump hands on the latest one. The timer rests between recordings.

#include "platform/base/WinTypes.h"

#include <QImage>
#include <functional>
#include <memory>
#include <mutex>

class QTimer;

class CVideoPanel;
struct RecorderShared;

class ScreenRecordSource {
public:
    // drawPage paints the page to record into a picture of the size it is given.
    ScreenRecordSource(CVideoPanel& recorder, RecorderShared& shared, std::function<bool()> recordsDesktop,
        std::function<void(QImage&)> drawPage = {});
    ~ScreenRecordSource();

    bool IsRecording() const;
    DWORD RecordingStartTick() const;
    int FrameIntervalMs() const;
    int NextFrameNumber() const;
    bool RecordsDesktop() const { return !m_drawPage || m_recordsDesktop(); }
    void CopyScreen();
    void DrawPageToRecord();
    void OnFrameReady();

    // On the UI thread: the picture the next frame takes (the timer's step).
    void TakePicture();
    // Whether the timer takes pictures: from the start or resumption of a recording until the
    // timer finds it ended or paused.
    bool TakesPictures() const;
    // Told too on the UI thread as a recording starts or resumes.
    void WhenRecordingRuns(std::function<void()> then) { m_runs = std::move(then); }

private:
    void Deliver();
    void RecordingRuns();

    CVideoPanel& m_recorder;
    RecorderShared& m_shared;
    std::function<bool()> m_recordsDesktop;
    std::function<void(QImage&)> m_drawPage;
    std::mutex m_latestLock;
    QImage m_latest;
    std::unique_ptr<QTimer> m_timer;
    std::function<void()> m_runs;
};
