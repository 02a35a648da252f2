/*
 * Exercises how the controller finds cameras, fills the shared device table and hands its rows to
 * controller objects. Each test prepares the simulated hardware and the name list first and only
 * then constructs a controller, because the table is filled once a controller exists. The table,
 * the path rows, the row owners and the current controller are static state shared by all
 * controllers, so the order in which controllers are attached and destroyed decides the results.
 * The last controller to go empties that state, which lets the next test start from nothing.
 */
#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/tests/CameraRig.h"
#include "platform/testing/FakeSysfs.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using Path = capture::SimulatedCaptureDevices::CommandPath;
using Controller = ZynDocCamController;

// Turns a null path into an empty string, since building a u16string from a null pointer is
// undefined. Null and empty therefore compare equal here, so tests that care about the difference
// compare the raw pointer with nullptr.
std::u16string text(const char16_t* p)
{
    return p ? std::u16string(p) : std::u16string();
}

// A working channel camera ends the search early: the capture device added below matches the name
// list and would have given rows of its own, yet the table holds one row with neither filter nor
// path.
TEST(Discovery, ChannelCameraIsTheOnlyCamera)
{
    CameraRig rig;
    rig.AddChannelCamera(0x68);
    rig.Capture().Add(u"USB Document Camera", 0x2C3A, 0x0101, std::make_shared<usb::SimulatedCamera>(),
        Path::PropertyChannel, "HD Document Camera Device");
    rig.UseDeviceEnum("DeviceEnum-names.ini");

    Controller controller;
    ASSERT_EQ(Controller::GetDevices(), 1);
    EXPECT_EQ(Controller::GetDevice(0)->filter, nullptr);
    EXPECT_EQ(Controller::GetDevice(0)->path, nullptr);
    EXPECT_EQ(Controller::GetInternalObject(), nullptr); // no capture device was enumerated
    EXPECT_EQ(controller.AttachDevice(0, 1), 1);
    EXPECT_EQ(Controller::GetCurrentController(), &controller);
    EXPECT_EQ(controller.m_model, 0x68);
    EXPECT_EQ(controller.IsCurrentDevice(), 1);
}

// The false argument makes the channel fail to initialise. Discovery must then fall through to the
// capture devices, which the non-null internal object shows, even though none of them yields a
// row.
TEST(Discovery, ChannelThatCannotBeInitialisedIsDropped)
{
    CameraRig rig;
    rig.AddChannelCamera(0x68, false);
    Controller controller;
    EXPECT_EQ(Controller::GetDevices(), 0);
    EXPECT_NE(Controller::GetInternalObject(), nullptr); // capture devices were looked at instead
}

// A property-channel camera named in both sections, a maker UVC camera named in none, and a
// webcam after it that the maker's lists do not know.
TEST(Discovery, SysfsCamerasAreMatchedByTheirNamesAndIds)
{
    FakeSysfs sysfs;
    sysfs.AddUsbNode(0, "USB Document Camera", "1-1", 0x2C3A, 0x0101, "HD Document Camera Device");
    sysfs.AddUsbNode(2, "Board Camera UVC", "1-2", 0x2C3A, 0x0202, "Board Camera UVC");
    sysfs.AddUsbNode(4, "Webcam", "1-3", 0x1234, 0x5678, "Webcam");
    CameraRig rig;
    rig.UseSysfs(sysfs.Root());
    rig.UseDeviceEnum("DeviceEnum-names.ini");

    Controller controller;
    ASSERT_EQ(Controller::m_cypressInterfaces, 1);
    EXPECT_EQ(text(Controller::m_cypressInterface[0]), u"/dev/video0");
    ASSERT_EQ(Controller::GetDevices(), 3);
    const DOCCAM_INSTANCE* plain = Controller::GetDevice(0);
    const DOCCAM_INSTANCE* withPath = Controller::GetDevice(1);
    const DOCCAM_INSTANCE* uvc = Controller::GetDevice(2);
    // The first camera takes two rows with the same device index, one for each section that names
    // it; only the second row carries the path.
    EXPECT_EQ(plain->deviceIndex, 0);
    EXPECT_EQ(plain->path, nullptr);
    EXPECT_EQ(withPath->deviceIndex, 0);
    EXPECT_EQ(text(withPath->path), u"/dev/video0");
    // The index is the camera's position in the enumeration, not its node number: /dev/video2 is
    // the second camera found, so it gets 1. Its path is a non-null pointer to an unused row, so a
    // null check alone does not tell that a path is absent.
    EXPECT_EQ(uvc->deviceIndex, 1);
    EXPECT_EQ(uvc->path, Controller::m_cypressInterface[1]); // the next path row, empty
    EXPECT_EQ(uvc->filter->node, "/dev/video2");
    EXPECT_TRUE(controller.m_isQuorUvc);
}

TEST(Discovery, NoCameraGivesAnEmptyTable)
{
    FakeSysfs sysfs;
    CameraRig rig;
    rig.UseSysfs(sysfs.Root());
    Controller controller;
    EXPECT_EQ(Controller::GetDevices(), 0);
    EXPECT_EQ(controller.AttachDevice(0, 1), 0);
    EXPECT_EQ(Controller::GetCurrentController(), nullptr);
}

