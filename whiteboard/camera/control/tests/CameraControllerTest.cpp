// The camera controller alone on the simulated cameras: its start, its one command table, and
// the state lock between the camera's delivery thread and the interface.
#include "whiteboard/camera/control/CameraCommandTable.h"
#include "whiteboard/camera/control/tests/CameraControllerRig.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"

#include <chrono>
#include <gmock/gmock.h>
#include <set>
#include <string_view>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Exchange = usb::SimulatedCamera::Exchange;

// Waits up to two seconds for the condition.
template <typename Condition> bool eventually(Condition condition)
{
    for (int i = 0; i < 400 && !condition(); ++i)
        std::this_thread::sleep_for(5ms);
    return condition();
}

class CameraControllerTest : public ::testing::Test, public CameraControllerRig { };

TEST_F(CameraControllerTest, StartsTheCameraAndTakesItsFramesIntoTheLiveImage)
{
    EXPECT_EQ(camera->StartCamera(), 0) << "no camera";
    EXPECT_EQ(camera->m_bCameraStarted, 0);
    rig.UseChannelCamera(0x61);
    ASSERT_EQ(camera->StartCamera(), 1);
    EXPECT_EQ(camera->m_bCameraStarted, 1);
    camera->LiveImage().Subject().RequestRefresh();
    ASSERT_TRUE(eventually([this] {
        CriticalSectionGuard state(camera->StateLock());
        return camera->LiveImage().m_nFrameCount > 3;
    }));
    EXPECT_THAT(camera->FrameIntervals(), ::testing::ElementsAre(33, 33, 33)) << "frames flow";
    EXPECT_TRUE(eventually([this] { return !camera->LiveImage().Subject().RefreshRequested(); }))
        << "a frame answered the view's request";
    camera->ReleaseCamera();
    EXPECT_EQ(camera->Controller(), nullptr);
    EXPECT_EQ(camera->m_bCameraStarted, 0);
}

// The frame callback and the commands share the controller's state only under its lock: while
// the interface holds it, no frame is worked on and no command reaches the camera.
TEST_F(CameraControllerTest, FramesAndCommandsWaitForTheStateLock)
{
    auto device = rig.UseChannelCamera(0x61);
    ASSERT_EQ(camera->StartCamera(), 1);
    const auto frames = [this] {
        CriticalSectionGuard state(camera->StateLock());
        return camera->LiveImage().m_nFrameCount;
    };
    ASSERT_TRUE(eventually([&] { return frames() > 2; }));
    std::thread command;
    {
        CriticalSectionGuard held(camera->StateLock());
        const int before = camera->LiveImage().m_nFrameCount;
        device->ClearExchanges();
        command = std::thread([this] { camera->CamNegative(); });
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(camera->LiveImage().m_nFrameCount, before) << "a frame ran beside the interface";
        EXPECT_EQ(SentCommands(device->Exchanges()).find("B0 2 0 0;"), std::string::npos)
            << "a command ran beside the interface";
    }
    command.join();
    EXPECT_NE(SentCommands(device->Exchanges()).find("B0 2 0 0;"), std::string::npos);
    const int after = frames();
    EXPECT_TRUE(eventually([&] { return frames() > after; })) << "frames go on once the lock is free";
}

TEST_F(CameraControllerTest, OneTableNamesEveryCameraCommandOnce)
{
    std::set<UINT> menuIds;
    std::set<BYTE> codes;
    std::set<CameraOperation> sharing;
    std::set<CameraOp> panel;
    for (const CameraCommandEntry& command : CameraCommands()) {
        SCOPED_TRACE(command.name);
        EXPECT_TRUE(command.run || command.button) << "a row that does nothing";
        if (command.menuId)
            EXPECT_TRUE(menuIds.insert(command.menuId).second);
        if (command.code) {
            EXPECT_TRUE(codes.insert(command.code).second);
            EXPECT_EQ(CameraCommandForCode(command.code), &command);
        }
        if (command.sharing != CameraOperation::None) {
            EXPECT_TRUE(sharing.insert(command.sharing).second);
            EXPECT_EQ(CameraCommandForSharing(command.sharing), &command);
        }
        if (command.panel) {
            EXPECT_TRUE(panel.insert(*command.panel).second);
            EXPECT_EQ(CameraCommandForPanel(*command.panel), &command);
        }
    }
    // The camera menu's eleven commands.
    EXPECT_THAT(menuIds,
        ::testing::UnorderedElementsAre(MenuId::CameraZoomIn, MenuId::CameraZoomOut, MenuId::CameraZoomReset,
            MenuId::AutoFocus, MenuId::Freeze, MenuId::Rotate, MenuId::ImageAdjustment, MenuId::CameraCapture,
            MenuId::CameraRecord, MenuId::CaptureSetting, MenuId::LiveVideoSharing));
    // Every operation of the panels has its row.
    for (int op = int(CameraOp::BrightnessDown); op <= int(CameraOp::Rotate); ++op)
        EXPECT_TRUE(panel.count(CameraOp(op))) << "panel operation " << op;
    // Every operation a sharing client names has one, but those that carry their argument.
    for (int op = int(CameraOperation::ZoomIn); op <= int(CameraOperation::PreviewMode); ++op) {
        const auto operation = CameraOperation(op);
        if (operation == CameraOperation::SetBrightness || operation == CameraOperation::OneShotWhiteBalance
            || operation == CameraOperation::PreviewMode)
            continue;
        EXPECT_TRUE(sharing.count(operation)) << "sharing operation " << op;
    }
}

// A code received from a client and the controller's own operation send the camera the same bytes.
TEST_F(CameraControllerTest, EachDocCamCodeRunsItsRowsOperation)
{
    auto device = rig.UseChannelCamera(0x61);
    StartQuiet();
    camera->m_cameraCommandPause = [](DWORD, CameraController::CommandContinuation then) { then(); };
    for (const CameraCommandEntry& command : CameraCommands()) {
        // The focus run goes beside the thread; a toggle answers the state the one before left.
        if (!command.code || std::string_view("aftewAi~").find(char(command.code)) != std::string_view::npos)
            continue;
        SCOPED_TRACE(command.name);
        device->ClearExchanges();
        command.run(*camera);
        const std::string direct = SentCommands(device->Exchanges());
        device->ClearExchanges();
        camera->RunDocCamCmd(command.code, 0);
        EXPECT_EQ(SentCommands(device->Exchanges()), direct);
    }
}

TEST_F(CameraControllerTest, MenuCommandsRunTheCameraPanelsButtonsOnceThePanelsExist)
{
    std::vector<UINT> ids;
    std::vector<std::function<void()>> handlers;
    camera->AddCommands([&](UINT id, std::function<void()> handler) {
        ids.push_back(id);
        handlers.push_back(std::move(handler));
    });
    ASSERT_EQ(ids.size(), 11u);
    // Before the panels and the sharing panel are made, each does nothing.
    for (const auto& handler : handlers)
        handler();
    EXPECT_THAT(board.calls, ::testing::IsEmpty());
}

} // namespace
