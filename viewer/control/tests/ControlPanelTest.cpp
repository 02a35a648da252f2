// The main control panel's rules as tables; the panel itself and the region-capture overlay
// on the offscreen platform over a host that records what it is asked, with the real recorder.
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenMetrics.h"
#include "viewer/control/CCaptureDialog.h"
#include "viewer/control/CControlPanel.h"
#include "viewer/control/ControlPanelRules.h"
#include "viewer/control/TextFontDialog.h"
#include "whiteboard/camera/recordcore/CCaptureSelectionDialog.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/RecorderShared.h"
#include "whiteboard/shell/controls/ControlsForm.h"

#include <QApplication>
#include <QColor>
#include <QFontDialog>
#include <QFontInfo>
#include <QImage>
#include <QImageReader>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace viewer {
namespace {

// The cases are offsets from the corner (100, 615). Both limits are inclusive: (-20, 20) puts the
// panel at (80, 635) and still docks, while -21 across or 21 down does not. Being near on one axis
// is not enough, as (15, 200) shows.
TEST(ControlPanelRulesTest, DockingSnapsOnlyNearTheMainDialogsBottomLeftCorner)
{
    const RECT main{100, 50, 766, 615};
    struct Case {
        int dx, dy; // the panel's left and top against the main dialog's left and bottom
        bool docks;
    } cases[] = {{0, 0, true}, {15, 0, true}, {-20, 20, true}, {15, -20, true}, {25, 0, false},
        {-21, 0, false}, {0, 21, false}, {15, 200, false}, {0, -25, false}};
    for (const Case& c : cases) {
        // The panel's 490 x 100 size has no part in the answer, since the rule compares just its
        // left and top.
        const RECT panel{
            main.left + c.dx, main.bottom + c.dy, main.left + c.dx + 490, main.bottom + c.dy + 100};
        EXPECT_EQ(DocksToMainDialog(main, panel), c.docks) << c.dx << ", " << c.dy;
    }
}

// Besides the plain case, the rows cover what the conversion drops: 145 tenths become 14 points, a
// weight of 600 is not bold, and the at sign goes from "@MS Mincho" but stays in "A@B". The
// colours swap their red and blue bytes, so 0x000000FF comes out as 0xFFFF0000.
TEST(ControlPanelRulesTest, TheFontDialogsChoiceBecomesTheTextTemplatesStyle)
{
    struct Case {
        ChosenFont font;
        TextStyle style;
    } cases[] = {
        {{"Times New Roman", 120, 400, false, false, false, 0x000000},
            {"Times New Roman", 12, 0, 0, 0, 0, 0xFF000000}},
        {{"@MS Mincho", 145, 700, true, true, true, 0x00332211}, {"MS Mincho", 14, 1, 1, 1, 1, 0xFF112233}},
        {{"Arial", 100, 600, false, true, false, 0x000000FF}, {"Arial", 10, 0, 1, 0, 0, 0xFFFF0000}},
        {{"A@B", 80, 700, false, false, true, 0x00FF0000}, {"A@B", 8, 1, 0, 1, 0, 0xFF0000FF}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextStyleOf(c.font), c.style) << c.font.face.toStdString();
    EXPECT_EQ(FirstTextFont().face, "Times New Roman");
}

// The first two rows are limited by the width and by the height in turn. The third has the scale
// min(1000 / 1280, 1000 / 720) = 0.78125, and 720 times that is 562.5, cut to 562. A view without
// width gives no size at all.
TEST(ControlPanelRulesTest, ThePrintedPictureKeepsTheViewsShapeOnThePage)
{
    struct Case {
        SIZE printable, view;
        std::optional<SIZE> printed;
    } cases[] = {
        {{4800, 6600}, {640, 480}, SIZE{4800, 3600}},
        {{6600, 4800}, {640, 480}, SIZE{6400, 4800}},
        {{1000, 1000}, {1280, 720}, SIZE{1000, 562}},
        {{4800, 6600}, {0, 480}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<SIZE> printed = PrintedSize(c.printable, c.view);
        // Stops the test on a mismatch, because the comparisons below read the expected size
        // whenever a printed one came back.
        ASSERT_EQ(printed.has_value(), c.printed.has_value());
        if (printed) {
            EXPECT_EQ(printed->cx, c.printed->cx);
            EXPECT_EQ(printed->cy, c.printed->cy);
        }
    }
}

TEST(ControlPanelRulesTest, TheCaptureTimeNamesTheDayInEnglish)
{
    // The year counts from 1900 and the month from 0, so 126 and 11 mean December 2026. The
    // weekday is filled in by hand, 6 being Saturday, as nothing here derives it from the date.
    std::tm local{};
    local.tm_year = 126;
    local.tm_mon = 11;
    local.tm_mday = 19;
    local.tm_wday = 6;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 7;
    EXPECT_EQ(FormatCaptureTime(local), "2026-Dec-19_Sat_09-05-07");
}

// Two rows show where the button and the command differ. With a high-quality still pending in mode
// 1, and with a clip shown in mode 2, the refresh greys Capture although CaptureAllowed still says
// yes. In mode 0 a shown clip blocks neither.
TEST(ControlPanelRulesTest, TheRefreshEnablesFollowTheCameraAndTheAnnotationGate)
{
    struct Case {
        ButtonInputs in;
        ButtonEnables out;
        bool captureAllowed;
    } cases[] = {
        {{false, false, false, 1, false}, {false, false, false}, false},
        {{true, false, false, 1, false}, {true, false, false}, false},
        {{true, true, false, 1, false}, {true, true, true}, true},
        {{true, true, true, 1, false}, {true, true, false}, true},
        {{true, true, false, 1, true}, {true, true, false}, false},
        {{true, true, false, 2, true}, {true, true, false}, true},
        {{true, true, false, 0, true}, {true, true, true}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnablesFor(c.in), c.out);
        EXPECT_EQ(CaptureAllowed(c.in), c.captureAllowed);
    }
    EXPECT_EQ(RecordingKindOf("/a/b.avi"), RecordingKind::Avi);
    EXPECT_EQ(RecordingKindOf("/a/b.AvI"), RecordingKind::Avi);
    EXPECT_EQ(RecordingKindOf("/a/b.wmv"), RecordingKind::Wmv);
    EXPECT_TRUE(OpensAsClip("x.AVI"));
    EXPECT_FALSE(OpensAsClip("x.JPG"));
}

// The drag points are relative to the overlay and the selection is in screen coordinates. From
// (10, 20) to (110, 70) over an overlay at (100, 50), the left is 100 + 10 + 1 = 111 and the top
// 50 + 20 + 1 = 71, while the right and bottom are 210 and 120. Swapping the corners must not
// change the result.
TEST(ControlPanelRulesTest, TheRegionSelectionLiesInsideTheDragInEveryDirection)
{
    const RECT overlay{100, 50, 740, 530};
    struct Case {
        POINT anchor, current;
        RECT selection;
    } cases[] = {
        {{10, 20}, {110, 70}, {111, 71, 210, 120}},
        {{110, 70}, {10, 20}, {111, 71, 210, 120}},
        {{110, 20}, {10, 70}, {111, 71, 210, 120}},
        {{10, 70}, {110, 20}, {111, 71, 210, 120}},
        // Beyond the view's edges the drag stops at them.
        {{600, 400}, {900, 700}, {701, 451, 740, 530}},
        {{20, 30}, {-50, -40}, {101, 51, 120, 80}},
        // One pixel apart: the smallest window.
        {{10, 10}, {11, 11}, {111, 61, 112, 62}},
    };
    for (const Case& c : cases) {
        const RECT r = RegionSelection(c.anchor, c.current, overlay);
        EXPECT_EQ(r.left, c.selection.left);
        EXPECT_EQ(r.top, c.selection.top);
        EXPECT_EQ(r.right, c.selection.right);
        EXPECT_EQ(r.bottom, c.selection.bottom);
    }
}

// The panel's host as a teacher's session would have it, recording what the panel asks.
class PanelHost : public ControlPanelHost, public RegionCaptureHost {
public:
    // The recorder is the real one and is built over the shared state passed in, so that object
    // has to outlive this host.
    explicit PanelHost(RecorderShared& shared)
        : recorder(shared, CVideoPanel::CameraSource)
    {
    }
    bool CameraPictureExists() override { return camera; }
    bool CanAnnotate() override { return annotatable; }
    int CurrentTool() override { return tool; }
    void SetCurrentTool(int id) override { tool = id; }
    void UseArrowCursor() override { ++arrows; }
    void AnnotationToolChosen(int kind) override { chosenKinds.push_back(kind); }
    std::optional<ChosenFont> ChooseTextFont(const ChosenFont& initial, CWnd*) override
    {
        proposed.push_back(initial.face);
        // Without an answer set by the test this is empty, which the panel has to take as a
        // cancelled dialog.
        return fontAnswer;
    }
    void SetTextStyle(const TextStyle& style) override { styles.push_back(style); }
    // Null is an allowed answer here, so these tests run the panel without any sub-panel window.
    CLxBaseDialog* CreateSubPanel(SubPanel, CWnd&) override { return nullptr; }
    // The bottom-left corner, (100, 585), is where the docking tests expect the panel.
    RECT MainDialogRect() override { return RECT{100, 20, 766, 585}; }
    // A 640 x 480 view at (113, 41); the region tests add this origin to their drag points.
    RECT LiveViewRect() override { return RECT{113, 41, 753, 521}; }
    bool LiveViewFullScreen() override { return false; }
    void RepaintRecordingClock() override { ++clockRepaints; }
    QImage LivePicture() override { return {}; }
    CVideoPanel* Recorder() override { return &recorder; }
    bool RecordingChangesCameraMode() override { return false; }
    bool EnoughSpaceToRecord(const std::filesystem::path&) override { return spaceEnough; }
    void SetRecordingTimeLimit(int seconds) override { limit = seconds; }
    QString RecordingFolder() override { return {}; }
    QString PlayingClip() override { return playing; }
    void SetRecordingFlag(bool on) override { recordingFlag = on; }
    void ShowRecordPanel(const QString& file) override { recordPanelFiles.push_back(file); }
    int CaptureMode() override { return mode; }
    bool CapturePending() override { return false; }
    bool PlaybackShowsClip() override { return showsClip; }
    bool RemoteCameraShown() override { return false; }
    bool LocalCameraRunning() override { return true; }
    void CaptureSingleStill() override { calls.push_back("single"); }
    void CaptureRemoteStill() override { calls.push_back("remote"); }
    bool SeriesRunning() override { return series; }
    void StartSeries() override
    {
        calls.push_back("start series");
        // The flag has to change with the call, since the panel learns through SeriesRunning
        // whether the next press starts or stops the series.
        series = true;
    }
    void StopSeries() override
    {
        calls.push_back("stop series");
        series = false;
    }
    void CaptureHighQuality() override { calls.push_back("high quality"); }
    void ClosePlayback() override { calls.push_back("close playback"); }
    void OpenClip(const QString& path) override { calls.push_back("clip " + path.toStdString()); }
    void ShowPicture(const QString& path) override { calls.push_back("picture " + path.toStdString()); }
    void OpenSettings() override { calls.push_back("settings"); }
    void RaiseMainDialog() override { ++raises; }
    QImage GrabScreen(const RECT& source) override
    {
        grabs.push_back(source);
        // The picture has exactly the size asked for, so the size of the saved bitmap shows which
        // rectangle was grabbed. The real screen is not read.
        QImage picture(
            int(source.right - source.left), int(source.bottom - source.top), QImage::Format_ARGB32);
        picture.fill(QColor(200, 40, 40));
        return picture;
    }

    CVideoPanel recorder;
    // The defaults describe a session in which commands are allowed: a picture that may be
    // annotated, enough disk space and no clip shown. A test changes just the condition it is
    // about.
    bool camera = true, annotatable = true, spaceEnough = true, showsClip = false, series = false;
    bool recordingFlag = false;
    // The limit starts at -1 so that a 0 set by the panel, meaning no limit, can be told from no
    // call at all. The tool's -1 is the real value for none.
    int tool = -1, arrows = 0, clockRepaints = 0, limit = -1, mode = 1, raises = 0;
    QString playing;
    std::optional<ChosenFont> fontAnswer;
    std::vector<int> chosenKinds;
    std::vector<QString> proposed;
    std::vector<QString> recordPanelFiles;
    std::vector<TextStyle> styles;
    std::vector<std::string> calls;
    std::vector<RECT> grabs;
};

// Runs the panel and the capture overlay against the recording host, with message boxes and file
// dialogs answered from queues. The presenters, the screen layout and the controls' program are
// set through free functions and not held by the fixture, so TearDown has to put back what SetUp
// changed.
class ControlPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the generated name in place of the six X
        // characters.
        char pattern[] = "/tmp/controlpanel-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // Remembered before the switch to the viewer, so that TearDown can restore whichever
        // program was current.
        form_ = ControlsForm::Current();
        ControlsForm::Use(ControlsForm::Program::Viewer);
        // A fixed screen with a work area 40 pixels shorter keeps the expected positions
        // independent of the machine running the tests.
        SetScreenLayoutOverride(ScreenLayout{SIZE{1280, 800}, RECT{0, 0, 1280, 760}});
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            boxes_.push_back(text);
            // Answers are used up front to back, and a box beyond the queue is answered with OK. A
            // test that needs a refusal must therefore queue it before the command.
            const int answer = answers_.empty() ? IDOK : answers_.front();
            if (!answers_.empty())
                answers_.erase(answers_.begin());
            return answer;
        });
        SetFileChooserPresenter([this](const FileChooserRequest& request) -> std::optional<QString> {
            requests_.push_back(request);
            // An empty queue acts as a cancelled file dialog. The request is recorded before this
            // check, so even a cancelled dialog can be counted.
            if (files_.empty())
                return std::nullopt;
            const QString file = files_.front();
            files_.erase(files_.begin());
            return file;
        });
        // Made once the layout and presenters are in place. The panel and the overlay share the
        // same host.
        panel_ = std::make_unique<CControlPanel>(
            std::filesystem::path(VIEWER_IMAGE_DIR) / "ToolBarDialogImage/Tarvex3/enUS", host_, capture_);
        ASSERT_TRUE(panel_->CreatePanel(nullptr));
        ASSERT_TRUE(capture_.CreateOverlay());
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave the recorder running; it is stopped
        // here before its folder is deleted.
        if (host_.recorder.m_bRecording)
            host_.recorder.StopRecording();
        panel_.reset();
        // The presenters hold a pointer to this fixture, so they must be gone before it is
        // destroyed.
        SetFileChooserPresenter(nullptr);
        SetMessageBoxPresenter(nullptr);
        SetScreenLayoutOverride(std::nullopt);
        ControlsForm::Use(form_);
        std::filesystem::remove_all(folder_);
    }
    QString File(const char* name) const { return QString::fromStdString((folder_ / name).string()); }

    std::filesystem::path folder_;
    ControlsForm::Program form_{};
    // The order of these members matters: the host needs the shared recorder state, the overlay
    // needs the selection window and the host, and the panel needs the host and the overlay.
    // Destruction runs in reverse, so each goes before what it refers to.
    RecorderShared shared_;
    PanelHost host_{shared_};
    CCaptureSelectionDialog selection_;
    CCaptureDialog capture_{selection_, host_};
    std::unique_ptr<CControlPanel> panel_;
    std::vector<QString> boxes_;
    std::vector<int> answers_;
    std::vector<QString> files_;
    std::vector<FileChooserRequest> requests_;
};

