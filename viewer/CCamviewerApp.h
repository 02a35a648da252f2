#pragma once
// The viewer's application object: the settings read at start, the folders, cursors, palette
// and flags every viewer window reads, the locks of the frame path, the start-up steps, the
// event loop with its Esc test and quit flag, the start-up and refresh timers, and the exit.
// Its windows and camera are reached through ViewerParts.
//
// Locks: the frame lock comes before the shown-picture lock when both are taken. They are
// members declared before everything that uses them, so the windows, the recorder and the
// camera go first and the locks last.

#include "canvas/document/LxDocument.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/WinTypes.h"
#include "viewer/ViewerParts.h"
#include "viewer/ViewerRules.h"
#include "whiteboard/camera/live/LiveImageSubject.h"
#include "whiteboard/camera/recorder/RecorderShared.h"

#include <QCursor>
#include <QString>
#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Canvas;
class NamedMutex;
class QObject;
class QTimer;

namespace viewer {

class CCamviewerApp {
public:
    enum class StartResult { EndProcess, Failed, Run };
    using PartsMaker = std::function<std::unique_ptr<ViewerParts>(CCamviewerApp&)>;

    explicit CCamviewerApp(PartsMaker makeParts);
    ~CCamviewerApp();
    CCamviewerApp(const CCamviewerApp&) = delete;
    CCamviewerApp& operator=(const CCamviewerApp&) = delete;

    // The start-up steps; Run when the loop is to run.
    StartResult InitInstance();
    // The loop, until the quit flag is set; then the auxiliary window goes.
    void Run();
    // Once; later calls only set the stop-frames flag and answer 1.
    int ExitInstance();
    // The main dialog's Close once no recording keeps the program: the quit flag, the exit and
    // the end of the loop.
    void Quit();

    // The start-up timer (once, 1000 ms after start-up) and the refresh timer (every 50 ms,
    // working at most every 300 ms).
    void StartupTimerProc();
    void RefreshTimerProc(DWORD now);

    void InitAnnotationPalette();
    // 1 when the live picture may take an annotation now.
    int CanAnnotateLiveImage();
    // The install folder's [ImageEnhance] settings into the camera.
    void LoadImageEnhanceSettings();
    // Code 475 from the whiteboard: the string file of the language setting, and every text.
    void OnLanguageChanged();
    // The whole primary screen (with layered windows) into target, letterboxed on black.
    static void GrabDesktopToFrame(QImage& target, const RECT& source);

    ViewerParts& Parts() { return *m_pParts; }
    // Page 0 of the annotation document, there from start-up on.
    Canvas& AnnotationPage();

    // The locks, before every member that takes them.
    CriticalSection m_csFrame;
    CriticalSection m_csShownPicture;
    CriticalSection m_csCameraSwitch;
    // The recorder's frame buffers, flags and its three locks (record hand-off, recording
    // thread, camera), shared with the recorder's threads.
    RecorderShared m_recorder;

    std::filesystem::path m_strInstallFolder; // ends with a separator
    std::filesystem::path m_strSkinFolder;
    std::filesystem::path m_strDocumentsFolder;
    // The desktop's handler for documents and links; empty when it is not installed.
    QString m_strBrowserPath;
    uint64_t m_nLanguage = 0xFFFF;
    int m_bDnsSd = 0;
    QString m_strStillExtension;
    // The arrow, then cursor resources 171, 165, 168 at their size, 166 and 169 at 64 pixels,
    // 167 and 170 at 96; the current tool's cursor.
    std::vector<QCursor> m_cursors;
    QCursor m_currentCursor;
    std::vector<uint32_t> m_colours;
    std::vector<float> m_penWidths;

    std::atomic<int> m_bExitDone{0};
    std::atomic<int> m_bStopFrames{0};
    std::atomic<int> m_bQuit{0};
    std::atomic<int> m_bStartingCamera{0};
    std::atomic<int> m_bCameraAttached{0};
    // A frame arrived since the last camera switch.
    std::atomic<int> m_bFrameSinceSwitch{0};
    // The control panel's Record button is down (the Close command tests it).
    int m_bRecordingFlag = 0;
    // A recording ran since the refresh timer's last working run.
    std::atomic<int> m_bRecordingRan{0};
    // The recording's time limit in seconds; 0: none.
    int m_nRecordLimitSeconds = 0;
    // The recording's time in whole seconds, as the clock last showed it.
    int m_nRecordedSeconds = 0;
    QString m_strCaption;
    QString m_strStatusText;

    // The live picture every frame is composed into, and the annotation document with its one
    // page, bound to that picture and drawn over it. The document owns the page; the frame
    // path, the live view and the tools only hold it, and go with the windows before it.
    LiveImageSubject m_liveImage;
    std::wstring m_strPageFolder; // the install folder as the page keeps it
    LxDocument m_annotationDocument;

private:
    void ReadSettings();
    void CreateAnnotationPage();
    void LoadCursors();
    void RefreshRecordingClock();

    PartsMaker m_makeParts;
    std::unique_ptr<NamedMutex> m_pMutex;
    std::unique_ptr<QObject> m_pEscFilter;
    std::unique_ptr<QTimer> m_pStartupTimer;
    std::unique_ptr<QTimer> m_pRefreshTimer;
    bool m_bStartupTimerRan = false;
    RefreshGate m_refreshGate;
    int m_nWorkingRuns = 0;
    std::array<HeldButtonRepeat, 4> m_held;
    ClockGroups m_clock;
    // Last: the windows and the camera go before everything above.
    std::unique_ptr<ViewerParts> m_pParts;
};

} // namespace viewer
