// The recording panels over a real recorder writing into a folder of the test's own.
#include "platform/ui/MessageBox.h"
#include "whiteboard/camera/recordcore/RecPanelHost.h"
#include "whiteboard/camera/recordcore/RecordingFile.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/RecorderShared.h"
#include "whiteboard/camera/recpanels/CAnnoRecPanel.h"
#include "whiteboard/camera/recpanels/CRecPanel.h"
#include "whiteboard/camera/recpanels/ScreenRecordSource.h"

#include <QImage>
#include <QThread>
#include <QWidget>
#include <chrono>
#include <climits>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Drives the camera and screen recording panels with clicks sent as WM_COMMAND messages, while a
// real CVideoPanel writes AVI files into a folder named after the process. The fixture supplies
// one recorder, a stub host that logs inserted pages and videos, and a message box presenter that
// stores each text and returns a preset answer, so no test waits for a person. Tests then compare
// recorder state, buttons, logged calls and the files on disk. Within a test the recorder outlives
// the panels built on it, so a loop must stop the recording before its next case.
class FakeHost : public RecPanelHost {
public:
    recordrules::State Now() override { return state; }
    void InsertNewPage() override { calls.push_back("new page"); }
    void InsertVideoFile(const QString& path) override { calls.push_back("video " + path.toStdString()); }
    bool AdaptMotionOn() override { return adaptMotion; }
    QString ChooseFolder(CWnd*, const QString&) override { return chosen; }
    void InsertScreenImage(bool) override { }
    void InsertPageImage(bool) override { }
    void InsertRegionImage(bool, const RECT&) override { }
    void RepaintCurrentView() override { }
    void EndCaptureStart() override { }

    // Starts with everything present and two main frames. Tests then take away single fields to
    // see a start refused.
    recordrules::State state = [] {
        recordrules::State s;
        s.mainWindow = s.currentView = s.currentPage = true;
        s.mainFrames = 2;
        return s;
    }();
    bool adaptMotion = false;
    QString chosen;
    // Kept in call order, so a test can tell a page inserted before the video from one inserted
    // after it. The hooks with empty bodies leave no trace here.
    std::vector<std::string> calls;
};

// Reads in binary mode so the bytes of an AVI arrive unchanged. A file that cannot be opened gives
// an empty string, so a lost recording shows up as a failed comparison and not as an exception.
std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A recorder that does not start: as the media writer does, it made its file, could not
// write the header and removed what it made.
class FailingRecPanel : public CRecPanel {
public:
    using CRecPanel::CRecPanel;

protected:
    // Truncates and deletes whatever path it is handed. If the panel passed the final name of an
    // existing recording, the old content would be gone, and the content check in the first test
    // would notice.
    bool StartRecorder(const fs::path& path) override
    {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before it is removed.
        std::ofstream(path) << "half a header";
        fs::remove(path);
        return false;
    }
};

// A new fixture object is made for each test, so recorder, host and boxes start fresh. The folder
// path is the same for the whole process, so TearDown has to clear it.
class RecordPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder / "videos");
        shared.audioOff = 1;
        // Reads answer at the moment a box appears, so a test can change its reply between two
        // clicks.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            boxes.push_back(text.toStdString());
            return answer;
        });
    }
    void TearDown() override
    {
        // The presenter captured this fixture, so it has to go before the fixture is destroyed.
        // Otherwise a later box would write into a dead object.
        SetMessageBoxPresenter({});
        fs::remove_all(folder);
    }
    // Settings and documents lie inside the test folder, so saved choices do not leak into the
    // next test or the user's own settings.
    CRecordPanelBase::Paths Paths() const
    {
        return {BOARDAPP_IMAGE_DIR, folder / "settings", folder / "documents"};
    }
    // Returns void because ASSERT_TRUE needs that. A failure leaves only this helper, and the
    // calling test goes on. The save folder is set last because CreatePanel fills it from the
    // settings or the default.
    template <typename Panel> void Prepare(Panel& panel)
    {
        ASSERT_TRUE(panel.CreatePanel(nullptr));
        panel.ShowWindow(SW_SHOW);
        panel.m_strSaveFolder = QString::fromStdString((folder / "videos").string());
    }
    // Packs the control id in the low word and BN_CLICKED in the high word. The lParam is where a
    // control's window handle goes, so 1 marks the message as coming from a control and not a
    // menu. SendMessage returns after the handler has run, so checks can follow directly.
    static void Click(CWnd& panel, UINT id)
    {
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 1);
    }
    // Directory order is unspecified, so callers compare either a single name or just the count.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder / "videos"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // The process id keeps test programs that run at the same time out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("recpanels-" + std::to_string(::getpid()));
    // Must stay declared before recorder, which is constructed from it. Members are built in
    // declaration order.
    RecorderShared shared;
    CVideoPanel recorder{shared, CVideoPanel::ScreenSource};
    FakeHost host;
    int answer = IDOK;
    std::vector<std::string> boxes;
};

