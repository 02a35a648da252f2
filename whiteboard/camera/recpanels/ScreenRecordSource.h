#pragma once
// Where the screen recorder's frames come from: the primary screen with the pointer drawn in,
// or the current page as the page recording draws it, copied into the screen frame buffer of
// RecorderShared. The application's frame pump calls these on its own thread; the screen is
// copied on the UI thread.

#include "platform/base/WinTypes.h"

#include <QImage>
#include <functional>

class CVideoPanel;
struct RecorderShared;

class ScreenRecordSource {
public:
    // drawPage paints the page to record into a picture of the size it is given.
    ScreenRecordSource(CVideoPanel& recorder, RecorderShared& shared, std::function<bool()> recordsDesktop,
        std::function<void(QImage&)> drawPage = {});

    bool IsRecording() const;
    DWORD RecordingStartTick() const;
    int FrameIntervalMs() const;
    int NextFrameNumber() const;
    bool RecordsDesktop() const { return !m_drawPage || m_recordsDesktop(); }
    void CopyScreen();
    void DrawPageToRecord();
    void OnFrameReady();

private:
    void Deliver(const QImage& picture);

    CVideoPanel& m_recorder;
    RecorderShared& m_shared;
    std::function<bool()> m_recordsDesktop;
    std::function<void(QImage&)> m_drawPage;
};