TEST_F(ControlPanelTest, StartsWithItsFifteenButtonsDockedUnderTheMainDialog)
{
    // The panel was created without an owner window, so this position comes from the host's main
    // dialog rectangle.
    const RECT at = panel_->GetWindowRect();
    EXPECT_EQ(at.left, 100);
    EXPECT_EQ(at.top, 585);
    EXPECT_EQ(panel_->m_bPanelReady, 1);
    for (const CHoverPNGButton& button : panel_->m_buttons)
        EXPECT_GT(button.m_nWidth, 0) << "a button without its picture";
    EXPECT_EQ(panel_->Button(CControlPanel::IDC_PRINT).GetWindowRect().left - at.left, 291);
}

// One continuous session over a single recorder, so the order of the steps counts: three refused
// attempts, a recording that starts, an attempt to open its file, a stop that is cancelled and one
// that is confirmed. The queues and the host's lists carry over from step to step.
TEST_F(ControlPanelTest, RecordRefusesAFullDiskAndStopsOnlyWhenTheUserSaysSo)
{
    files_ = {File("full.avi")};
    host_.spaceEnough = false;
    panel_->OnRecord();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "<!> There is not enough disk space.");
    EXPECT_FALSE(host_.recorder.m_bRecording);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "full.avi"));
    // The space check takes a folder, so the file is chosen first and the request is there to
    // inspect although the recording was refused.
    EXPECT_EQ(requests_.at(0).defaultExtension, "avi");
    EXPECT_EQ(requests_.at(0).filters, "avi(*.avi)|*.avi||");
    EXPECT_TRUE(requests_.at(0).overwritePrompt);

    // The clip the playback window plays is not recorded over.
    host_.spaceEnough = true;
    // The clash is found by path: the host reports the same file as playing that the save dialog
    // then returns.
    host_.playing = File("played.avi");
    files_ = {File("played.avi")};
    panel_->OnRecord();
    EXPECT_EQ(boxes_.back(), "playing\n");
    EXPECT_FALSE(host_.recorder.m_bRecording);

    // An existing file is replaced only when the user says so.
    {
        FILE* old = std::fopen((folder_ / "old.avi").c_str(), "w");
        ASSERT_NE(old, nullptr);
        // Four known bytes, so that the size check after the refusal shows the file was not
        // emptied.
        std::fputs("kept", old);
        std::fclose(old);
    }
    files_ = {File("old.avi")};
    answers_ = {IDNO};
    panel_->OnRecord();
    EXPECT_FALSE(host_.recorder.m_bRecording);
    EXPECT_EQ(std::filesystem::file_size(folder_ / "old.avi"), 4u);
    // Only a recording that started brings the recording panel up.
    EXPECT_TRUE(host_.recordPanelFiles.empty());

    files_ = {File("lesson.avi")};
    panel_->OnRecord();
    ASSERT_TRUE(host_.recorder.m_bRecording);
    EXPECT_EQ(panel_->m_bRecording, 1);
    EXPECT_TRUE(host_.recordingFlag);
    // The host's limit began at -1, so 0 shows that the panel did set it.
    EXPECT_EQ(host_.limit, 0);
    EXPECT_EQ(panel_->m_strRecordFile, File("lesson.avi"));
    EXPECT_EQ(panel_->m_strRecordFolder, QString::fromStdString(folder_.string()));
    EXPECT_TRUE(panel_->Button(CControlPanel::IDC_RECORD).m_bChecked);
    EXPECT_EQ(host_.recordPanelFiles, std::vector<QString>{File("lesson.avi")});

    // The file being recorded does not open as a clip.
    files_ = {File("lesson.avi")};
    panel_->OnOpen();
    EXPECT_EQ(boxes_.back(), "Recording\n");
    // The playback window is closed before the chosen file is compared with the recording, so that
    // call appears even though no clip is opened.
    EXPECT_EQ(host_.calls, std::vector<std::string>{"close playback"});

    // Cancel leaves the recorder running, so the next press asks again instead of starting a
    // second recording.
    answers_ = {IDCANCEL};
    panel_->OnRecord();
    EXPECT_EQ(boxes_.back(), "Stop Recording?");
    EXPECT_TRUE(host_.recorder.m_bRecording);
    answers_ = {IDOK};
    panel_->OnRecord();
    EXPECT_FALSE(host_.recorder.m_bRecording);
    EXPECT_EQ(panel_->m_bRecording, 0);
    EXPECT_FALSE(host_.recordingFlag);
    EXPECT_FALSE(panel_->Button(CControlPanel::IDC_RECORD).m_bChecked);
    // Counted over the whole test: the refused attempts, the start and the cancelled stop
    // repainted no clock.
    EXPECT_EQ(host_.clockRepaints, 1);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "lesson.avi"));
}

