// Cameras and the pen receiver plugged in and pulled out of the running whiteboard, through
// the simulated device source and the simulated cameras.
#include "camera/sdk/ZynDocCamController.h"
#include "canvas/document/Canvas.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "platform/hotplug/SimulatedDeviceSource.h"
#include "platform/paint/Bitmap.h"
#include "platform/testing/MediaProbe.h"
#include "platform/testing/PumpEvents.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/tests/CameraRig.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recpanels/CRecPanel.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DevicePanels.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/RecordingPanels.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/app/tests/DiscardChanges.h"
#include "whiteboard/shell/common/MakerDevices.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <chrono>
#include <gmock/gmock.h>
#include <thread>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The parts between the # signs are the bus, the vendor and product ids, the kernel subsystem and
// the device node.
constexpr const char* kUvcCamera = "USB#VID_2C3A&PID_0201#VIDEO4LINUX#video0";
constexpr const char* kReceiver = "usb#vid_2a5c&pid_0206#hidraw#hidraw3";

TEST(MakerDevices, PathsNameCamerasByTheirVideoNodesAndTheReceiverByItsHidNodes)
{
    struct Case {
        const char* path;
        MakerDevice device;
    };
    // The ids and the subsystem decide together, and upper or lower case makes no difference.
    // Product 0201 is a camera under VIDEO4LINUX but nothing under HIDRAW, and the receiver's ids
    // count under hidraw but not under VIDEO4LINUX. A known vendor with product 0301, another
    // vendor, a path without ids and an empty path all give None.
    const Case cases[] = {
        {kUvcCamera, MakerDevice::Camera},
        {"USB#VID_2C3A&PID_0102#VIDEO4LINUX#video2", MakerDevice::Camera},
        {"usb#vid_2c3a&pid_0202#video4linux#video1", MakerDevice::Camera},
        {kReceiver, MakerDevice::Receiver},
        {"USB#VID_2C3A&PID_0201#HIDRAW#hidraw1", MakerDevice::None}, // a camera's button
        {"USB#VID_2A5C&PID_0206#VIDEO4LINUX#video5", MakerDevice::None},
        {"USB#VID_2C3A&PID_0301#VIDEO4LINUX#video0", MakerDevice::None},
        {"USB#VID_046D&PID_0825#VIDEO4LINUX#video0", MakerDevice::None},
        {"USB#NONE#VIDEO4LINUX#video0", MakerDevice::None},
        {"", MakerDevice::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyDevicePath(c.path), c.device) << c.path;
}

// The panels' side, as calls in order.
class PanelCalls : public DevicePanels {
public:
    // Keeps a reference to the test's own list, so the calls can be read while the program owns
    // this object. The list must outlive the program.
    explicit PanelCalls(std::vector<std::string>& calls)
        : calls_(calls)
    {
    }
    void SetSharingStatus(const QString& text) override { Add("status '" + text.toStdString() + "'"); }
    void EnableSharing(bool on) override { Add(on ? "sharing usable" : "sharing unusable"); }
    void ForgetServerName() override { Add("forget server"); }
    void AddLocalCameraSource(const QString& entry) override
    {
        listed = true;
        Add("list " + entry.toStdString());
    }
    bool RemoveLocalCameraSource(const QString& entry) override
    {
        Add("unlist " + entry.toStdString());
        // Answers whether the entry was listed and clears the mark in one step, so a second
        // removal answers false.
        return std::exchange(listed, false);
    }
    // This question and ReceiverOpen answer from fields the test sets and record nothing, so the
    // expected lists hold actions alone.
    bool SharesCamera() override { return sharing; }
    void StopSharingCamera() override { Add("stop sharing"); }
    void RepaintSharingPanel() override { Add("repaint"); }
    SampleGrabberCallback* StillImageCallback() override { return nullptr; }
    void StopContinuousCapture() override { Add("stop continuous capture"); }
    void HideSnapshotPanel() override { Add("hide snapshots"); }
    void StopCameraRecording() override { Add("stop camera recording"); }
    bool ReceiverOpen() override { return receiverOpen; }
    void WatchForReceiver() override { Add("watch for receiver"); }
    void OnReceiverLost() override { Add("receiver lost"); }

    bool listed = false, sharing = false, receiverOpen = false;

private:
    void Add(std::string call) { calls_.push_back(std::move(call)); }
    std::vector<std::string>& calls_;
};

class DeviceChangeTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        PrepareStart();
    }
    void TearDown() override
    {
        if (app) {
            DiscardChanges(*app);
            app->ExitInstance();
        }
        // The program goes before the fixture's members do. The call list is declared after it and
        // would otherwise be destroyed first, while the recorder still refers to it.
        app.reset();
        AppFixture::TearDown();
    }
    // With the program's own panels when `ownPanels`, else with the calls recorded.
    void Start(const QStringList& arguments = {}, bool ownPanels = false)
    {
        app = std::make_unique<CQuorNoteApp>();
        if (!ownPanels) {
            // The program takes ownership of the recorder. The raw pointer kept here is good until
            // the program is reset, and it stays null when the program's own panels are used.
            auto recording = std::make_unique<PanelCalls>(calls);
            panels = recording.get();
            // Set before InitInstance, so the program already starts with the recorder in place.
            app->SetDevicePanels(std::move(recording));
        }
        ASSERT_EQ(app->InitInstance(arguments), CQuorNoteApp::StartResult::Run);
        // A camera that came up during the start counts as listed, so the recorder answers its
        // later removal as a real list would.
        if (panels)
            panels->listed = app->Camera().m_bCameraStarted != 0;
        // Exactly one watch must exist: with none the simulated notices would reach nobody, and
        // with two each would be handled twice.
        ASSERT_EQ(devices.Watches(), 1u) << "the main frame watches";
    }
    // The notice reaches the frame on the UI thread.
    void Tell(bool plugged, const char* path)
    {
        // Cleared first, so after each Tell the list holds the calls of that one notice and
        // nothing from the start or an earlier notice.
        calls.clear();
        plugged ? devices.Plug(path) : devices.Pull(path);
        // Work queued for the UI thread runs first, then posted Qt events, then whatever is still
        // pending. Without this the expectations would be checked before the frame had handled the
        // notice.
        UiThread::RunQueued();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Waits until the live picture has had n more frames, asking for each as a view that
    // shows the camera picture does.
    bool FramesArrive(int n)
    {
        const int start = FrameCount();
        // At most 400 tries with 10 ms between them, so about four seconds at the least before it
        // gives up. A camera that sends nothing then fails the caller's assertion instead of
        // hanging the test. The refresh is asked for again on every try.
        for (int i = 0; i < 400; ++i) {
            app->Camera().LiveImage().Subject().RequestRefresh();
            if (FrameCount() >= start + n)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The frame thread counts its frames under the camera's state lock.
    int FrameCount()
    {
        CriticalSectionGuard state(app->Camera().StateLock());
        return app->Camera().LiveImage().m_nFrameCount;
    }
    uint32_t LivePixel() { return app->Camera().LiveImage().Subject().Pixels()[0]; }

    hotplug::SimulatedDeviceSource devices;
    CameraRig rig;
    std::unique_ptr<CQuorNoteApp> app;
    PanelCalls* panels = nullptr;
    std::vector<std::string> calls;
};

TEST_F(DeviceChangeTest, PullingTheCameraTakesItOutOfServiceAndPluggingItBackRestartsIt)
{
    // The camera is put on the simulated bus before the start, so that InitInstance finds it.
    rig.UseUvcCamera();
    Start();
    ASSERT_EQ(app->Camera().m_bCameraStarted, 1);
    ASSERT_TRUE(FramesArrive(2));

    // Pull takes the camera off the simulated bus and Tell delivers the notice. The two are
    // separate steps, which lets another test send a notice with no camera behind it.
    rig.Pull();
    Tell(false, kUvcCamera);
    EXPECT_EQ(app->Camera().m_bCameraStarted, 0);
    // The order is part of the check: capture and recording stop before the camera leaves the
    // source list, and the panel is repainted last, when its status and button are settled.
    EXPECT_THAT(calls,
        ElementsAre("stop continuous capture", "stop camera recording", "unlist Local Document Camera",
            "status 'Usb unconnected'", "sharing unusable", "hide snapshots", "repaint"));
    // The controller object stays after the removal, in its stopped state, so it can still be
    // asked here.
    EXPECT_EQ(app->Camera().Controller()->IsStopped(), 1);
    EXPECT_EQ(LivePixel(), 0xFF000000u) << "the disconnected picture (none in this install) on black";

    rig.Plug();
    Tell(true, kUvcCamera);
    EXPECT_EQ(app->Camera().m_bCameraStarted, 1);
    // A new controller: the stopped one said so (its address may well be the new one's).
    {
        CriticalSectionGuard state(app->Camera().StateLock());
        ASSERT_NE(app->Camera().Controller(), nullptr);
        EXPECT_EQ(app->Camera().Controller()->IsStopped(), 0) << "a new controller";
    }
    // The old server name is forgotten and the status cleared before the camera is listed and
    // sharing becomes usable again.
    EXPECT_THAT(calls,
        ElementsAre("forget server", "status ''", "list Local Document Camera", "sharing usable", "repaint"));
    EXPECT_TRUE(FramesArrive(2)) << "frames flow again";
}

// The program's own panels: a camera recording running when the camera goes stops, and its
// file plays.
TEST_F(DeviceChangeTest, PullingTheCameraStopsACameraRecordingAndLeavesAFileThatPlays)
{
    rig.UseUvcCamera();
    // With the program's own panels nothing is recorded in the call list, so this test looks at
    // the recording panel and the recorder themselves.
    Start({}, true);
    ASSERT_EQ(app->Camera().m_bCameraStarted, 1);
    ::RecordingPanels* recording = app->GetRecordingPanels();
    ASSERT_TRUE(recording && recording->CameraRecordPanel());
    CRecPanel& record = *recording->CameraRecordPanel();
    // The recording goes to the test's temporary folder under a fixed name, where it is probed
    // below as pulled.avi.
    record.m_strSaveFolder = QString::fromStdString(root_.string());
    record.m_editFileName.SetWindowText(QStringLiteral("pulled"));
    // Presses the record button by sending the click its own control id would send, so the panel's
    // command path is used as for a user.
    record.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(record.m_btnRecord.GetDlgCtrlID()), WORD(BN_CLICKED)), 1);
    ASSERT_TRUE(record.IsRecording());
    // Thirty live frames pass before the pull, while more than five decoded ones are asked for
    // below. The margin leaves room for live frames that do not end up in the file.
    ASSERT_TRUE(FramesArrive(30));

    rig.Pull();
    Tell(false, kUvcCamera);
    EXPECT_EQ(app->Camera().m_bCameraStarted, 0);
    EXPECT_FALSE(record.IsRecording());
    EXPECT_FALSE(app->Recording().CameraRecorder()->IsRecording());
    // Opening and decoding the file shows that the stop finished it properly, which the recording
    // flags alone cannot show.
    const auto probed = media::fixtures::ProbeMedia(root_ / "pulled.avi");
    ASSERT_TRUE(probed.opened);
    const auto* video = probed.Find("video");
    ASSERT_NE(video, nullptr);
    EXPECT_GT(video->decodedFrames, 5);
}

