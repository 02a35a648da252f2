/*
 * Drives the controller against a simulated camera and checks both its answers and the traffic
 * they cause. Attach builds the rig, the controller and the connection, then empties the camera's
 * exchange log, so the counts in a test cover only that test's own calls. The tests separate calls
 * answered without the camera from those that reach it.
 */
#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/tests/CameraRig.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using Controller = ZynDocCamController;
using Path = capture::SimulatedCaptureDevices::CommandPath;

// One of the maker's UVC cameras, whose property path answers so a test can tell a command
// that was not sent from one that failed.
class UvcCamera : public testing::Test {
protected:
    void Attach(uint16_t productId)
    {
        rig.UseDeviceEnum("DeviceEnum-names.ini");
        rig.Capture().Add(u"Board Camera UVC", 0x2C3A, productId, camera, Path::PropertyChannel,
            "HD Document Camera Device");
        controller = std::make_unique<Controller>();
        // This holds before AttachDevice, so the camera must be in the rig when the controller is
        // built.
        ASSERT_TRUE(controller->m_isQuorUvc);
        ASSERT_EQ(controller->AttachDevice(0, 1), 1);
        camera->ClearExchanges();
    }

    CameraRig rig;
    std::shared_ptr<usb::SimulatedCamera> camera = std::make_shared<usb::SimulatedCamera>(0x61);
    std::unique_ptr<Controller> controller;
};

TEST_F(UvcCamera, FixedFeatureMaskByKind)
{
    Attach(0x0201);
    // This mask and the one for product 0x0202 differ only in bit 20.
    EXPECT_EQ(controller->GetDocCamModelFeature(1), 0x250841Cu);
    EXPECT_EQ(controller->GetDocCamModel(), 1);
    EXPECT_TRUE(camera->Exchanges().empty());
}

TEST_F(UvcCamera, SecondKindMask)
{
    Attach(0x0202);
    EXPECT_EQ(controller->GetDocCamModelFeature(0), 0x240841Cu);
}

// The results here are a mix of 0 and 1, so only the empty exchange list shows that nothing was
// sent.
TEST_F(UvcCamera, CommandSetMethodsSendNothing)
{
    Attach(0x0201);
    Controller& c = *controller;
    EXPECT_EQ(c.Freeze(1), 0);
    EXPECT_EQ(c.SetTextMode(), 0);
    EXPECT_EQ(c.GetFreezeConfig(), 0);
    EXPECT_EQ(c.SetZoomType(1), 1);
    EXPECT_EQ(c.GetWhiteBalanceMeasureConfig(), 1);
    EXPECT_EQ(c.m_wbMeasure, 0);
    EXPECT_EQ(c.GetZoomOpticalSize(1), 0.0f);
    EXPECT_EQ(c.GetZoomMax(), 0);
    EXPECT_EQ(c.HaveZoomOptical(1), 0);
    EXPECT_EQ(c.SetAdaptMotion(1), 0);
    EXPECT_TRUE(camera->Exchanges().empty());
}

TEST_F(UvcCamera, SensorAndPanInquiriesGoToEveryCamera)
{
    Attach(0x0201);
    EXPECT_EQ(controller->GetSensorResolutionHori(), 2048);
    EXPECT_EQ(controller->GetZoomDigitalMoveVert(), 0);
    EXPECT_EQ(camera->Exchanges().size(), 2u);
}

TEST_F(UvcCamera, ZoomAndPanLiveInTheCache)
{
    Attach(0x0201);
    Controller& c = *controller;
    struct Case {
        int size;
        int in;
        int expected;
    };
    // 300 goes up by 20 to 320, while 990 ends at the upper limit of 1000 and 110 at the lower
    // limit of 100.
    for (const Case& z : {Case{990, 1, 1000}, Case{110, 0, 100}, Case{300, 1, 320}}) {
        c.m_zoomSize = z.size;
        EXPECT_EQ(c.SetZoomSize(z.in), 1);
        EXPECT_EQ(c.GetZoomSize(1), z.expected);
    }
    // A zoom step also drops the pan offset, here from 5 to 0.
    c.m_zoomSize = 100;
    c.m_panH = 5;
    c.SetZoomSize(1);
    EXPECT_EQ(c.m_panH, 0);

    // The five moves net out to one step in m_panH and none in m_panV.
    for (int direction : {1, 2, 3, 3, 0})
        EXPECT_EQ(c.SetZoomMove(direction), 1);
    EXPECT_EQ(c.m_panH, 1);
    EXPECT_EQ(c.m_panV, 0);
    EXPECT_TRUE(camera->Exchanges().empty());
}

TEST_F(UvcCamera, ZoomResetClearsTheCacheAndStillSends)
{
    Attach(0x0201);
    controller->m_zoomSize = 400;
    controller->m_panV = 3;
    // The single send fails and makes the result 0, yet the cached zoom and pan are reset and the
    // attempt is still logged.
    camera->FailNext(1);
    EXPECT_EQ(controller->SetZoomReset(), 0);
    EXPECT_EQ(controller->m_zoomSize, 100);
    EXPECT_EQ(controller->m_panV, 0);
    EXPECT_EQ(camera->Exchanges().size(), 1u);
}

} // namespace