// The handlers are called directly, not through clicks, so a greyed button does not hold them
// back. What the panel refuses by itself shows as an entry missing from the host's call list.
TEST_F(ControlPanelTest, CaptureTakesStillsByModeAndAContinuousSeriesToggles)
{
    host_.mode = 0;
    panel_->OnCapture();
    EXPECT_TRUE(panel_->Button(CControlPanel::IDC_CAPTURE).m_bChecked);
    panel_->OnCapture();
    EXPECT_FALSE(panel_->Button(CControlPanel::IDC_CAPTURE).m_bChecked);
    host_.mode = 1;
    panel_->OnCapture();
    // A single still waits while a clip is shown; the refresh greys the button then.
    host_.showsClip = true;
    panel_->OnCapture();
    panel_->UpdateButtonStates();
    EXPECT_FALSE(panel_->Button(CControlPanel::IDC_CAPTURE).IsWindowEnabled());
    host_.mode = 2;
    host_.showsClip = false;
    panel_->OnCapture();
    // No refresh has run since the clip went away, so the button is still greyed although the
    // high-quality still was taken.
    EXPECT_FALSE(panel_->Button(CControlPanel::IDC_CAPTURE).IsWindowEnabled());
    // Five presses but four calls: the single still asked for while the clip was shown is the one
    // left out.
    EXPECT_EQ(
        host_.calls, (std::vector<std::string>{"start series", "stop series", "single", "high quality"}));
    // Nothing without a picture to annotate.
    host_.annotatable = false;
    // Mode 1 would take a still here if the annotation gate were not checked, so an unchanged
    // count shows that the gate holds.
    host_.mode = 1;
    panel_->OnCapture();
    EXPECT_EQ(host_.calls.size(), 4u);
}