TEST_F(DeviceChangeTest, NoticesThatDoNotApplyChangeNothing)
{
    rig.UseUvcCamera();
    Start();
    // The address is kept to show that the same controller is still in use afterwards and no
    // restart took place.
    ZynDocCamController* running = app->Camera().Controller();
    // A second camera never replaces the first; devices not the maker's are not looked at.
    for (const char* path : {kUvcCamera, "USB#VID_2C3A&PID_0102#VIDEO4LINUX#video4",
             "USB#VID_046D&PID_0825#VIDEO4LINUX#video0"}) {
        // The first path is that of the camera already running, so a repeated notice for it must
        // be ignored as well.
        Tell(true, path);
        EXPECT_THAT(calls, IsEmpty()) << path;
    }
    Tell(false, "USB#VID_046D&PID_0825#VIDEO4LINUX#video0");
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_EQ(app->Camera().Controller(), running);
    EXPECT_EQ(app->Camera().m_bCameraStarted, 1);

    rig.Pull();
    Tell(false, kUvcCamera);
    // Tell clears the list each time, so the check below judges this second removal and not the
    // first, which did stop the camera.
    Tell(false, kUvcCamera);
    EXPECT_THAT(calls, IsEmpty()) << "a removal while no camera is started";
}

TEST_F(DeviceChangeTest, ACameraThatDoesNotComeUpLeavesSharingUnavailable)
{
    // Started without a camera on the rig, so the program runs with its camera off.
    Start();
    ASSERT_EQ(app->Camera().m_bCameraStarted, 0);
    Tell(true, kUvcCamera); // the notice, but no camera on the bus
    EXPECT_EQ(app->Camera().m_bCameraStarted, 0);
    // A failed start ends in the same status and disabled sharing as a removal. No server name is
    // forgotten and nothing is listed, as happens when the camera does come up.
    EXPECT_THAT(calls, ElementsAre("status 'Usb unconnected'", "sharing unusable", "repaint"));
}

