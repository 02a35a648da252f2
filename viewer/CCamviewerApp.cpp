/*
 * Brings the viewer up, runs its event loop and takes it down. InitInstance claims a named mutex,
 * reads the settings, builds the annotation page over the live picture, has the maker supply the
 * windows and camera as ViewerParts, and starts the two timers. Run then needs those parts: it
 * installs the Esc filter on them and re-enters the Qt loop until Quit has set its flag. Meanwhile
 * the refresh timer repeats held buttons and updates the panels, the recording clock and the
 * status text. ExitInstance stops timers, camera and recording before it deletes what they use.
 */
#include "viewer/CCamviewerApp.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/graphics/Graphic.h"
#include "platform/base/TickCount.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/settings/Registry.h"
#include "platform/ui/ScreenGrab.h"
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/shell/common/GeneralKey.h"
#include "whiteboard/shell/common/UserFolders.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QTimer>
#include <cstring>

namespace viewer {

namespace {

constexpr int kStartupTimerMs = 1000;
// The tick is finer than the working rate: RefreshGate turns away the ticks that come too soon.
constexpr int kRefreshTimerMs = 50;
// "Location" is read into 256 bytes: 127 characters and the terminating zero.
constexpr DWORD kLocationBytes = 256;
// The pause between two looks at the recording thread while ExitInstance waits for it.
constexpr DWORD kWaitStepMs = 50;

// The loop's test of every event: an Esc key-down ends full screen first, wherever the focus
// is, and then goes on to its window as any key does. A key reaches the program's window
// first and its widgets after, so the test looks at the window's delivery only.
class EscFilter : public QObject {
public:
    explicit EscFilter(ViewerParts& parts)
        : parts_(parts)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && watched->isWindowType())
            parts_.LeaveFullScreen();
        return false;
    }

private:
    // Held by reference, so the filter must go before the parts do; the destructor keeps that
    // order.
    ViewerParts& parts_;
};

// True when the value exists and fits the 256 bytes: 127 characters take 127 * 2 + 2 = 256 and
// pass, 128 take 258 and fail. A missing key or value also gives false, and ReadSettings then
// falls back to the working directory.
bool locationFits()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = REG_NONE;
    DWORD size = 0;
    // With no data buffer the query only fills in the size in bytes.
    const LONG result = RegQueryValueExW(key, u"Location", nullptr, &type, nullptr, &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && size <= kLocationBytes;
}

// Adds the separator as plain text, so "/opt/board" becomes "/opt/board/".
std::filesystem::path withSeparator(std::filesystem::path folder)
{
    folder += std::filesystem::path::preferred_separator;
    return folder;
}

} // namespace

// Only keeps the maker; the parts are made in InitInstance, once the settings, cursors and page
// they may read are there.
CCamviewerApp::CCamviewerApp(PartsMaker makeParts)
    : m_makeParts(std::move(makeParts))
{
}

CCamviewerApp::~CCamviewerApp()
{
    // The timers and the filter reach the windows: they stop before the windows go.
    m_pStartupTimer.reset();
    m_pRefreshTimer.reset();
    m_pEscFilter.reset();
    // As the last member, the parts would by default be destroyed before the timers and the
    // filter; the explicit resets turn that round.
    m_pParts.reset();
}

CCamviewerApp::StartResult CCamviewerApp::InitInstance()
{
    // Kept in a member, so the name stays taken as long as this object lives.
    m_pMutex = std::make_unique<NamedMutex>(u"Camviewer3");
    // A second copy shows nothing and leaves the first where it is.
    if (m_pMutex->AlreadyExists())
        return StartResult::EndProcess;
    m_bExitDone = 0;
    Graphic::GraphicInit();
    m_recorder.recordThreadRunning = 0;
    LoadCursors();
    // Has to precede the page, which takes its folder from the install folder set here.
    ReadSettings();
    CreateAnnotationPage();
    m_pParts = m_makeParts(*this);
    if (!m_pParts->CreateAuxiliaryWindow())
        return StartResult::Failed;
    m_pParts->CreateFirstPanels();
    // The flag is up only while StartCamera runs, so other code can tell a camera that is starting
    // from one that is attached.
    m_bStartingCamera = 1;
    m_bCameraAttached = m_pParts->StartCamera() ? 1 : 0;
    m_bStartingCamera = 0;
    m_pParts->CreateRecorder();
    CodingObject::RegisterRunTimeClasses();
    m_pParts->CreateMorePanels();
    m_pParts->EnableNetworkButton(m_bDnsSd == 1);
    InitAnnotationPalette();
    m_pRefreshTimer = std::make_unique<QTimer>();
    m_pRefreshTimer->setInterval(kRefreshTimerMs);
    QObject::connect(m_pRefreshTimer.get(), &QTimer::timeout, [this] { RefreshTimerProc(GetTickCount()); });
    m_pRefreshTimer->start();
    m_pParts->CreateConnectionWait();
    m_pParts->SelectLocalCamera();
    if (m_bCameraAttached)
        m_pParts->UseLocalCamera();
    else
        m_pParts->DisableSharingControls();
    m_strStillExtension = QStringLiteral("jpg");
    m_pParts->BringMainDialogToTop();
    m_pStartupTimer = std::make_unique<QTimer>();
    m_pStartupTimer->setSingleShot(true);
    m_pStartupTimer->setInterval(kStartupTimerMs);
    QObject::connect(m_pStartupTimer.get(), &QTimer::timeout, [this] { StartupTimerProc(); });
    m_pStartupTimer->start();
    return StartResult::Run;
}