// The gate comes before the font dialog, so the first press proposes nothing. After the accepted
// choice the panel selects tool 3 and passes on a converted style: 200 tenths become 20 points.
TEST_F(ControlPanelTest, TextAsksForAFontOnlyOnceThePictureMayBeAnnotated)
{
    host_.annotatable = false;
    panel_->OnText();
    EXPECT_TRUE(host_.proposed.empty());
    host_.annotatable = true;
    ChosenFont vertical;
    vertical.face = "@Vertical";
    vertical.pointSizeTenths = 200;
    vertical.weight = 700;
    host_.fontAnswer = vertical;
    panel_->OnText();
    ASSERT_EQ(host_.proposed.size(), 1u);
    EXPECT_EQ(host_.proposed[0], "Times New Roman");
    EXPECT_EQ(host_.tool, 3);
    ASSERT_EQ(host_.styles.size(), 1u);
    EXPECT_EQ(host_.styles[0].face, "Vertical");
    EXPECT_EQ(host_.styles[0].points, 20);
    // The next use proposes the font chosen last.
    panel_->OnText();
    // The panel keeps the choice as the dialog gave it, at sign included; the sign is dropped just
    // in the style handed to the text tool.
    EXPECT_EQ(host_.proposed.back(), "@Vertical");
}