TEST_F(DeviceChangeTest, PullingASharedCameraStopsTheSharing)
{
    rig.UseChannelCamera(0x61);
    Start();
    ASSERT_EQ(app->Camera().m_bCameraStarted, 1);
    // Makes the recorder answer that the camera is being shared. This is what adds "stop sharing"
    // before the repaint; the rest of the list is that of a removal without sharing.
    panels->sharing = true;
    Tell(false, "USB#VID_2C3A&PID_0101#VIDEO4LINUX#video0");
    EXPECT_THAT(calls,
        ElementsAre("stop continuous capture", "stop camera recording", "unlist Local Document Camera",
            "status 'Usb unconnected'", "sharing unusable", "hide snapshots", "stop sharing", "repaint"));
}

TEST_F(DeviceChangeTest, TheCameraPictureOnThePagePausesWhileTheCameraIsAway)
{
    rig.UseUvcCamera();
    Start();
    IPaneView* pane = app->GetMainFrame()->GetCurrentPaneView();
    auto* view = pane ? dynamic_cast<CQuorNoteView*>(&pane->GetWindow()) : nullptr;
    ASSERT_TRUE(view && view->page);
    LiveImageSubject& live = app->Camera().LiveImage().Subject();
    // Built on the live subject and its present picture, so it follows the camera until something
    // freezes it.
    auto* camera = new DoCamGraphic(10.0f, 10.0f, 400.0f, 300.0f, &live, live.picture(), SRC_TYPE_4_3);
    view->page->GetRootGraphic()->AddSubgraphic(camera);
    // The program must find this very item on the shown page, since the item is looked at below
    // for the pause.
    ASSERT_EQ(app->CurrentCameraGraphic(), camera);

    rig.Pull();
    Tell(false, kUvcCamera);
    EXPECT_TRUE(camera->frozenPicture) << "paused on its last frame";
    rig.Plug();
    Tell(true, kUvcCamera);
    EXPECT_FALSE(camera->frozenPicture) << "live again";
}

