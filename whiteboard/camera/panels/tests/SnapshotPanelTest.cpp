/*
 * Follows a picture from a button or the camera to the page and the capture folder. A normal
 * capture is taken when its button is clicked, while a high-quality still comes later through the
 * panel's still image callback, which decodes or converts it and then inserts and saves it. The
 * fixture links a simulated camera, a main window and a recording host, and its tests look at the
 * host's records and at the files on disk. The last test adds a second panel and a sharing server,
 * so that a still is fetched over a loopback connection.
 */
#include "camera/sdk/tests/ChannelCamera.h"
#include "platform/dnssd/testing/RecordingDnsSd.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/network/tests/RecordingPanelHost.h"
#include "whiteboard/camera/panels/CDoccamSnapshotPanel.h"
#include "whiteboard/camera/panels/tests/PanelTestHost.h"
#include "whiteboard/camera/sharing/BinaryDecoder.h"
#include "whiteboard/camera/sharing/CmdClient.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Encodes in memory, as a camera would deliver it. JPEG does not keep colours exactly, so the
// tests tell pictures apart by size.
std::vector<BYTE> jpegOf(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB888);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(picture);
    return {bytes.begin(), bytes.end()};
}

class SnapshotHost : public PanelTestHost {
public:
    // Differs from the 32 by 24 live picture, so a saved or inserted size shows which of the two
    // was used.
    SIZE CaptureResolution() override { return capture; }
    std::filesystem::path CaptureFolder() override { return folder; }
    QString CapturePrefix() override { return QStringLiteral("lab-"); }
    void SetLastCaptureName(const std::filesystem::path& name) override { lastName = name; }

    SIZE capture{64, 48};
    std::filesystem::path folder;
    std::filesystem::path lastName;
};

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> out;
    std::error_code error;
    // The error code form gives an empty list for a folder that does not exist yet, where the
    // other form would throw.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        out.push_back(entry.path());
    // Directory order is unspecified. Sorted, a name ending in .jpg comes before the same name
    // with _2, because the dot sorts before the underscore, so files[1] is the later picture.
    std::sort(out.begin(), out.end());
    return out;
}

QSize pictureSize(const std::filesystem::path& file)
{
    // An empty or unreadable file gives an invalid size, which matches no expected one.
    return QImageReader(QString::fromStdString(file.string()), "jpeg").size();
}

class SnapshotPanelTest : public testing::Test {
protected:
    // The panel is created last, when the host already has its camera, folder and main window. The
    // capture folder is only named here, not created.
    void SetUp() override
    {
        LxTelmir::BinaryDecoder::RegisterClasses();
        host.folder = std::filesystem::path(dir.path().toStdString()) / "camera pictures";
        host.live = QImage(32, 24, QImage::Format_ARGB32);
        host.live.fill(Qt::red);
        host.controller = cam.controller.get();
        host.situation.localChosen = true;
        ASSERT_TRUE(main.Create());
        host.mainWindow = &main;
        ASSERT_TRUE(panel.CreatePanel(nullptr));
    }
    void TearDown() override { panel.DestroyWindow(); }
    // Packs the control id and the click code as a button's own notification does, so the panel's
    // message handling is tested too.
    void Click(UINT id) { panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 1); }

    QTemporaryDir dir;
    ChannelCamera cam{0x61};
    CDialog main{DialogTemplate{}};
    SnapshotHost host;
    // Declared after the host, camera and main window, so it is destroyed before them.
    CDoccamSnapshotPanel panel{BOARDAPP_IMAGE_DIR, host};
};

TEST_F(SnapshotPanelTest, ACaptureGoesOnThePageAndWithSaveIntoTheFolderUnderNamesOfItsOwn)
{
    Click(CDoccamSnapshotPanel::IDC_SINGLE_NORMAL);
    ASSERT_EQ(host.inserted.size(), 1u);
    EXPECT_FALSE(host.inserted[0].newPage);
    EXPECT_EQ(host.inserted[0].size, QSize(64, 48)) << "the command camera's capture resolution";
    EXPECT_TRUE(filesIn(host.folder).empty()) << "nothing saved without Save to Folder";

    // The boxes are ticked between captures, which shows that each click uses their present state.
    panel.m_chkNewPage.SetCheck(1);
    panel.m_chkSaveToFolder.SetCheck(1);
    // Two clicks normally fall within one second, where the time alone would give both files one
    // name.
    Click(CDoccamSnapshotPanel::IDC_SINGLE_NORMAL);
    Click(CDoccamSnapshotPanel::IDC_SINGLE_NORMAL);
    ASSERT_EQ(host.inserted.size(), 3u);
    EXPECT_TRUE(host.inserted[2].newPage);
    const auto files = filesIn(host.folder);
    ASSERT_EQ(files.size(), 2u) << "two pictures in one second keep both";
    for (const auto& file : files) {
        // A search backwards from position 0 can only match at the start, so this checks the
        // prefix.
        EXPECT_EQ(file.filename().string().rfind("lab-", 0), 0u) << file;
        EXPECT_EQ(pictureSize(file), QSize(64, 48)) << file;
    }
    EXPECT_NE(std::find(files.begin(), files.end(), host.lastName), files.end()) << "the last name is kept";

    // Without a main window the picture is still saved.
    host.mainWindow = nullptr;
    Click(CDoccamSnapshotPanel::IDC_SINGLE_NORMAL);
    // Still 3: the picture was not put on a page, yet the folder gained a third file.
    EXPECT_EQ(host.inserted.size(), 3u);
    EXPECT_EQ(filesIn(host.folder).size(), 3u);
}