// The first proposal's face may be one the system draws in a stand-in: the dialog shows that
// family in the proposal's style, not the first family it lists.
TEST_F(ControlPanelTest, TheFontDialogProposesTheFamilyTheTextIsDrawnIn)
{
    const ChosenFont first = FirstTextFont();
    // Asks for the family this machine really uses, so the expectation holds whether or not the
    // proposed face is installed.
    const std::string drawnIn = QFontInfo(QFont(first.face)).family().toStdString();
    QFont proposed;
    QTimer answer;
    // The call under test blocks in the dialog's own event loop, so the answer has to come from a
    // timer started beforehand. It repeats every 10 milliseconds and does nothing until the font
    // dialog is the active modal window.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
            proposed = dialog->currentFont();
            dialog->accept();
        }
    });
    answer.start(10);
    const std::optional<ChosenFont> chosen = ChooseFontWithColour(first, nullptr);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(proposed.family().toStdString(), drawnIn);
    EXPECT_FALSE(proposed.bold());
    EXPECT_FALSE(proposed.italic());
    EXPECT_EQ(chosen->face.toStdString(), drawnIn);
    // The size survives the trip through points: 120 tenths become 12.0, and 12.0 * 10 + 0.5 is
    // cut back to 120.
    EXPECT_EQ(chosen->pointSizeTenths, 120);
    EXPECT_EQ(chosen->weight, 400);
    EXPECT_FALSE(chosen->italic);
    // Black is the first entry of the colour list and matches the proposal, so accepting without a
    // choice returns it.
    EXPECT_EQ(chosen->colour, COLORREF(0));
}