// The middle case is the telling one: the user agrees to the replacement, the recorder then fails,
// and the old file must still be intact. Only the last case may change it.
TEST_F(RecordPanelTest, AnExistingFileGivesWayOnlyToARecordingThatStarted)
{
    struct Case {
        const char* name;
        int answer;
        bool recorderStarts;
        bool replaced;
    } cases[] = {
        {"the question answered no", IDCANCEL, true, false},
        {"a start that fails", IDOK, false, false},
        {"a start that works", IDOK, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path old = folder / "videos" / "DoccamRecording.avi";
        // Opening truncates, so each case begins with exactly this text, whatever the previous one
        // left.
        std::ofstream(old) << "the old recording";
        answer = c.answer;
        boxes.clear();
        std::unique_ptr<CRecPanel> panel = c.recorderStarts
            ? std::make_unique<CRecPanel>(Paths(), recorder, shared, host)
            : std::make_unique<FailingRecPanel>(Paths(), recorder, shared, host);
        Prepare(*panel);
        Click(*panel, CRecPanel::IDC_RECORD);
        // Stops the case before boxes[0] would index an empty vector. Only the first box is
        // compared, so a failed start is free to report itself in another.
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0], " File already exists. Do you want to replace it?");
        EXPECT_EQ(recorder.IsRecording(), c.replaced);
        EXPECT_EQ(panel->m_btnStop.IsWindowVisible(), c.replaced);
        EXPECT_EQ(panel->m_editFileName.IsWindowEnabled(), !c.replaced) << "the inputs";
        // Called in all three cases, including those where nothing records. The file is read only
        // after the stop, when the writer has finished with it.
        panel->OnStopRecording();
        EXPECT_EQ(Contents(old) == "the old recording", !c.replaced);
        // An AVI file is a RIFF container, so its first four bytes show that a new recording took
        // the old one's place.
        if (c.replaced)
            EXPECT_EQ(Contents(old).substr(0, 4), "RIFF");
        EXPECT_EQ(Leftovers(), std::vector<std::string>{"DoccamRecording.avi"})
            << "nothing written beside it";
        panel->DestroyWindow();
    }
}