// Without the name list the property-channel camera gets no row, while the UVC camera is still
// taken by its own rule. Its index stays 1 because skipped devices are counted too.
TEST(Discovery, WithoutDeviceEnumOnlyMakerUvcCamerasAreTaken)
{
    CameraRig rig;
    auto camera = std::make_shared<usb::SimulatedCamera>();
    rig.Capture().Add(u"USB Document Camera", 0x2C3A, 0x0101, camera, Path::PropertyChannel);
    rig.Capture().Add(u"Board Camera UVC", 0x2C3A, 0x0201, camera, Path::None);
    Controller controller;
    ASSERT_EQ(Controller::GetDevices(), 1);
    EXPECT_EQ(Controller::GetDevice(0)->deviceIndex, 1);
}

TEST(Discovery, TablesRefuseRowsBeyondTheirSize)
{
    CameraRig rig;
    rig.UseDeviceEnum("DeviceEnum-names.ini");
    auto camera = std::make_shared<usb::SimulatedCamera>();
    for (int i = 0; i < 130; ++i) {
        rig.Capture().Add(u"USB Document Camera", 0x2C3A, 0x0101, camera, Path::PropertyChannel,
            "HD Document Camera Device");
    }
    Controller controller; // two rows a camera: 260 asked for
    ASSERT_EQ(Controller::GetDevices(), Controller::kMaxDevices);
    // With two rows a camera, row 127 belongs to camera 127 / 2 = 63.
    EXPECT_EQ(Controller::GetDevice(127)->deviceIndex, 63);
    ASSERT_EQ(Controller::m_cypressInterfaces, Controller::kMaxDevices);
    // Paths are stored one a camera, so path 127 comes from camera 127. The path table thus goes
    // on filling after the device table has run out of room, and each needs its own limit check.
    EXPECT_EQ(text(Controller::m_cypressInterface[127]), u"sim:video127");
}

// Two property-channel cameras, each named in both sections: rows 0 and 1 are the first
// camera, rows 2 and 3 the second.
class AttachRules : public testing::Test {
protected:
    void SetUp() override
    {
        rig.UseDeviceEnum("DeviceEnum-names.ini");
        for (int i = 0; i < 2; ++i) {
            rig.Capture().Add(u"USB Document Camera", 0x2C3A, 0x0101,
                std::make_shared<usb::SimulatedCamera>(0x61), Path::PropertyChannel,
                "HD Document Camera Device");
        }
    }

    CameraRig rig;
};

// A row has one owner. The second attach returns 0 and must leave both the owner and the current
// controller as they were, although it also asked to become current.
TEST_F(AttachRules, RowsGoFirstComeFirstServed)
{
    Controller first;
    Controller second;
    ASSERT_EQ(Controller::GetDevices(), 4);
    EXPECT_EQ(Controller::GetInstances(), 2);
    EXPECT_EQ(first.AttachDevice(1, 1), 1);
    EXPECT_EQ(second.AttachDevice(1, 1), 0);
    EXPECT_EQ(Controller::GetDevice(1)->owner, &first);
    EXPECT_EQ(Controller::GetCurrentController(), &first);
    EXPECT_EQ(first.m_model, 0x61); // identity asked over the property channel
}

// Both calls return 0 but differ in effect. An index equal to the row count is one past the end
// and keeps the old binding, while -1 releases the row, after which the controller can no longer
// be made current.
TEST_F(AttachRules, NegativeIndexUnbindsAndIndexPastTheTableChangesNothing)
{
    Controller controller;
    ASSERT_EQ(controller.AttachDevice(2, 0), 1);
    EXPECT_EQ(controller.AttachDevice(Controller::GetDevices(), 0), 0);
    EXPECT_EQ(Controller::GetDevice(2)->owner, &controller);
    EXPECT_EQ(controller.AttachDevice(-1, 0), 0);
    EXPECT_EQ(Controller::GetDevice(2)->owner, nullptr);
    EXPECT_EQ(controller.MakeCurrent(), 0); // unbound
}

// The second argument of AttachDevice decides whether the controller becomes current at once;
// passing 0 binds row 2 and leaves the first controller current until MakeCurrent is called.
TEST_F(AttachRules, MakeCurrentMovesTheCurrentDevice)
{
    Controller first;
    Controller second;
    ASSERT_EQ(first.AttachDevice(0, 1), 1);
    ASSERT_EQ(second.AttachDevice(2, 0), 1);
    EXPECT_EQ(first.IsCurrentDevice(), 1);
    EXPECT_EQ(second.IsCurrentDevice(), 0);
    EXPECT_EQ(second.MakeCurrent(), 1);
    EXPECT_EQ(Controller::GetCurrentController(), &second);
    EXPECT_EQ(first.IsCurrentDevice(), 0);
}

// The second controller is alive throughout so that deleting the first does not empty the table;
// row 0 must survive, lose its owner and be free to attach again.
TEST_F(AttachRules, DeletedControllerIsNeverCurrent)
{
    auto first = std::make_unique<Controller>();
    Controller second;
    ASSERT_EQ(first->AttachDevice(0, 1), 1);
    first.reset();
    EXPECT_EQ(Controller::GetCurrentController(), nullptr);
    EXPECT_EQ(Controller::GetDevice(0)->owner, nullptr);
    EXPECT_EQ(second.AttachDevice(0, 1), 1);
}

TEST_F(AttachRules, LastControllerEmptiesTheTableAndTheNextDiscoversAgain)
{
    {
        Controller only;
        ASSERT_EQ(Controller::GetDevices(), 4);
    }
    EXPECT_EQ(Controller::GetDevices(), 0);
    EXPECT_EQ(Controller::GetInstances(), 0);
    EXPECT_EQ(Controller::GetInternalObject(), nullptr);
    Controller next;
    EXPECT_EQ(Controller::GetDevices(), 4);
}

} // namespace