TEST_F(DeviceChangeTest, TheCamerasMovingPictureShowsOnThePageAndFreezeHoldsIt)
{
    // The channel camera sends numbered YUY2 pictures, so each frame differs.
    rig.UseChannelCamera(0x61);
    Start();
    IPaneView* pane = app->GetMainFrame()->GetCurrentPaneView();
    auto* view = pane ? dynamic_cast<CQuorNoteView*>(&pane->GetWindow()) : nullptr;
    ASSERT_TRUE(view && view->page);
    LiveImageSubject& live = app->Camera().LiveImage().Subject();
    ASSERT_EQ(view->page->frameSource, &live) << "pages are made with the live image";
    // As the camera insert puts it on the page.
    auto* camera = new DoCamGraphic(
        10.0f, 10.0f, 400.0f, 300.0f, view->page->frameSource, view->page->stillImage, SRC_TYPE_4_3);
    view->page->GetRootGraphic()->AddSubgraphic(camera);

    // Copies all width x height pixels under the live image lock, so two moments can be compared.
    // A kept pointer would show the newest frame both times.
    const auto picture = [&] {
        CriticalSectionGuard lock(app->m_csLiveImage);
        return std::vector<uint32_t>(live.Pixels(), live.Pixels() + size_t(live.Width()) * live.Height());
    };
    ASSERT_TRUE(FramesArrive(2));
    const auto first = picture();
    ASSERT_TRUE(FramesArrive(2));
    EXPECT_NE(picture(), first) << "the picture moves";
    {
        CriticalSectionGuard lock(*Graphic::cs); // the lock its change notices come under
        EXPECT_EQ(camera->picture, live.picture()) << "the camera picture shows the live frame";
    }

    app->Camera().CamToggleFreeze();
    // Two more frames are let through after the command before the held picture is taken, so that
    // one already on its way does not count as the frozen one.
    ASSERT_TRUE(FramesArrive(2));
    const auto held = picture();
    // The frame count still rises while the picture is frozen, so waiting for three frames works
    // and gives the picture time to change if the freeze did not hold.
    ASSERT_TRUE(FramesArrive(3));
    EXPECT_EQ(picture(), held) << "frozen";
    app->Camera().CamToggleFreeze();
    // The camera may still send a held picture or two after the command on a slow machine.
    bool moving = false;
    // Up to 20 single frames are tried, and the loop ends at the first picture that differs from
    // the held one.
    for (int i = 0; i < 20 && !moving; ++i) {
        ASSERT_TRUE(FramesArrive(1));
        moving = picture() != held;
    }
    EXPECT_TRUE(moving) << "live again";
}

TEST_F(DeviceChangeTest, TheReceiverIsLookedForWhenPluggedAndReleasedWhenPulled)
{
    Start();
    struct Case {
        bool plugged;
        bool open;
        std::vector<std::string> calls;
    };
    // The notice and the receiver's present state decide together. Plugging in matters while none
    // is open and pulling while one is; the other two pairs must cause no call.
    const Case cases[] = {
        {true, false, {"watch for receiver"}},
        {true, true, {}},
        {false, true, {"receiver lost"}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        panels->receiverOpen = c.open;
        Tell(c.plugged, kReceiver);
        EXPECT_EQ(calls, c.calls) << c.plugged << c.open;
    }
}

TEST_F(DeviceChangeTest, TheWatchEndsWithTheFrame)
{
    Start();
    app->ExitInstance();
    // The program is gone before the count is read, because the frame has to give up its watch on
    // the way out. TearDown finds no program and skips its own exit.
    app.reset();
    EXPECT_EQ(devices.Watches(), 0u);
}

} // namespace