TEST_F(ControlPanelTest, OpenShowsPicturesAndClipsAndCollapseHidesFourButtons)
{
    files_ = {File("board.JPG"), File("lesson.AVI")};
    // Empty files are enough, as the host just notes the paths. They are made before the first
    // command, because each open takes one name off the queue.
    for (const QString& file : files_)
        std::fclose(std::fopen(file.toLocal8Bit().constData(), "w"));
    panel_->OnOpen();
    panel_->OnOpen();
    // The endings are in capitals on purpose: ".AVI" must still open as a clip. Each open closes
    // the playback window before showing anything new.
    EXPECT_EQ(host_.calls,
        (std::vector<std::string>{"close playback", "picture " + File("board.JPG").toStdString(),
            "close playback", "clip " + File("lesson.AVI").toStdString()}));
    EXPECT_TRUE(requests_.at(0).fileMustExist);

    // The panel starts expanded, so the first press collapses it and the second brings the buttons
    // back.
    panel_->OnExtend();
    EXPECT_EQ(panel_->m_bExpanded, 0);
    for (UINT id : {CControlPanel::IDC_CAMERA, CControlPanel::IDC_RECORD, CControlPanel::IDC_FREEHAND,
             CControlPanel::IDC_LINE})
        EXPECT_FALSE(panel_->Button(id).IsWindowVisible()) << id;
    EXPECT_TRUE(panel_->Button(CControlPanel::IDC_PRINT).IsWindowVisible());
    panel_->OnExtend();
    EXPECT_EQ(panel_->m_bExpanded, 1);
    EXPECT_TRUE(panel_->Button(CControlPanel::IDC_CAMERA).IsWindowVisible());
}

