// The viewer's start-up, timers and exit against a recording stand-in of its windows and camera:
// the order of the steps, the settings read, one copy per session, and the order of the exit.
#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "viewer/CCamviewerApp.h"
#include "viewer/tests/ViewerSession.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace viewer {
namespace {

using ::testing::ElementsAre;

// Calls that act on windows, camera or recorder append a short label to the fixture's vector, so
// one ElementsAre checks both which steps ran and their order. Plain queries such as StatusShown
// or AdjustButtonPressed answer from the public fields and leave no label, so polling them does
// not disturb the expected lists. The vector is held by reference and the destructor still writes
// to it, so it must outlive this object.
class RecordingParts : public ViewerParts {
public:
    explicit RecordingParts(std::vector<std::string>& calls, int cameraStarts)
        : calls_(calls)
        , cameraStarts_(cameraStarts)
    {
    }

    // The comma operator records the label first and then yields the answer, so a failed creation
    // still shows up as "aux".
    bool CreateAuxiliaryWindow() override { return note("aux"), auxiliaryMade; }
    void CreateFirstPanels() override { note("first panels"); }
    int StartCamera() override { return note("camera"), cameraStarts_; }
    void CreateRecorder() override { note("recorder"); }
    void CreateMorePanels() override { note("more panels"); }
    void EnableNetworkButton(bool enable) override { note(enable ? "network on" : "network off"); }
    void CreateConnectionWait() override { note("connection wait"); }
    void SelectLocalCamera() override { note("select local"); }
    void UseLocalCamera() override { note("local camera"); }
    void DisableSharingControls() override { note("sharing off"); }
    void BringMainDialogToTop() override { note("main to top"); }
    void DestroyAuxiliaryWindow() override { note("aux gone"); }
    void LeaveFullScreen() override { note("leave full screen"); }
    bool CameraSendsChannelJpeg() override { return channelJpeg; }
    void RefreshLocalCamera() override { note("refresh local"); }
    void GrabDesktopForRecorder() override { note("grab"); }
    // At most the one button in held answers as pressed; a test picks it by setting the field.
    bool AdjustButtonPressed(AdjustButton button) override { return button == held; }
    // The label carries the enumerator's number: ContrastUp is recorded as "step 2". Reordering
    // AdjustButton changes the expected texts.
    void AdjustStep(AdjustButton button) override { note("step " + std::to_string(int(button))); }
    void RefreshPanels() override { note("panels"); }
    CVideoPanel* Recorder() override { return nullptr; }
    void ShowRecordingCaption(const QString&) override { note("caption"); }
    void StopRecording() override { note("stop recording"); }
    void RecordingEnded() override { note("recording ended"); }
    bool StatusShown() override { return statusShown; }
    StatusValues Status() override { return status; }
    void ShowStatusText(const QString&) override { note("status text"); }
    bool LocalPictureAnnotatable() override { return localAnnotatable; }
    bool RemotePictureAnnotatable() override { return remoteAnnotatable; }
    void ReadImageEnhanceSettings() override { note("enhance"); }
    void ReloadTexts() override { note("texts"); }
    void StopCamera() override { note("stop camera"); }
    void StopSharingClient() override { note("stop client"); }
    // Answers true threadPolls times and then false. With 2 the answers are true, true, false, so
    // a caller that waits for the end leaves three labels; with the default 0 it leaves one.
    bool RecordingThreadRunning() override { return note("recording thread?"), threadPolls-- > 0; }
    void DeleteController() override { note("delete controller"); }
    void DestroyPanels() override { note("destroy panels"); }
    void DeleteRecorder() override { note("delete recorder"); }
    // The windows hold the annotation page to the end (the tools' history names its graphics).
    ~RecordingParts() override
    {
        // Reads the page while the parts are being destroyed, so a set page must still be alive
        // then. The count in the label proves that the page and its graphics were still there;
        // without a page the plain label is used.
        note(page
                ? "parts gone, " + std::to_string(page->GetRootGraphic()->subgraphics.size()) + " on the page"
                : "parts gone");
    }

    bool auxiliaryMade = true;
    bool channelJpeg = false;
    AdjustButton held = AdjustButton(-1);
    bool statusShown = false;
    StatusValues status;
    bool localAnnotatable = false;
    bool remoteAnnotatable = false;
    int threadPolls = 0;
    // Borrowed from the app's annotation document and set by the test that checks the order of
    // destruction.
    Canvas* page = nullptr;

private:
    void note(const std::string& call) { calls_.push_back(call); }