TEST_F(RecordPanelTest, AStartIsRefusedBeforeAnyFileIsTouched)
{
    // The long name just fits by itself, but with .avi added it is 4 characters over: 259 where
    // NAME_MAX is 255.
    struct Case {
        const char* name;
        QString fileName;
        std::string box;
    } cases[] = {
        {"a forbidden character", QStringLiteral("class|one"),
            "The name cannot be used. Try using another name, with fewer characters or no punctuation "
            "marks."},
        {"a name longer than the file system takes", QString(NAME_MAX, QChar('n')),
            "The folder and file name are too long. Choose a shorter folder or file name."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // Cuts the name to 200 characters because the full one could not be created. The short
        // name is unaffected, so class|one.avi really exists and a check made too late would bring
        // up the question about replacing it.
        std::ofstream(folder / "videos" / (c.fileName.toStdString().substr(0, 200) + ".avi")) << "old";
        CRecPanel panel(Paths(), recorder, shared, host);
        Prepare(panel);
        panel.m_editFileName.SetWindowText(c.fileName);
        Click(panel, CRecPanel::IDC_RECORD);
        // Comparing the whole vector also proves that there was exactly one box.
        EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << "no question about replacing";
        EXPECT_FALSE(recorder.IsRecording());
        EXPECT_TRUE(panel.m_btnRecord.IsWindowVisible());
        panel.DestroyWindow();
    }
}

TEST_F(RecordPanelTest, TheLargeSizeAsksFirstWhileTheCameraAdaptsToMotion)
{
    host.adaptMotion = true;
    answer = IDNO;
    CRecPanel panel(Paths(), recorder, shared, host);
    Prepare(panel);
    Click(panel, CRecordPanelBase::IDC_RES_LARGE);
    Click(panel, CRecPanel::IDC_RECORD);
    EXPECT_EQ(boxes,
        std::vector<std::string>{"Document Camera will change mode for the recording resolution setting."});
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_TRUE(panel.IsWindowVisible()) << "shown again after No";
    // Only the reply changes. The size chosen before the refusal still holds, so this second click
    // starts at 1024 x 768.
    answer = IDYES;
    Click(panel, CRecPanel::IDC_RECORD);
    ASSERT_TRUE(recorder.IsRecording());
    EXPECT_EQ(recorder.OutputWidth(), 1024);
    EXPECT_EQ(recorder.OutputHeight(), 768);
    panel.OnStopRecording();
    panel.DestroyWindow();
}

TEST_F(RecordPanelTest, StopPutsTheVideoOnTheCurrentOrANewPageAndFreesTheInputs)
{
    for (bool newPage : {false, true}) {
        SCOPED_TRACE(newPage ? "with a new page" : "on the current page");
        host.calls.clear();
        CRecPanel panel(Paths(), recorder, shared, host);
        Prepare(panel);
        // The check box alone decides between the two passes: checked, the host must see the new
        // page first and the video second, so that the video lands on that page.
        panel.m_chkShortcut.SetCheck(newPage ? BST_CHECKED : BST_UNCHECKED);
        Click(panel, CRecPanel::IDC_RECORD);
        ASSERT_TRUE(recorder.IsRecording());
        EXPECT_FALSE(panel.m_bExpanded) << "collapsed while recording";
        // Timer runs are called by hand, so the test does not depend on real timer events. The
        // check box is looked at only after such a run, here and again after the stop.
        panel.OnPanelTimer();
        EXPECT_FALSE(panel.m_chkShortcut.IsWindowEnabled()) << "the camera records";
        Click(panel, CRecPanel::IDC_STOP);
        const std::string video = "video " + (folder / "videos" / "DoccamRecording.avi").string();
        const std::vector<std::string> expected
            = newPage ? std::vector<std::string>{"new page", video} : std::vector<std::string>{video};
        EXPECT_EQ(host.calls, expected);
        EXPECT_TRUE(panel.m_bExpanded);
        EXPECT_TRUE(panel.m_btnRecord.IsWindowVisible());
        EXPECT_TRUE(panel.m_radResolution[0].IsWindowEnabled());
        panel.OnPanelTimer();
        EXPECT_TRUE(panel.m_chkShortcut.IsWindowEnabled());
        // Without this the second pass would find the file of the first and run into the question
        // about replacing it.
        fs::remove(folder / "videos" / "DoccamRecording.avi");
        panel.DestroyWindow();
    }
}

// The viewer's template: its own ids reach the same panel; a recording that another window
// started shows its Stop button, and once that recording ended (stopped here or elsewhere) the
// next timer run gives the Record button back with the inputs free.
TEST_F(RecordPanelTest, TheViewersPanelFollowsARecordingStartedElsewhere)
{
    const fs::path file = folder / "videos" / "lesson.avi";
    for (bool stopHere : {true, false}) {
        SCOPED_TRACE(stopHere ? "stopped by the panel" : "stopped elsewhere");
        host.calls.clear();
        CRecPanel panel(Paths(), recorder, shared, host, CRecPanel::Resource::Viewer);
        Prepare(panel);
        // Hidden first, so that the visibility check below proves ShowRecording brought the panel
        // up.
        panel.ShowWindow(SW_HIDE);
        // Started on the recorder directly, so the panel learns of it only through ShowRecording.
        ASSERT_TRUE(recorder.StartRecording(file, true));
        panel.ShowRecording(file);
        EXPECT_TRUE(panel.IsWindowVisible());
        EXPECT_TRUE(panel.m_btnStop.IsWindowVisible());
        EXPECT_FALSE(panel.m_btnRecord.IsWindowVisible());
        EXPECT_FALSE(panel.m_btnSound.IsWindowEnabled());
        // The whiteboard's Stop is not the viewer's.
        Click(panel, CRecPanel::IDC_STOP);
        ASSERT_TRUE(recorder.IsRecording());
        // Set by hand so that the check at the end can tell a real reset from a button that was
        // never pressed.
        panel.m_btnPause.m_bChecked = TRUE;
        if (stopHere) {
            Click(panel, CRecPanel::IDC_VIEWER_STOP);
            EXPECT_EQ(host.calls, std::vector<std::string>{"video " + file.string()});
        } else {
            // Bypasses the panel, which then finds out in its timer run. It must free its inputs
            // but insert no video, since the stop was not its own.
            recorder.StopRecording();
            panel.OnPanelTimer();
            EXPECT_TRUE(host.calls.empty());
        }
        EXPECT_FALSE(recorder.IsRecording());
        EXPECT_TRUE(panel.m_btnRecord.IsWindowVisible());
        EXPECT_FALSE(panel.m_btnStop.IsWindowVisible());
        EXPECT_TRUE(panel.m_btnSound.IsWindowEnabled());
        EXPECT_FALSE(panel.m_btnPause.m_bChecked);
        fs::remove(file);
        panel.DestroyWindow();
    }
}

// A first start has no recording folder yet: the recording makes it.
TEST_F(RecordPanelTest, TheRecordingMakesItsFolderWhenItIsMissing)
{
    CRecPanel panel(Paths(), recorder, shared, host);
    Prepare(panel);
    // SetUp makes only the videos folder, so the fixture has created none of the four levels from
    // documents down.
    const fs::path missing = folder / "documents" / "boardapp" / "My Library" / "camviewer";
    panel.m_strSaveFolder = QString::fromStdString(missing.string());
    Click(panel, CRecPanel::IDC_RECORD);
    EXPECT_TRUE(recorder.IsRecording());
    // The streamed text is evaluated only when the check fails, and then boxes has an entry, so
    // front() is valid.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    Click(panel, CRecPanel::IDC_STOP);
    EXPECT_TRUE(fs::exists(missing / "DoccamRecording.avi"));
    panel.DestroyWindow();
}

// Both panels show their time as digits from the install image, dark on the light display.
TEST_F(RecordPanelTest, TheTimeDisplayShowsItsDigitsAndEachResolutionItsSize)
{
    CRecPanel camera(Paths(), recorder, shared, host);
    CAnnoRecPanel screen(Paths(), recorder, host);
    // The casts give both pointers one type, which the braced list needs to deduce its element
    // type.
    for (CRecordPanelBase* panel :
        {static_cast<CRecordPanelBase*>(&camera), static_cast<CRecordPanelBase*>(&screen)}) {
        Prepare(*panel);
        const QImage shown = panel->GetWidget()->grab().toImage();
        int dark = 0;
        // Scans 100 x 25 = 2500 pixels and counts those with a gray value below 100. Moving the
        // time display in the template means moving this rectangle too.
        for (int y = 70; y < 95; ++y)
            for (int x = 20; x < 120; ++x)
                dark += qGray(shown.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(dark, 50) << "no digits between the time steps";
        // Each strip is 53 x 14 pixels. The tops lie 19 apart, so the strips do not overlap and
        // one size text cannot count for two rows.
        for (const int top : {203, 222, 241}) {
            int size = 0;
            for (int y = top; y < top + 14; ++y)
                for (int x = 82; x < 135; ++x)
                    size += qGray(shown.pixel(x, y)) < 100 ? 1 : 0;
            EXPECT_GT(size, 20) << "no size beside the resolution at " << top;
        }
        panel->DestroyWindow();
    }
}

TEST_F(RecordPanelTest, TheSaveFolderComesFromTheSettingsFileOrTheDocumentsDefault)
{
    {
        CRecPanel panel(Paths(), recorder, shared, host);
        // Prepare is not used here because it would overwrite the very folder this test checks. No
        // settings have been written yet, so the default applies.
        ASSERT_TRUE(panel.CreatePanel(nullptr));
        EXPECT_EQ(panel.m_strSaveFolder.toStdString(),
            (folder / "documents/boardapp/My Library/camviewer").string());
        host.chosen = QString::fromStdString((folder / "chosen").string());
        Click(panel, CRecordPanelBase::IDC_BROWSE);
        EXPECT_EQ(panel.m_editFolder.GetWindowText(), host.chosen);
        panel.DestroyWindow();
    }
    // The first panel is gone by now, so the chosen folder can reach this one only through the
    // settings.
    CRecPanel again(Paths(), recorder, shared, host);
    ASSERT_TRUE(again.CreatePanel(nullptr));
    EXPECT_EQ(again.m_strSaveFolder, host.chosen) << "written to [Record] of the settings file";
    CAnnoRecPanel screen(Paths(), recorder, host);
    ASSERT_TRUE(screen.CreatePanel(nullptr));
    EXPECT_EQ(
        screen.m_strSaveFolder.toStdString(), (folder / "documents/boardapp/My Library/Videos").string())
        << "a key of its own";
    again.DestroyWindow();
    screen.DestroyWindow();
}

TEST_F(RecordPanelTest, ScreenRecordingsGetADatedFileEachAndKeepTheirLimitOnStop)
{
    CAnnoRecPanel panel(Paths(), recorder, host);
    Prepare(panel);
    // A value set before the start acts as a limit and must still be 30 after each stop.
    panel.m_time.m_nSeconds = 30;
    std::vector<std::string> videos;
    for (int i = 0; i < 2; ++i) {
        host.calls.clear();
        Click(panel, CAnnoRecPanel::IDC_RECORD);
        ASSERT_TRUE(recorder.IsRecording());
        Click(panel, CAnnoRecPanel::IDC_STOP);
        ASSERT_EQ(host.calls.size(), 1u);
        videos.push_back(host.calls[0]);
        EXPECT_EQ(panel.m_time.m_nSeconds, 30) << "a limit is not reset by Stop";
        // Waits more than a second, so that a time stamp counting whole seconds differs between
        // the two files.
        QThread::msleep(1100);
    }
    EXPECT_NE(videos[0], videos[1]);
    EXPECT_EQ(Leftovers().size(), 2u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this prefix.
    for (const std::string& video : videos)
        EXPECT_EQ(video.rfind("video " + (folder / "videos" / "AnnotationRecording").string(), 0), 0u)
            << video;
    panel.DestroyWindow();
}

TEST_F(RecordPanelTest, APageRecordingNeedsADocumentWindowAndACurrentPage)
{
    CAnnoRecPanel panel(Paths(), recorder, host);
    Prepare(panel);
    Click(panel, CAnnoRecPanel::IDC_PAGE_RECORD);
    ASSERT_EQ(panel.RecordingMode(), CAnnoRecPanel::PageMode);
    host.state.mainFrames = 1;
    Click(panel, CAnnoRecPanel::IDC_RECORD);
    EXPECT_FALSE(recorder.IsRecording());
    // Put back to 2 so that the missing page alone is to blame for the second refusal.
    host.state.mainFrames = 2;
    host.state.currentPage = false;
    Click(panel, CAnnoRecPanel::IDC_RECORD);
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_TRUE(boxes.empty());
    // Page mode is still selected here. The next timer run has to move the panel to screen mode
    // and lock the page choice.
    host.state.desktopMode = true;
    panel.OnPanelTimer();
    EXPECT_EQ(panel.RecordingMode(), CAnnoRecPanel::ScreenMode) << "desktop mode records the screen";
    EXPECT_FALSE(panel.m_radPage.IsWindowEnabled());
    panel.DestroyWindow();
}

// The frame pump holds the recorder's lock while it takes a frame; the UI thread may be waiting
// for that lock (a Stop) and so cannot be asked for anything meanwhile.
TEST_F(RecordPanelTest, TheFramePumpNeverWaitsForTheUiThread)
{
    ScreenRecordSource source(recorder, shared, [] { return true; });
    ASSERT_TRUE(recorder.StartRecording(folder / "videos" / "pump.avi", true));
    // std::launch::async forces a real second thread. A deferred task would not run until waited
    // on without a timeout, and wait_for would never report it ready.
    auto pump = std::async(std::launch::async, [&] {
        CriticalSectionGuard guard(shared.cameraLock);
        source.CopyScreen();
        source.OnFrameReady();
    });
    // This is the UI thread, and it handles no events while it waits. A pump that needed an answer
    // from it could not finish within the five seconds.
    const bool done = pump.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // With the lock held by a blocked pump the test would hang here, so it says so first.
    ASSERT_TRUE(done) << "the pump waited for the UI thread";
    recorder.StopRecording();
}

TEST(RecordingFile, FreeSpaceAndPathLimits)
{
    EXPECT_EQ(recordfile::FreeSpace(fs::temp_directory_path(), 1), recordfile::Space::Enough);
    // No volume has this many bytes free, so the answer does not depend on the machine.
    EXPECT_EQ(recordfile::FreeSpace(fs::temp_directory_path(), UINT64_MAX), recordfile::Space::NotEnough);
    EXPECT_EQ(recordfile::FreeSpace(fs::temp_directory_path() / "not/made/yet", 1), recordfile::Space::Enough)
        << "the nearest folder that exists is asked";
    struct Case {
        const char* name;
        std::string folder;
        QString file;
        bool fits;
    } cases[] = {
        {"an ordinary name", "/tmp", QStringLiteral("clip.avi"), true},
        {"a name at the limit", "/tmp", QString(NAME_MAX, QChar('a')), true},
        {"a name one past it", "/tmp", QString(NAME_MAX + 1, QChar('a')), false},
        {"a folder one past the whole path's limit",
            "/" + std::string(PATH_MAX - 8, 'f').replace(200, 1, "/"), QStringLiteral("x.avi"), false},
    };
    // The pair of long names pins the boundary from both sides: with NAME_MAX at 255, a name of
    // 255 characters passes and one of 256 does not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordfile::JoinWithinLimits(c.folder, c.file).has_value(), c.fits);
    }
}

} // namespace

namespace {

// Command 3085 switches the window between its two small sizes where it stands.
TEST_F(RecordPanelTest, CommandThreeOhEightyFiveSwitchesBetweenTheTwoSmallSizes)
{
    CRecPanel panel(Paths(), recorder, shared, host);
    Prepare(panel);
    // The starting height of 60 is neither of the two sizes. From there the first switch must give
    // 91, then 47, then 91 again, with the corner still at 40, 50.
    panel.SetWindowPos(nullptr, 40, 50, 83, 60, SWP_NOZORDER);
    struct Step {
        int height;
    };
    for (const Step step : {Step{91}, Step{47}, Step{91}}) {
        Click(panel, CRecPanel::IDC_TOGGLE_SIZE);
        const RECT r = panel.GetWindowRect();
        EXPECT_EQ(r.right - r.left, 83);
        EXPECT_EQ(r.bottom - r.top, step.height);
        EXPECT_EQ(r.left, 40) << "it stays where it is";
        EXPECT_EQ(r.top, 50);
    }
    panel.DestroyWindow();
}

} // namespace