void CCamviewerApp::ReadSettings()
{
    std::error_code error;
    // The size is tested first, so an overlong value is never read.
    const auto location = locationFits() ? ReadInstallLocation() : std::nullopt;
    if (location && std::filesystem::is_directory(*location, error)) {
        // Relative paths resolve from the install folder from here on. The error_code overloads
        // keep a failure from throwing.
        std::filesystem::current_path(*location, error);
        m_strInstallFolder = withSeparator(*location);
    } else {
        m_strInstallFolder = withSeparator(std::filesystem::current_path(error));
    }
    // Read before the skin folder, whose last part is the language's skin code.
    m_nLanguage = ReadLanguageSetting();
    m_strSkinFolder = m_strInstallFolder / "ToolBarDialogImage" / "Tarvex3"
        / SkinCodeForLanguage(m_nLanguage).toStdU16String();
    m_bDnsSd = ReadDnsSdFlag();
    m_strDocumentsFolder = MyDocumentsFolder() / "boardapp";
    std::filesystem::create_directories(m_strDocumentsFolder, error);
    // Web pages and documents open in the desktop's handler, not in a browser of our choosing.
    m_strBrowserPath = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

void CCamviewerApp::CreateAnnotationPage()
{
    // The page gets a pointer to these characters. The member is declared before the document, so
    // they outlive the page.
    m_strPageFolder = m_strInstallFolder.wstring();
    // The page is given no still picture: it reads no camera graphics from files, and the live
    // picture's own is replaced whenever a frame of another size comes.
    m_annotationDocument.insertCanvas(
        -1, CCanvasData{new Canvas(&m_liveImage, nullptr, m_strPageFolder.c_str()), nullptr});
}

Canvas& CCamviewerApp::AnnotationPage()
{
    return *m_annotationDocument.GetCanvas(0);
}

// Pictures come from the program's own folder, not the install folder, so this can run before
// ReadSettings.
void CCamviewerApp::LoadCursors()
{
    m_cursors.clear();
    m_cursors.emplace_back(Qt::ArrowCursor);
    const std::filesystem::path folder
        = std::filesystem::path(QCoreApplication::applicationDirPath().toStdU16String())
        / "ToolBarDialogImage" / "ViewerCursors";
    struct Resource {
        int id;
        int size; // 0: the picture's own
    };
    // The order fixes each cursor's index: the arrow is 0, resource 171 is 1 and resource 170 is
    // 7.
    for (const Resource& r : {Resource{171, 0}, Resource{165, 0}, Resource{168, 0}, Resource{166, 64},
             Resource{169, 64}, Resource{167, 96}, Resource{170, 96}}) {
        QPixmap picture(
            QString::fromStdU16String((folder / ("Cursor" + std::to_string(r.id) + ".png")).u16string()));
        if (picture.isNull()) {
            // An arrow takes the place of an unreadable picture, so the cursors after it keep
            // their indexes.
            m_cursors.emplace_back(Qt::ArrowCursor);
            continue;
        }
        if (r.size)
            picture = picture.scaled(r.size, r.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The hot spot is the centre: a 64-pixel cursor points at 32, 32.
        m_cursors.emplace_back(picture, picture.width() / 2, picture.height() / 2);
    }
    m_currentCursor = m_cursors.front();
}

void CCamviewerApp::Run()
{
    m_pEscFilter = std::make_unique<EscFilter>(*m_pParts);
    qApp->installEventFilter(m_pEscFilter.get());
    // exec can return for reasons other than Quit; the loop then starts again, as only the flag
    // ends it.
    while (!m_bQuit)
        QApplication::exec();
    qApp->removeEventFilter(m_pEscFilter.get());
    m_pParts->DestroyAuxiliaryWindow();
}

void CCamviewerApp::Quit()
{
    // Set before the loop is told to exit, because Run tests it as soon as exec returns.
    m_bQuit = 1;
    ExitInstance();
    QApplication::exit(0);
}

int CCamviewerApp::ExitInstance()
{
    m_bStopFrames = 1;
    // exchange gives back the old value: the first call sees 0 and goes on, a later one sees 1 and
    // leaves. The same flag silences RefreshTimerProc.
    if (m_bExitDone.exchange(1))
        return 1;
    if (m_pRefreshTimer)
        m_pRefreshTimer->stop();
    if (m_pStartupTimer)
        m_pStartupTimer->stop();
    if (!m_pParts)
        return 0;
    m_pParts->StopCamera();
    m_pParts->StopSharingClient();
    // The panels and the recorder are deleted only after the recording thread has ended.
    while (m_pParts->RecordingThreadRunning())
        Sleep(kWaitStepMs);
    m_pParts->DeleteController();
    m_pParts->DestroyPanels();
    m_pParts->DeleteRecorder();
    Graphic::GraphicDelete();
    return 0;
}

void CCamviewerApp::StartupTimerProc()
{
    if (m_bStartupTimerRan)
        return;
    m_bStartupTimerRan = true;
    if (!m_pParts->CameraSendsChannelJpeg())
        m_pParts->RefreshLocalCamera();
    m_pStartupTimer->stop();
}

void CCamviewerApp::RefreshTimerProc(DWORD now)
{
    if (m_bExitDone || !m_refreshGate.Pass(now))
        return;
    // Counts working runs up to 5 and then stays there. The third run, and no other, grabs the
    // desktop three times.
    if (m_nWorkingRuns < 5 && ++m_nWorkingRuns == 3)
        for (int i = 0; i < 3; ++i)
            m_pParts->GrabDesktopForRecorder();
    // Each button has its own repeat state and is stepped whether pressed or not, so a release is
    // seen too.
    for (size_t i = 0; i < m_held.size(); ++i) {
        const auto button = AdjustButton(i);
        if (m_held[i].Step(m_pParts->AdjustButtonPressed(button), now))
            m_pParts->AdjustStep(button);
    }
    m_pParts->RefreshPanels();
    RefreshRecordingClock();
    if (m_pParts->StatusShown()) {
        const QString text = StatusText(m_pParts->Status());
        // The window is touched only when the text differs from the last one shown.
        if (text != m_strStatusText) {
            m_strStatusText = text;
            m_pParts->ShowStatusText(text);
        }
    }
}

void CCamviewerApp::RefreshRecordingClock()
{
    CVideoPanel* recorder = m_pParts->Recorder();
    if (recorder && recorder->m_bRecording) {
        m_bRecordingRan = 1;
        // Whole seconds, cut off: 61999 ms gives 61.
        m_nRecordedSeconds = int(recorder->RecordedMs() / 1000);
        recorder->m_nElapsedSeconds = m_nRecordedSeconds;
        const ClockGroups clock = FormatClock(ShownSeconds(m_nRecordedSeconds, m_nRecordLimitSeconds));
        m_clock = clock;
        const QString recording = QString::fromUtf16(zynGetString(u"Camviewer3", u"Recording", u"Recording"));
        m_strCaption = RecordingCaption(recording, clock);
        m_pParts->ShowRecordingCaption(m_strCaption);
        // With a limit of 60, the first working run that finds 60 seconds or more stops the
        // recording; 0 never does.
        if (m_nRecordLimitSeconds > 0 && m_nRecordedSeconds >= m_nRecordLimitSeconds)
            m_pParts->StopRecording();
        return;
    }
    // The exchange clears the flag as it reads it, so RecordingEnded is called once per recording
    // that this clock saw.
    if (m_bRecordingRan.exchange(0)) {
        m_bRecordingFlag = 0;
        m_clock = {};
        m_pParts->RecordingEnded();
    }
}

void CCamviewerApp::InitAnnotationPalette()
{
    m_colours.assign(kPaletteColours.begin(), kPaletteColours.end());
    m_penWidths.assign(kPenWidths.begin(), kPenWidths.end());
}

int CCamviewerApp::CanAnnotateLiveImage()
{
    // When any of the three local conditions fails, the answer depends on the remote picture.
    if (m_bCameraAttached && m_bFrameSinceSwitch && m_pParts->LocalPictureAnnotatable())
        return 1;
    return m_pParts->RemotePictureAnnotatable() ? 1 : 0;
}

void CCamviewerApp::LoadImageEnhanceSettings()
{
    m_pParts->ReadImageEnhanceSettings();
}

void CCamviewerApp::OnLanguageChanged()
{
    ViewerLanguageTable().Pick();
    // Forgetting the last text makes the next refresh show the status again in the new language.
    m_strStatusText.clear();
    m_pParts->ReloadTexts();
}

void CCamviewerApp::GrabDesktopToFrame(QImage& target, const RECT& source)
{
    const SIZE screen = GetScreenSize();
    const QImage desktop = GrabScreenWithCursor(RECT{0, 0, screen.cx, screen.cy}, GrabCursor::Omitted);
    // Filled before the early return, so a failed grab or an empty source leaves a black frame,
    // not the old picture.
    target.fill(Qt::black);
    // A source of 100, 50, 740, 530 becomes a 640 by 480 area at 100, 50.
    const QRect from(
        int(source.left), int(source.top), int(source.right - source.left), int(source.bottom - source.top));
    if (desktop.isNull() || from.isEmpty())
        return;
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(LetterboxRect(target.size(), from.size()), desktop, from);
}

} // namespace viewer