TEST_F(SnapshotPanelTest, ContinuousCapturePressedTwiceStops)
{
    Click(CDoccamSnapshotPanel::IDC_CONTINUOUS);
    EXPECT_TRUE(host.ContinuousCaptureRunning());
    EXPECT_TRUE(panel.m_btnContinuous.m_bChecked);
    // The base lies directly in the capture folder. The host only remembers it, which is why the
    // folder stays empty below.
    EXPECT_EQ(host.continuousBase.parent_path(), host.folder);
    Click(CDoccamSnapshotPanel::IDC_CONTINUOUS);
    EXPECT_FALSE(host.ContinuousCaptureRunning());
    EXPECT_FALSE(panel.m_btnContinuous.m_bChecked);
    EXPECT_TRUE(filesIn(host.folder).empty());
}

TEST_F(SnapshotPanelTest, HighQualityAsksTheCameraAndWaitsForTheStill)
{
    // With another camera chosen the click must change nothing, or the button would wait for a
    // still that never comes.
    host.situation.localChosen = false;
    Click(CDoccamSnapshotPanel::IDC_HIGH_QUALITY);
    EXPECT_TRUE(panel.m_btnHighQuality.IsWindowEnabled()) << "only for the local camera";
    host.situation.localChosen = true;
    Click(CDoccamSnapshotPanel::IDC_HIGH_QUALITY);
    // The button stays disabled while the still is awaited, so a second request cannot be made.
    // Capturing is switched on and the high-quality flag, true at first, is cleared.
    EXPECT_FALSE(panel.m_btnHighQuality.IsWindowEnabled());
    EXPECT_TRUE(host.capturing);
    EXPECT_FALSE(host.highQuality);
}