TEST_F(ControlPanelTest, TheToolsTakeTheirIdsAndClipSavesTheDraggedRegionAsABitmap)
{
    // Rectangle and ellipse share tool 4 and are told apart by the kind reported to the host.
    // OnClip comes last because the overlay it brings up is what the following checks work on.
    const struct {
        void (CControlPanel::*command)();
        int tool;
    } tools[]
        = {{&CControlPanel::OnFreehand, 2}, {&CControlPanel::OnLine, 1}, {&CControlPanel::OnRectangle, 4},
            {&CControlPanel::OnEllipse, 4}, {&CControlPanel::OnEraser, 200}, {&CControlPanel::OnClip, 9}};
    for (const auto& t : tools) {
        (panel_.get()->*t.command)();
        EXPECT_EQ(host_.tool, t.tool);
    }
    // Six commands but five kinds: region capture selects its tool without reporting an annotation
    // kind.
    EXPECT_EQ(host_.chosenKinds, (std::vector<int>{2, 3, 4, 5, 6}));
    ASSERT_TRUE(capture_.IsWindowVisible());
    const RECT over = capture_.GetWindowRect();
    EXPECT_EQ(over.left, 113);
    EXPECT_EQ(over.bottom, 521);

    // A click that does not move saves nothing.
    capture_.OnLButtonDown(0, POINT{40, 40});
    capture_.OnLButtonUp(0, POINT{40, 40});
    EXPECT_TRUE(requests_.empty());
    EXPECT_TRUE(host_.grabs.empty());

    // Dragged up and to the left: the selection lies one pixel inside.
    capture_.ShowOver(host_.LiveViewRect());
    // The chosen name has no ending; the bitmap is expected under region.bmp.
    files_ = {File("region")};
    capture_.OnLButtonDown(0, POINT{300, 200});
    capture_.OnMouseMove(0, POINT{100, 50});
    const RECT band = selection_.GetWindowRect();
    EXPECT_EQ(band.left, 113 + 101);
    EXPECT_EQ(band.top, 41 + 51);
    // In screen coordinates the band runs from 113 + 101 = 214 to 113 + 300 = 413, which is 199
    // wide, one less than the 200 dragged. The height is 149 for the same reason.
    EXPECT_EQ(band.right - band.left, 199);
    EXPECT_EQ(band.bottom - band.top, 149);
    capture_.OnLButtonUp(0, POINT{100, 50});
    EXPECT_FALSE(capture_.IsWindowVisible());
    EXPECT_FALSE(selection_.IsWindowVisible());
    EXPECT_EQ(host_.raises, 2);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].filters, "bmp(*.bmp)|*.bmp||");
    QImageReader written(File("region.bmp"));
    EXPECT_EQ(written.format(), "bmp");
    EXPECT_EQ(written.size(), QSize(199, 149));
    // Saving a region does not release the tool.
    EXPECT_EQ(host_.tool, 9);

    // Esc during a drag hides both windows and saves nothing.
    capture_.ShowOver(host_.LiveViewRect());
    capture_.OnLButtonDown(0, POINT{10, 10});
    capture_.OnMouseMove(0, POINT{60, 60});
    // No message loop runs in the test, so the key press is built by hand and given straight to
    // the overlay.
    MSG esc{};
    esc.message = WM_KEYDOWN;
    esc.wParam = VK_ESCAPE;
    EXPECT_TRUE(capture_.PreTranslateMessage(&esc));
    EXPECT_FALSE(capture_.Dragging());
    EXPECT_FALSE(capture_.IsWindowVisible());
    EXPECT_FALSE(selection_.IsWindowVisible());
    // The button is still down when Esc ends the drag, so its release arrives afterwards. It must
    // not bring up a second save dialog, and the request count stays at 1.
    capture_.OnLButtonUp(0, POINT{60, 60});
    EXPECT_EQ(requests_.size(), 1u);

    // Another command releases the tool and hides the overlay.
    capture_.ShowOver(host_.LiveViewRect());
    // The tool is still 9 and the overlay is up again at this point, so both effects of the
    // release can be seen.
    panel_->OnNetwork();
    EXPECT_EQ(host_.tool, -1);
    EXPECT_FALSE(capture_.IsWindowVisible());
}

TEST_F(ControlPanelTest, TheDockingCallbackSnapsThePanelBack)
{
    // The size flag makes the two zeros ignored; the panel just moves. It lands 15 right of and 5
    // below the corner (100, 585), within the 20 pixels on both axes.
    panel_->SetWindowPos(nullptr, 115, 590, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    panel_->DockToMainDialog();
    EXPECT_EQ(panel_->m_bDocked, 1);
    EXPECT_EQ(panel_->GetWindowRect().left, 100);
    EXPECT_EQ(panel_->GetWindowRect().top, 585);
    // Now 25 pixels to the right, beyond the limit: the panel stays where it was dropped and
    // counts as undocked, although its top is still near enough.
    panel_->SetWindowPos(nullptr, 125, 590, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    panel_->DockToMainDialog();
    EXPECT_EQ(panel_->m_bDocked, 0);
    EXPECT_EQ(panel_->GetWindowRect().left, 125);
}

} // namespace
} // namespace viewer