    std::vector<std::string>& calls_;
    int cameraStarts_;
};

class ViewerStartUpTest : public ViewerSession {
protected:
    void SetUp() override
    {
        // The base class creates the temporary folder and sets root_, so it has to run before the
        // install folder is made below it.
        ViewerSession::SetUp();
        std::filesystem::create_directories(root_ / "install");
        // InitInstance changes the working directory of the whole process, so the folder is kept
        // here to be put back after the test.
        folder_ = std::filesystem::current_path();
    }
    void TearDown() override
    {
        // Leaves the temporary tree before the base class deletes it. Otherwise the process would
        // stand in a removed folder and the current_path() call in the next SetUp would fail.
        std::filesystem::current_path(folder_);
        ViewerSession::TearDown();
    }

    // The returned maker captures the fixture, and each call creates new parts and points parts_
    // at them. cameraStarts is what StartCamera will answer: 1 for a camera that starts, 0 for
    // none.
    CCamviewerApp::PartsMaker Maker(int cameraStarts = 1)
    {
        return [this, cameraStarts](CCamviewerApp& app) {
            // Taken at the moment the app asks for its parts, so the test can tell that the
            // annotation page exists before any window does. The initial -1 would mean that the
            // maker was not called.
            pagesForParts_ = app.m_annotationDocument.count;
            auto parts = std::make_unique<RecordingParts>(calls_, cameraStarts);
            // Ownership goes to the app with the return, so this raw pointer is good only as long
            // as the app keeps its parts.
            parts_ = parts.get();
            return parts;
        };
    }