TEST_F(SnapshotPanelTest, StillsAreDecodedOrConvertedAndNeverSavedEmpty)
{
    panel.m_chkSaveToFolder.SetCheck(1);
    // Called directly, as the camera would call it. It returns 1 for a still it took and 0 for one
    // it refused.
    SampleGrabberCallback& callback = *panel.StillImageCallback();

    std::vector<BYTE> jpeg = jpegOf({80, 60}, Qt::blue);
    EXPECT_EQ(callback.BufferCB(0, jpeg.data(), long(jpeg.size())), 1);
    EXPECT_TRUE(panel.StillArrived());
    ASSERT_EQ(host.inserted.size(), 1u);
    EXPECT_EQ(host.inserted[0].size, QSize(80, 60));
    auto files = filesIn(host.folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(pictureSize(files[0]), QSize(80, 60));

    // An uncompressed still is one YUY2 picture of the capture resolution.
    host.capture = {4, 2};
    // YUY2 takes two bytes per pixel, so 4 by 2 pixels need exactly 16 bytes.
    std::vector<BYTE> yuy2(4 * 2 * 2, 0x80);
    EXPECT_EQ(callback.BufferCB(0, yuy2.data(), long(yuy2.size())), 1);
    files = filesIn(host.folder);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(pictureSize(files[1]), QSize(4, 2));

    // 15 bytes are neither a JPEG nor the 16 of a full picture, so nothing may be inserted or
    // saved.
    std::vector<BYTE> odd(15, 0x80);
    EXPECT_EQ(callback.BufferCB(0, odd.data(), long(odd.size())), 0);
    // The same JPEG was taken earlier, so the refusal comes from the missing controller and not
    // from the data.
    host.controller = nullptr;
    EXPECT_EQ(callback.BufferCB(0, jpeg.data(), long(jpeg.size())), 0) << "no local camera";
    EXPECT_EQ(filesIn(host.folder).size(), 2u);
    EXPECT_EQ(host.inserted.size(), 2u);
}

// The computer that shares its camera: its sharing panel answers a client's high-quality
// request with the still its own snapshot panel receives from the camera.
class SharingComputer : public RecordingPanelHost {
public:
    explicit SharingComputer(CDoccamSnapshotPanel& stills, std::vector<BYTE> still)
        : stills_(stills)
        , still_(std::move(still))
    {
    }
    ~SharingComputer() override
    {
        // Without a request no thread was started and there is nothing to join. A started one must
        // be joined here, as it uses the members, and destroying a joinable thread ends the
        // program.
        if (camera_.joinable())
            camera_.join();
    }
    // The camera delivers the still on a thread of its own.
    bool RequestStill() override
    {
        // Returns before the still is there, so the server has to wait for it. One object serves
        // one request, because assigning to a thread that is still joinable ends the program.
        camera_ = std::thread([this] {
            stills_.StillImageCallback()->BufferCB(0, still_.data(), long(still_.size()));
            // Set after the callback returned, so a true value means the panel has finished with
            // the still.
            delivered = true;
        });
        return true;
    }
    bool StillArrived() override { return stills_.StillArrived(); }
    bool EncodeStill(int quality, size_t limit, std::vector<BYTE>& jpeg) override
    {
        return stills_.EncodeStill(quality, limit, jpeg);
    }
    void ClearStillArrived() override { stills_.ClearStillArrived(); }

    // Written on the camera thread and read by the test, hence atomic.
    std::atomic<bool> delivered{false};

private:
    CDoccamSnapshotPanel& stills_;
    std::vector<BYTE> still_;
    std::thread camera_;
};

TEST_F(SnapshotPanelTest, ARemoteCamerasHighQualityStillIsFetchedAndSaved)
{
    // One simulated camera stands for both computers' cameras.
    SnapshotHost serverHost;
    // A host of its own keeps the sharing side's pictures and state apart from those of the
    // watching side.
    serverHost.controller = cam.controller.get();
    serverHost.situation.localChosen = true;
    CDoccamSnapshotPanel serverStills{BOARDAPP_IMAGE_DIR, serverHost};
    ASSERT_TRUE(serverStills.CreatePanel(nullptr));
    // Declared after the panel it feeds, so its destructor joins the camera thread while that
    // panel still exists. The server below uses it and is declared later for the same reason.
    SharingComputer sharing(serverStills, jpegOf({120, 90}, Qt::green));
    dnssd::RecordingDnsSd daemon;
    CNetWorkPanel server{BOARDAPP_IMAGE_DIR, sharing, daemon};
    ASSERT_TRUE(server.CreatePanel(nullptr));
    server.m_serverName.SetWindowText(QStringLiteral("Room 12"));
    server.OnStartStopSharing();
    ASSERT_TRUE(server.IsSharing());
    server.OnRemoteControl(true);
    net::Ipv4Endpoint endpoint;
    // The port is read from the listening socket. It comes in network byte order, and MakeEndpoint
    // is given it in host order.
    ASSERT_TRUE(net::LocalEndpoint(server.CommandServerSocket(), endpoint));
    LxTelmir::CmdClient client(net::MakeEndpoint("127.0.0.1", ntohs(endpoint.port)));
    ASSERT_TRUE(client.Connected());

    // This computer watches it; its own camera's still arrives after the switch.
    host.situation.localChosen = false;
    host.situation.remoteReceived = true;
    host.client = &client;
    panel.m_chkSaveToFolder.SetCheck(1);
    // 16 by 12 against the remote 120 by 90, so the size of the saved file tells which still was
    // used.
    std::vector<BYTE> local = jpegOf({16, 12}, Qt::black);
    // The local still only sets off the fetch. The remote one is requested, received and saved
    // within this call, so the file is looked for directly afterwards.
    ASSERT_EQ(panel.StillImageCallback()->BufferCB(0, local.data(), long(local.size())), 1);

    const auto files = filesIn(host.folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(pictureSize(files[0]), QSize(120, 90)) << "the remote camera's still, not the local one";
    // The server clears its still after the answer went out, which can be after it arrived.
    for (int i = 0; i < 500 && (!sharing.delivered || serverStills.StillArrived()); ++i) {
        // Runs waiting events between the sleeps, for at most 500 rounds of 2 ms, about a second.
        // It goes on until the still was delivered and cleared, since an undelivered still also
        // looks cleared.
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(serverStills.StillArrived()) << "cleared once answered";
    EXPECT_TRUE(sharing.delivered);
    // The server goes first, because it reaches the other panel's stills through the sharing
    // object.
    server.DestroyWindow();
    serverStills.DestroyWindow();
}

} // namespace
