// The capture choices' rules, the "Advanced settings" dialog and the sharing sub-panel over a
// sharing panel with the recording DNS-SD stand-in, on the offscreen platform.
#include "platform/dnssd/testing/RecordingDnsSd.h"
#include "viewer/CNetWorkControlPanel.h"
#include "viewer/CSettingDialog.h"
#include "viewer/CSettingPanel.h"
#include "viewer/CaptureChoices.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/network/tests/RecordingPanelHost.h"
#include "whiteboard/camera/panels/tests/PanelTestHost.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/RecorderShared.h"
#include "whiteboard/camera/sharing/BinaryDecoder.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace viewer {
namespace {

// The tests go from plain rules to whole dialogs. The first ones check the functions that turn box
// entries, series times and resolutions into settings; the dialog tests then call the handlers by
// hand after setting a control and look at what reaches a recording host. In the sharing tests the
// sub-panel passes its commands to a real sharing panel, which talks to a recorded daemon, and
// copies that panel's state back. Hosts are declared before the dialogs that refer to them, and a
// test arranges its host before the window is created.
TEST(CaptureChoicesTest, QualityOfTheBoxEntryAndBack)
{
    const struct {
        int index, quality;
    } cases[] = {{0, 20}, {1, 50}, {2, 80}};
    for (const auto& c : cases) {
        EXPECT_EQ(QualityOfIndex(c.index), c.quality);
        EXPECT_EQ(IndexOfQuality(c.quality), c.index);
    }
    // Between the entries the box shows the one below.
    EXPECT_EQ(IndexOfQuality(79), 1);
}

// Shots are the whole intervals that fit in the time, plus one for the shot at the start: 72 hours
// are 259,200 seconds, so every 5 seconds gives 51,840 + 1. With 80 minutes and a 1 hour interval
// the division gives 1, hence 2 shots.
TEST(CaptureChoicesTest, TheIntervalStaysWithinTheTimeAndTheShotsFollowBoth)
{
    const struct {
        const char* what;
        int time, interval;
        int largest, intervalInUse, shots;
        const char* timeLabel;
        const char* intervalLabel;
    } cases[] = {
        {"1 Min allows up to 1 Min", 0, 19, 7, 7, 2, " 1 Min", " 1 Min"},
        {"80 Min allows up to 1 Hour", 9, 19, 16, 16, 2, "80 Min", " 1 Hour"},
        {"100 Min allows up to 1 Hour", 10, 16, 16, 16, 2, "100 Min", " 1 Hour"},
        {"6 Hour allows every interval", 13, 19, 19, 19, 2, " 6 Hour", " 6 Hour"},
        {"2 Min every 2 Min", 1, 8, 8, 8, 2, " 2 Min", " 2 Min"},
        {"72 Hour every 5 Sec", 19, 0, 19, 0, 51841, "72 Hour", " 5 Sec"},
        {"the start", 0, 0, 7, 0, 13, " 1 Min", " 5 Sec"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureChoices choices;
        // The longest time comes first so that the wanted interval is accepted as it is. The row's
        // own time then cuts it down: interval 19 under time 0 ends as 7.
        ChooseSeriesTime(choices, 19);
        ChooseSeriesInterval(choices, c.interval);
        ChooseSeriesTime(choices, c.time);
        // The limit depends on the time alone, so the last two rows expect 19 and 7 although both
        // have interval 0 in use.
        EXPECT_EQ(capturesettings::LargestInterval(choices.timeIndex), c.largest);
        EXPECT_EQ(choices.intervalIndex, c.intervalInUse);
        EXPECT_EQ(choices.shots, c.shots);
        EXPECT_EQ(SeriesTimeLabel(choices.timeIndex, u"Camviewer3"), QString::fromLatin1(c.timeLabel));
        EXPECT_EQ(
            SeriesIntervalLabel(choices.intervalIndex, u"Camviewer3"), QString::fromLatin1(c.intervalLabel));
    }
    // Lowering the time from 2 Min to 1 Min brings a 2 Min interval down to 1 Min: 60 / 60 + 1.
    CaptureChoices lowered;
    // Time 1 is 2 minutes, the shortest that admits interval 8; with time 0 still set the interval
    // would be cut before the step under test.
    ChooseSeriesTime(lowered, 1);
    ChooseSeriesInterval(lowered, 8);
    ChooseSeriesTime(lowered, 0);
    EXPECT_EQ(lowered.intervalIndex, 7);
    EXPECT_EQ(lowered.shots, 2);
}

TEST(CaptureChoicesTest, AppliedResolutionsSetTheRecordersFlags)
{
    RecorderShared shared;
    CVideoPanel recorder(shared, CVideoPanel::CameraSource);
    const struct {
        int resolution;
        int svga, vga;
    } cases[] = {{1, 1, 0}, {0, 0, 0}, {2, 0, 1}};
    for (const auto& c : cases) {
        // Set again for each row, so that a choice which leaves this flag alone is caught.
        recorder.m_b320x240 = 1;
        ApplyResolution(recorder, c.resolution);
        EXPECT_EQ(recorder.m_b800x600, c.svga) << c.resolution;
        EXPECT_EQ(recorder.m_b640x480, c.vga) << c.resolution;
        EXPECT_EQ(recorder.m_b320x240, 0) << "the fourth flag goes with every choice";
    }
    // The last row left the 640x480 flag at 1, so its staying 1 shows that choice 3 clears
    // nothing.
    ApplyResolution(recorder, 3);
    EXPECT_EQ(recorder.m_b640x480, 1) << "any other choice changes nothing";
    EXPECT_EQ(ResolutionLabel(1, true), "852x480");
    EXPECT_EQ(ResolutionLabel(0, false), "XGA      1024x768");
}

// The viewer around the dialog: what it was told, and the folder its chooser gives.
class RecordingSettingsHost : public CaptureSettingsHost {
public:
    const CaptureChoices& Choices() override { return choices; }
    // Changes the live choices without counting as a store, which lets a test tell a previewed
    // mode from a confirmed one.
    void SetCaptureMode(int mode) override { choices.mode = mode; }
    void StoreChoices(const CaptureChoices& stored) override
    {
        choices = stored;
        ++stores;
    }
    void ApplyRecordingResolution(int resolution) override { applied.push_back(resolution); }
    bool RecordingOpen() override { return recording; }
    bool WidePicture() override { return wide; }
    bool LocalCameraRunning() override { return true; }
    bool RemoteCameraShown() override { return false; }
    DWORD ModelFeatures() override { return features; }
    bool SeriesRunning() override { return false; }
    // An empty chosen stands for a chooser that was cancelled: the folder stays untouched and the
    // answer is false.
    bool ChooseFolder(CWnd*, std::u16string& folder) override
    {
        if (chosen.empty())
            return false;
        folder = chosen;
        return true;
    }

    // Single stills at resolution 1, with a series of 1 minute every 5 seconds. The 13 shots agree
    // with these: 60 / 5 + 1.
    CaptureChoices choices{kSingleCapture, 1, 0, 0, 13, u"/home/teacher/Documents/boardapp", u""};
    std::vector<int> applied;
    int stores = 0;
    bool recording = false, wide = false;
    DWORD features = 0;
    std::u16string chosen;
};

class SettingDialogTest : public ::testing::Test {
protected:
    // Creation is left to the test, because the dialog's first state depends on the host's
    // features, wide and recording values.
    void Open() { ASSERT_TRUE(dialog.Create(nullptr)); }
    void TearDown() override { dialog.DestroyWindow(); }
    bool Enabled(CWnd& control) { return control.GetWidget()->isEnabled(); }

    RecordingSettingsHost host;
    CSettingDialog dialog{host};
};

// The mode radio reaches the host before OK, so Cancel has to undo it actively; the folder and
// prefix typed or browsed in the dialog must not reach the host at all.
TEST_F(SettingDialogTest, CancelPutsBackTheModeAndTheFolderTheRadiosPreviewed)
{
    host.chosen = u"/media/stick/class 4";
    Open();
    EXPECT_EQ(dialog.m_single.GetCheck(), BST_CHECKED);
    EXPECT_FALSE(Enabled(dialog.m_time)) << "a single still has no series";
    EXPECT_FALSE(Enabled(dialog.m_highQuality)) << "a camera without high-quality stills";

    dialog.OnContinuousCapture();
    EXPECT_EQ(host.choices.mode, kContinuousCapture) << "the radio acts at once";
    // Switching to a series fills in a default prefix, which is why the empty prefix is checked
    // again after Cancel.
    EXPECT_EQ(dialog.m_prefix.GetWindowText(), "pic");
    EXPECT_TRUE(Enabled(dialog.m_time));
    dialog.OnBrowse();
    EXPECT_EQ(dialog.m_folder.GetWindowText(), "/media/stick/class 4");

    dialog.OnCancelButton();
    EXPECT_EQ(host.choices.mode, kSingleCapture);
    EXPECT_EQ(host.choices.folder, u"/home/teacher/Documents/boardapp");
    EXPECT_EQ(host.choices.prefix, u"");
    EXPECT_EQ(host.stores, 0);
    // Cancel still hands over a resolution, once, and it is the one from before the dialog opened.
    EXPECT_EQ(host.applied, std::vector<int>{1}) << "the unchanged resolution goes to the recorder";
}

TEST_F(SettingDialogTest, OkStoresWhatTheControlsShow)
{
    host.features = CSettingDialog::kHighQualityFeature;
    host.wide = true;
    host.chosen = u"/media/stick";
    Open();
    EXPECT_TRUE(Enabled(dialog.m_highQuality));
    EXPECT_EQ(dialog.m_radio[2].GetWindowText(), "640x360");
    dialog.OnContinuousCapture();
    dialog.OnResolution(0);
    // SetPos moves the slider without running the handler, so OnHScroll is called with the
    // slider's id, as a scroll message would do.
    dialog.m_time.SetPos(1);
    dialog.OnHScroll(CSettingDialog::IDC_TIME);
    // Position 8 is 2 minutes and fits because the time was raised to 2 minutes first.
    dialog.m_interval.SetPos(8);
    dialog.OnHScroll(CSettingDialog::IDC_INTERVAL);
    EXPECT_EQ(dialog.m_intervalLabel.GetWindowText(), " 2 Min");
    // Lowering the time brings the interval slider down with it.
    dialog.m_time.SetPos(0);
    dialog.OnHScroll(CSettingDialog::IDC_TIME);
    EXPECT_EQ(dialog.m_interval.GetPos(), 7);
    EXPECT_EQ(dialog.m_intervalLabel.GetWindowText(), " 1 Min");
    dialog.OnBrowse();
    dialog.m_prefix.SetWindowText("lesson-4");

    dialog.OnOK();
    EXPECT_EQ(host.stores, 1);
    // The fields after the mode are resolution 0, time 0, interval 7 and 2 shots. The interval is
    // the one cut down by the lower time, not the 8 chosen earlier.
    EXPECT_EQ(host.choices, (CaptureChoices{kContinuousCapture, 0, 0, 7, 2, u"/media/stick", u"lesson-4"}));
    EXPECT_EQ(host.applied, std::vector<int>{0});
}

TEST_F(SettingDialogTest, WhileRecordingTheResolutionStays)
{
    host.recording = true;
    Open();
    for (CButton& radio : dialog.m_radio)
        EXPECT_FALSE(Enabled(radio));
    // The locked radios still show the resolution in force, 1 from the host's choices.
    EXPECT_EQ(dialog.m_radio[1].GetCheck(), BST_CHECKED);
}

// The camera panels' host of the viewer's settings side panel: its folder chooser and the
// recorder flags it was given.
class SidePanelHost : public PanelTestHost {
public:
    std::filesystem::path UserSettingsFolder() override { return user; }
    std::filesystem::path InstallFolder() override { return VIEWER_IMAGE_DIR; }
    std::filesystem::path DocumentsFolder() override { return user; }
    // Keeps the second and third flags, the two that the test compares.
    void SetRecorderFrameFlags(int, int svga, int vga, int) override { flags = {svga, vga}; }
    bool SettingsBusy() override { return false; }
    bool ChooseFolder(CWnd*, std::filesystem::path& folder) override
    {
        // The folder is overwritten even when the answer is false, so a caller must go by the
        // result.
        folder = chosen;
        return !chosen.empty();
    }
    std::filesystem::path user, chosen;
    // The -1 values are no valid flags, so a recorder that was never set cannot pass for one set
    // to 0.
    std::pair<int, int> flags{-1, -1};
};

// Folder and prefix are kept at different moments: the folder as soon as it is browsed, the prefix
// with OK.
TEST(SettingSidePanelTest, KeepsItsOwnFolderAndPrefixAndWarnsWhenTheSeriesWouldNotFit)
{
    QTemporaryDir dir;
    SidePanelHost host;
    host.user = dir.path().toStdString();
    host.chosen = host.user / "stills";
    // The chooser hands out a folder that really exists, inside a temporary directory that is
    // removed with the test.
    std::filesystem::create_directories(host.chosen);
    CSettingPanel panel(VIEWER_IMAGE_DIR, host);
    ASSERT_TRUE(panel.CreatePanel(nullptr));
    EXPECT_EQ(panel.Stored().prefix, "DoccamRecording") << "the recordings' prefix from start-up on";
    EXPECT_TRUE(panel.Folder().empty()) << "no folder until one is chosen";
    EXPECT_EQ(host.flags, std::make_pair(1, 0)) << "the recorder starts at SVGA";

    panel.OnBrowse();
    EXPECT_EQ(panel.Folder(), host.chosen) << "kept at once";
    // Looks in the user settings folder, where storing in the shared settings file would have left
    // it.
    EXPECT_FALSE(std::filesystem::exists(host.user / "SystemSetting.ini"))
        << "the viewer's panel keeps its own";
    panel.m_prefix.SetWindowText("lesson");
    panel.OnOK();
    EXPECT_EQ(panel.Stored().prefix, "lesson");

    // One still is reckoned at 51,200 bytes: 12 shots need 614,400.
    const struct {
        std::uintmax_t free;
        bool warned;
    } cases[] = {{500000, true}, {614399, true}, {614400, false}, {0, true}};
    // 12 times 51,200 is 614,400. Exactly that much is enough, one byte less warns, and a free
    // space of 0 warns as well.
    for (const auto& c : cases)
        EXPECT_EQ(capturesettings::TooLittleSpace(c.free, 12), c.warned) << c.free;
    panel.DestroyWindow();
}

// The sub-panel inside a panel of its own, over a sharing panel on the recording daemon.
class SharingSubPanelTest : public ::testing::Test, public NetworkControlHost {
protected:
    // Runs once, before the first fixture of the suite creates a panel.
    static void SetUpTestSuite() { LxTelmir::BinaryDecoder::RegisterClasses(); }
    void SetUp() override
    {
        // The sharing panel comes first because the sub-panel reaches it through SharingPanel().
        // TearDown goes the other way, with the parent between the two.
        ASSERT_TRUE(sharing.CreatePanel(nullptr));
        DialogTemplate frame;
        frame.rect = RECT{0, 0, 506, 220};
        parent = std::make_unique<CDialog>(frame);
        ASSERT_TRUE(parent->Create(nullptr));
        ASSERT_TRUE(panel.CreatePanel(parent.get()));
    }
    void TearDown() override
    {
        panel.DestroyWindow();
        parent.reset();
        sharing.DestroyWindow();
    }
    CNetWorkPanel* SharingPanel() override { return &sharing; }
    void StopStillSeries() override { ++seriesStops; }
    bool Enabled(CWnd& control) { return control.GetWidget()->isEnabled(); }

    RecordingPanelHost host;
    dnssd::RecordingDnsSd daemon;
    CNetWorkPanel sharing{VIEWER_IMAGE_DIR, host, daemon};
    std::unique_ptr<CDialog> parent;
    // Declared last, since it takes the fixture itself as host and works on the sharing panel
    // above.
    CNetWorkControlPanel panel{
        std::filesystem::path(VIEWER_IMAGE_DIR) / "ToolBarDialogImage/Tarvex3/enUS", *this};
    int seriesStops = 0;
};

// OnStartSharing is a toggle: the first call registers the name, the second withdraws it. The name
// is locked in between, while the remote control buttons are of use only during that time.
TEST_F(SharingSubPanelTest, StartAndStopSharingUnderTheTypedNameAndTheNameMayChangeAgain)
{
    EXPECT_EQ(panel.m_quality.GetCurSel(), 1) << "Medium for the quality 50 in force";
    EXPECT_FALSE(Enabled(panel.m_btnEnable));
    panel.m_serverName.SetWindowText("Room 12");
    panel.OnStartSharing();
    ASSERT_TRUE(sharing.IsSharing());
    ASSERT_TRUE(daemon.Live(dnssd::RecordingDnsSd::Kind::Register));
    // The space after 12 closes the name, so a longer one such as Room 123 would not match.
    EXPECT_NE(
        daemon.Live(dnssd::RecordingDnsSd::Kind::Register)->request.find("name=Room 12 "), std::string::npos);
    EXPECT_EQ(panel.m_bNotSharing, 0);
    EXPECT_EQ(panel.m_btnStart.m_strCaption, "Stop Sharing");
    EXPECT_FALSE(Enabled(panel.m_serverName));
    EXPECT_TRUE(Enabled(panel.m_btnEnable));
    EXPECT_FALSE(Enabled(panel.m_btnDisable));

    // Allow and refuse alternate, and each flips the switch the remote viewers are told of.
    panel.OnRemoteEnable();
    EXPECT_EQ(sharing.m_bRemoteControl.load(), 1);
    EXPECT_FALSE(Enabled(panel.m_btnEnable));
    EXPECT_TRUE(Enabled(panel.m_btnDisable));
    panel.OnRemoteDisable();
    EXPECT_EQ(sharing.m_bRemoteControl.load(), 0);
    EXPECT_TRUE(Enabled(panel.m_btnEnable));

    // As with the sliders, setting the selection does not run the handler. Entries 2 and 0 become
    // 80 and 20 in the sharing panel while sharing goes on.
    panel.m_quality.SetCurSel(2);
    panel.OnQualityChange();
    EXPECT_EQ(sharing.m_nQuality.load(), 80);
    panel.m_quality.SetCurSel(0);
    panel.OnQualityChange();
    EXPECT_EQ(sharing.m_nQuality.load(), 20);

    panel.OnStartSharing();
    EXPECT_FALSE(sharing.IsSharing());
    EXPECT_FALSE(daemon.Live(dnssd::RecordingDnsSd::Kind::Register));
    EXPECT_EQ(panel.m_bNotSharing, 1);
    EXPECT_EQ(panel.m_btnStart.m_strCaption, "Start Sharing");
    EXPECT_FALSE(Enabled(panel.m_btnEnable));
    EXPECT_FALSE(Enabled(panel.m_btnDisable));
    EXPECT_TRUE(Enabled(panel.m_serverName)) << "the name may be changed before sharing again";

    // Losing the camera locks even the controls that are free when not sharing. Its return frees
    // the start button, but remote control stays locked because nothing is shared yet.
    panel.NoCameraToShare();
    EXPECT_FALSE(Enabled(panel.m_btnStart));
    EXPECT_FALSE(Enabled(panel.m_quality));
    EXPECT_FALSE(Enabled(panel.m_serverName));
    panel.CameraToShare();
    EXPECT_TRUE(Enabled(panel.m_btnStart));
    EXPECT_FALSE(Enabled(panel.m_btnEnable)) << "remote control waits for sharing";
}

TEST_F(SharingSubPanelTest, ARefusedRegistrationLeavesItNotSharing)
{
    // Has to be set before the start, as it makes the daemon's next call fail.
    daemon.failNext = dnssd::kServiceNotRunning;
    panel.OnStartSharing();
    EXPECT_FALSE(sharing.IsSharing());
    EXPECT_EQ(panel.m_bNotSharing, 1);
    EXPECT_TRUE(Enabled(panel.m_serverName));
    EXPECT_EQ(panel.m_status.GetWindowText(), sharing.m_status.GetWindowText());
    // Needed beside the comparison above, which two empty texts would also satisfy.
    EXPECT_FALSE(panel.m_status.GetWindowText().isEmpty());
}

TEST_F(SharingSubPanelTest, TheSourcesFollowTheSharingPanelAndAChoiceReachesIt)
{
    // The browse is already running after SetUp, so other viewers can be found without sharing
    // anything.
    dnssd::RecordingDnsSd::Call* browse = daemon.Live(dnssd::RecordingDnsSd::Kind::Browse);
    ASSERT_TRUE(browse);
    daemon.AnswerBrowse(
        *browse, {dnssd::kFlagAdd, 3, dnssd::kNoError, "Room 7", "_camviewer._tcp.", "local."});
    // The recorded answer waits until its socket is read, and the test does that by hand in place
    // of the event loop. FollowSharingPanel then copies the list into the sub-panel.
    sharing.OnDnsSdSocket(browse->SockFd());
    panel.FollowSharingPanel();
    // The local camera keeps entry 0 and the viewer found comes after it, so index 1 means Room 7
    // in both lists.
    ASSERT_EQ(panel.m_sources.GetCount(), 2);
    EXPECT_EQ(panel.m_sources.GetText(0), "Local Document Camera");
    EXPECT_EQ(panel.m_sources.GetText(1), "Room 7");
    EXPECT_EQ(panel.m_sources.GetCurSel(), 0);

    panel.m_sources.SetCurSel(1);
    panel.OnSourceChange();
    EXPECT_EQ(sharing.m_sourceList.GetCurSel(), 1);
    EXPECT_EQ(sharing.m_strCurrentSource, "Room 7");
    // Changing the source ends a still series through the host, once for the one change.
    EXPECT_EQ(seriesStops, 1);
    // The casts give the list one element type; pointers to different control classes could not be
    // deduced together.
    for (CWnd* control : {static_cast<CWnd*>(&panel.m_btnStart), static_cast<CWnd*>(&panel.m_quality),
             static_cast<CWnd*>(&panel.m_serverName), static_cast<CWnd*>(&panel.m_btnEnable),
             static_cast<CWnd*>(&panel.m_btnDisable)})
        EXPECT_FALSE(Enabled(*control)) << "another viewer's camera is not shared from here";

    // The sharing panel's own list follows the connection; the sub-panel's follows it.
    sharing.m_sourceList.SetCurSel(0);
    // The sub-panel still stands at 1 from the choice above, so reading 0 afterwards proves that
    // it was brought back.
    panel.FollowSharingPanel();
    EXPECT_EQ(panel.m_sources.GetCurSel(), 0);
}

} // namespace
} // namespace viewer