    std::filesystem::path folder_;
    std::vector<std::string> calls_;
    RecordingParts* parts_ = nullptr;
    int pagesForParts_ = -1;
};

TEST_F(ViewerStartUpTest, StartsInItsOrderAndEndsInItsOrder)
{
    const DWORD dnsSd = 1;
    // A REG_DWORD of 1 switches the flag on, which the start-up shows as "network on".
    SetGeneral(u"bIsBonjourIst", REG_DWORD, &dnsSd, sizeof dnsSd);
    {
        // The inner scope destroys the app before the last check, so the label from the parts'
        // destructor can be compared after the closing brace.
        CCamviewerApp app(Maker());
        ASSERT_EQ(app.InitInstance(), CCamviewerApp::StartResult::Run);
        EXPECT_THAT(calls_,
            ElementsAre("aux", "first panels", "camera", "recorder", "more panels", "network on",
                "connection wait", "select local", "local camera", "main to top"));
        EXPECT_EQ(app.m_bCameraAttached, 1);
        EXPECT_EQ(app.m_strStillExtension, QStringLiteral("jpg"));
        EXPECT_THAT(app.m_colours,
            ElementsAre(0x000000, 0xFF0000, 0xFFFF00, 0x0000FF, 0xFFFFFF, 0xF7BC5B, 0xA9E969, 0xC675EC));
        EXPECT_THAT(app.m_penWidths, ElementsAre(2.f, 6.f, 12.f, 24.f));
        EXPECT_EQ(app.m_cursors.size(), 8u);
        EXPECT_TRUE(std::filesystem::is_directory(root_ / "home" / "Documents" / "boardapp"));
        // The windows find the annotation document's one page, bound to the live picture.
        EXPECT_EQ(pagesForParts_, 1);
        Canvas& page = app.AnnotationPage();
        EXPECT_EQ(app.m_annotationDocument.GetCanvas(0), &page);
        EXPECT_EQ(app.m_annotationDocument.GetCanvas(1), nullptr);
        EXPECT_EQ(page.document, &app.m_annotationDocument);
        EXPECT_EQ(page.frameSource, &app.m_liveImage);
        EXPECT_EQ(std::filesystem::path(page.basePath), app.m_strInstallFolder);
        parts_->page = &page;
        // This one graphic is the "1 on the page" that the parts report when they are destroyed.
        page.GetRootGraphic()->AddSubgraphic(new Graphic(0, 0, 10, 10));
        calls_.clear();
        // Two positive answers make the exit ask three times before it goes on to delete the
        // controller, so the list shows that it waits for the recording thread.
        parts_->threadPolls = 2;
        // The Close command: the exit runs at once and the loop ends.
        QTimer::singleShot(0, [&app] { app.Quit(); });
        // The zero timer fires once the event loop runs, so Quit is called from inside Run, as a
        // command from a window would be.
        app.Run();
        EXPECT_THAT(calls_,
            ElementsAre("stop camera", "stop client", "recording thread?", "recording thread?",
                "recording thread?", "delete controller", "destroy panels", "delete recorder", "aux gone"));
        // The list is emptied so that a shutdown step repeated by the second exit would be seen.
        calls_.clear();
        EXPECT_EQ(app.ExitInstance(), 1) << "a second exit only stops the frames";
        EXPECT_EQ(app.m_bStopFrames, 1);
        EXPECT_TRUE(calls_.empty());
    }
    EXPECT_THAT(calls_, ElementsAre("parts gone, 1 on the page")) << "the document's page outlives them";
}

TEST_F(ViewerStartUpTest, WithoutACameraOrDnsSdTheSharingControlsGoGrey)
{
    // With its terminator this text takes four bytes, the same as a DWORD, so the size alone
    // cannot tell the two apart: the value's type has to be checked.
    const char16_t text[] = u"1";
    SetGeneral(u"bIsBonjourIst", REG_SZ, text, sizeof text);
    CCamviewerApp app(Maker(0));
    ASSERT_EQ(app.InitInstance(), CCamviewerApp::StartResult::Run);
    // Compared with the full start-up, "network off" replaces "network on" and "sharing off"
    // replaces "local camera"; the other steps and their order stay the same.
    EXPECT_THAT(calls_,
        ElementsAre("aux", "first panels", "camera", "recorder", "more panels", "network off",
            "connection wait", "select local", "sharing off", "main to top"));
    EXPECT_EQ(app.m_bCameraAttached, 0);
    EXPECT_EQ(app.m_bDnsSd, 0) << "a string \"1\" is not the flag";
}

TEST_F(ViewerStartUpTest, WithoutItsHiddenWindowStartUpStopsBeforeAnyPanel)
{
    // Needs a maker of its own because auxiliaryMade must be false before InitInstance asks for
    // the window.
    CCamviewerApp app([this](CCamviewerApp&) {
        auto parts = std::make_unique<RecordingParts>(calls_, 1);
        parts->auxiliaryMade = false;
        return parts;
    });
    EXPECT_EQ(app.InitInstance(), CCamviewerApp::StartResult::Failed);
    // The app is still in scope, so its parts have not added their closing label; the single "aux"
    // means that no later step was tried.
    EXPECT_THAT(calls_, ElementsAre("aux"));
}

TEST_F(ViewerStartUpTest, ASecondCopyEndsAtOnceWithoutAWindow)
{
    // Stays alive while the second copy starts in the same session; that is what makes the second
    // one end.
    CCamviewerApp first(Maker());
    ASSERT_EQ(first.InitInstance(), CCamviewerApp::StartResult::Run);
    calls_.clear();
    bool made = false;
    CCamviewerApp second([&made](CCamviewerApp&) -> std::unique_ptr<ViewerParts> {
        made = true;
        return nullptr;
    });
    // EndProcess is a result apart from Failed, so a second copy can be told from a start-up that
    // went wrong.
    EXPECT_EQ(second.InitInstance(), CCamviewerApp::StartResult::EndProcess);
    EXPECT_FALSE(made);
}

TEST_F(ViewerStartUpTest, ReadsTheInstallFolderLanguageAndSkinFolder)
{
    const auto install = root_ / "install";
    // The location is accepted with or without a closing slash and gives the same folder. An
    // overlong or unset location falls back to the working directory. The language is stored as
    // REG_QWORD or REG_DWORD, and both widths must be read; 0xFFFF stands for no value written and
    // is also what the app then reports.
    const struct {
        std::u16string location; // empty: not set
        bool useLanguage64;
        uint64_t language;
        bool installFolderUsed;
        const char* code;
    } cases[] = {
        {install.u16string() + u"/", true, 1031, true, "ger"},
        {install.u16string(), false, 3082, true, "spa"},
        {install.u16string() + u"/" + std::u16string(128, u'x'), false, 1033, false, "enUS"}, // too long
        {u"", false, 0xFFFF, false, "enUS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Drops the values of the case before. The last case writes neither value and would
        // otherwise find language 1033 still set.
        std::filesystem::remove_all(root_ / "settings");
        // An earlier case leaves the process in the install folder, while the fallback cases
        // expect root_, so each case starts from there.
        std::filesystem::current_path(root_);
        if (!c.location.empty())
            SetLocation(c.location);
        if (c.useLanguage64)
            SetGeneral(u"Language2", REG_QWORD, &c.language, sizeof c.language);
        else if (c.language != 0xFFFF) {
            const DWORD language = DWORD(c.language);
            SetGeneral(u"Language2", REG_DWORD, &language, sizeof language);
        }
        CCamviewerApp app(Maker());
        ASSERT_EQ(app.InitInstance(), CCamviewerApp::StartResult::Run);
        EXPECT_EQ(app.m_nLanguage, c.language);
        const auto folder = c.installFolderUsed ? install : root_;
        // Appending an empty name adds a closing separator, and path comparison counts it: the
        // stored folder must end in one.
        EXPECT_EQ(app.m_strInstallFolder, folder / "");
        EXPECT_EQ(std::filesystem::current_path(), folder);
        EXPECT_EQ(app.m_strSkinFolder, folder / "ToolBarDialogImage" / "Tarvex3" / c.code);
        // A copy still running would make the next InitInstance return EndProcess, so each case
        // ends its app first.
        app.ExitInstance();
    }
}

TEST_F(ViewerStartUpTest, TimersDoTheirWorkOnceAndAtTheirPace)
{
    CCamviewerApp app(Maker());
    ASSERT_EQ(app.InitInstance(), CCamviewerApp::StartResult::Run);
    calls_.clear();
    // The second call must add nothing: the local camera is refreshed on the first one alone.
    app.StartupTimerProc();
    app.StartupTimerProc();
    EXPECT_THAT(calls_, ElementsAre("refresh local")) << "once";

    calls_.clear();
    parts_->held = AdjustButton::ContrastUp;
    parts_->statusShown = true;
    // Passes made-up tick values straight to the timer procedure, so no real time has to pass, and
    // returns a copy of the labels of just these runs.
    const auto runs = [this, &app](std::initializer_list<DWORD> ticks) {
        calls_.clear();
        for (DWORD tick : ticks)
            app.RefreshTimerProc(tick);
        return calls_;
    };
    // Working runs at 1000, 1300, 1600 (the third: the desktop grab) and 1900 ms.
    EXPECT_THAT(runs({1000, 1050}), ElementsAre("panels", "status text"));
    EXPECT_THAT(runs({1300}), ElementsAre("panels"));
    // The button has now been held for 600 ms, more than the 500 ms wait, so the first step comes
    // here. The status text is unchanged since the first run and is not shown again.
    EXPECT_THAT(runs({1600}), ElementsAre("grab", "grab", "grab", "step 2", "panels"));
    parts_->status.frozen = true;
    EXPECT_THAT(runs({1900}), ElementsAre("step 2", "panels", "status text")) << "the text changed";
    app.ExitInstance();
    // 3100 ms after the last working run the interval alone would let this tick through, so the
    // empty list comes from the exit.
    EXPECT_THAT(runs({5000}), ElementsAre()) << "no refresh after the exit";
}

TEST_F(ViewerStartUpTest, EscLeavesFullScreenWhereverTheFocusIsAndLanguageReloadsTexts)
{
    CCamviewerApp app(Maker());
    ASSERT_EQ(app.InitInstance(), CCamviewerApp::StartResult::Run);
    QWidget other;
    // windowHandle() is null until the widget has a native window, so it must be shown before
    // events are sent to it.
    other.show();
    QTimer::singleShot(0, [&] {
        calls_.clear();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The event goes to the window of a widget the app knows nothing about, so Esc has to be
        // caught for the whole application and not by one dialog.
        QApplication::sendEvent(other.windowHandle(), &press);
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QApplication::sendEvent(other.windowHandle(), &letter);
        app.OnLanguageChanged();
        app.Quit();
    });
    app.Run();
    // Guards the two index accesses. Quit adds its own shutdown labels afterwards, so only the
    // start of the list is compared; "texts" in second place also shows that the letter key caused
    // no call.
    ASSERT_GE(calls_.size(), 2u);
    EXPECT_EQ(calls_[0], "leave full screen");
    EXPECT_EQ(calls_[1], "texts");
}

TEST_F(ViewerStartUpTest, AnnotationNeedsAnAttachedCameraWithAFrameOrARemotePicture)
{
    CCamviewerApp app(Maker());
    ASSERT_EQ(app.InitInstance(), CCamviewerApp::StartResult::Run);
    // The local picture needs both this answer and a frame since the switch; either one missing
    // gives 0. The remote picture is enough by itself, as the last check shows with the local
    // answer still false.
    parts_->localAnnotatable = true;
    EXPECT_EQ(app.CanAnnotateLiveImage(), 0) << "no frame since the camera switch";
    app.m_bFrameSinceSwitch = 1;
    EXPECT_EQ(app.CanAnnotateLiveImage(), 1);
    parts_->localAnnotatable = false;
    EXPECT_EQ(app.CanAnnotateLiveImage(), 0) << "frozen";
    parts_->remoteAnnotatable = true;
    EXPECT_EQ(app.CanAnnotateLiveImage(), 1);
}

} // namespace
} // namespace viewer
