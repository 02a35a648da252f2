/*
 * Checks how HID collections are listed, chosen, closed and released, and what commands do when a
 * collection is gone. Each test opens a simulated receiver through the fixture, which holds the
 * device array and its count, and then works on the same QuorPlus_HID object. The choice of input
 * and output collection made while opening is the state that the later commands depend on. Several
 * tests therefore change or remove that choice and use a status query to see whether commands
 * still get through.
 */
#include "pen/tests/ReceiverFixture.h"

namespace {

// A vendor collection with the receiver's reply usage, on an interface of its own.
const std::vector<BYTE> kDecoyDescriptor
    = {0x06, 0x04, 0xFF, 0x09, 0x60, 0xA1, 0x01, 0x85, 0x09, 0x75, 0x08, 0x95, 0x03, 0x81, 0x02, 0xC0};

TEST(DeviceLayer, OpenSequenceChoosesTheCommandCollectionsOfTheReceiver)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    // The receiver lists five collections in a fixed order, which is why tests can address them as
    // devices + 2 for replies, + 3 for commands and + 4 for the mouse.
    ASSERT_EQ(f.count, 5u);
    HID_DEVICE* input = nullptr;
    HID_DEVICE* output = nullptr;
    ASSERT_TRUE(f.hid->GetDeviceHandel(0x60, 0xFF04, &input));
    ASSERT_TRUE(f.hid->GetDeviceHandel(0x70, 0xFF05, &output));
    EXPECT_EQ(input->DevicePath, hid::SimulatedReceiver::kCommandPath);
    EXPECT_EQ(output->DevicePath, hid::SimulatedReceiver::kCommandPath);
    EXPECT_EQ(input->Caps.InputReportByteLength, 8);
    EXPECT_EQ(output->Caps.OutputReportByteLength, 8);
    EXPECT_EQ(input->Attributes.VendorID, hid::SimulatedReceiver::kVendorId);
    EXPECT_FALSE(input->OpenedForRead || input->OpenedForWrite);
    EXPECT_EQ(f.hid->GetDeviceIndex(0x50, 0xFF03), 0);
    EXPECT_EQ(f.hid->GetDeviceIndex(0x80, 0xFF04), 1);
    EXPECT_EQ(f.hid->GetDeviceIndex(0x60, 0xFF04), 2);
    EXPECT_EQ(f.hid->GetDeviceIndex(0x70, 0xFF05), 3);
    EXPECT_EQ(f.hid->GetDeviceIndex(0x02, 0x0001), 4);

    // The open sequence asked for the model, so the echo goes straight out as report 4.
    BYTE data[6] = {1, 2, 3, 4, 5, 6};
    BYTE out[6] = {};
    EXPECT_EQ(f.hid->HIDEcho(data, out), 1);
    ASSERT_EQ(f.Sent().size(), 1u);
    EXPECT_EQ(f.Sent()[0], (hid::ReceiverReport{4, 1, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(std::vector<BYTE>(out, out + 6), std::vector<BYTE>(data, data + 6));
}

TEST(DeviceLayer, FirstCollectionInEnumerationOrderWins)
{
    ReceiverFixture f;
    // Must be added before Open, which takes the list as it is at that moment. Listed first, the
    // decoy gets index 0 and hides the real reply collection with the same usage.
    f.receiver.AddForeignInterface(
        "sim:decoy", kDecoyDescriptor, hid::SimulatedReceiver::ListedAt::BeforeReceiver);
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.hid->GetDeviceIndex(0x60, 0xFF04), 0);
    HID_DEVICE* input = nullptr;
    f.hid->GetDeviceHandel(0x60, 0xFF04, &input);
    EXPECT_EQ(input->DevicePath, "sim:decoy");
    // Replies are then read from the decoy, which never answers report 3.
    BYTE a = 0, b = 0;
    EXPECT_EQ(f.hid->HIDQueryStatus(&a, &b), 0);
}

TEST(DeviceLayer, NoReceiverGivesAnEmptyArray)
{
    ReceiverFixture f;
    f.receiver.Unplug();
    EXPECT_FALSE(f.Open());
    // Even a failed open hands back an array, with a count of 0, so a non-null pointer does not
    // mean that a receiver is there.
    EXPECT_NE(f.devices, nullptr);
    EXPECT_EQ(f.count, 0u);
    HID_DEVICE* device = nullptr;
    EXPECT_EQ(f.hid->GetDeviceHandel(0x60, 0xFF04, &device), 0);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(f.hid->GetDeviceIndex(0x60, 0xFF04), -1);
    // Commands before both collections are chosen fail without touching anything.
    EXPECT_EQ(f.hid->HIDStartVoting(), 0);
    EXPECT_TRUE(f.receiver.Commands().empty());
}

TEST(DeviceLayer, ChoosingTheInputCollectionForgetsTheProductVersion)
{
    ReceiverFixture f(hid::ReceiverModel::Second);
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.hid->HIDGetProductVersion(), 2);
    EXPECT_TRUE(f.receiver.Commands().empty());

    // No collection has this usage, yet the call still drops the stored version. The earlier input
    // choice stays in use, since the query that follows is answered with 2.
    f.hid->SetInputDeviceIndex(0x99, 0xFF99);
    EXPECT_EQ(f.hid->HIDGetProductVersion(), 2);
    ASSERT_EQ(f.Sent().size(), 1u);
    EXPECT_EQ(f.Sent()[0][1], 0x30);

    // Choosing the output collection keeps it.
    f.receiver.ClearLog();
    f.hid->SetOutputDeviceIndex(0x70, 0xFF05);
    EXPECT_EQ(f.hid->HIDGetProductVersion(), 2);
    EXPECT_TRUE(f.receiver.Commands().empty());
}

// A pointer is accepted only if it points into the array recorded at opening; otherwise the
// earlier choice stands.
TEST(DeviceLayer, EntriesGivenByPointerMustBeInTheRecordedArray)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    HID_DEVICE stray;
    f.hid->SetOutputDeviceIndex(0, 0, &stray);
    f.hid->SetInputDeviceIndex(0, 0, &stray);
    f.hid->SetOutputDeviceIndex(0, 0, f.devices + 4);
    // The stray entry changed nothing; the mouse collection is no command collection.
    BYTE a = 0, b = 0;
    EXPECT_EQ(f.hid->HIDQueryStatus(&a, &b), 0);
    EXPECT_TRUE(f.receiver.Commands().empty());
    // Only the output choice is repaired here. That the query then works shows the input choice
    // survived the stray entry.
    f.hid->SetOutputDeviceIndex(f.devices + 3);
    EXPECT_EQ(f.hid->HIDQueryStatus(&a, &b), 1);
}

TEST(DeviceLayer, RemovalNoticeReachesTheWindowAndLaterCommandsFail)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    f.receiver.Unplug();
    // One notice per registered interface path, both collections sharing one.
    EXPECT_EQ(f.window.removed, std::vector<std::string>{hid::SimulatedReceiver::kCommandPath});
    BYTE a = 0, b = 0;
    EXPECT_EQ(f.hid->HIDQueryStatus(&a, &b), 0);
    // The same report gives Nothing while the receiver is unplugged and ClickedButton once it is
    // back and opened again.
    EXPECT_EQ(f.Parse({5, 0x14, 0, 0x04, 0, 0, 0, 0}), ReceiverEventKind::Nothing);

    f.receiver.Plug();
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.hid->HIDQueryStatus(&a, &b), 1);
    EXPECT_EQ(f.Parse({5, 0x14, 0, 0x04, 0, 0, 0, 0}), ReceiverEventKind::ClickedButton);
}

TEST(DeviceLayer, ClosedDevicesFailAndReleasedArraysAreForgotten)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    // Closing clears each entry's path and handle but keeps the array, so the entries can still be
    // inspected until the release.
    f.hid->CloseHidDevicesEX(f.devices, f.count);
    EXPECT_TRUE(f.devices[2].DevicePath.empty());
    EXPECT_EQ(f.devices[2].HidDevice, nullptr);
    hid::HIDP_DATA items[7] = {};
    BYTE buffer[8] = {};
    // The low-level calls report failure as 0 on a closed entry, just as the commands do.
    EXPECT_EQ(f.hid->SendOutputData(&f.devices[3], items), 0);
    EXPECT_EQ(f.hid->GetInputData(&f.devices[2], buffer, 3), 0);
    BYTE a = 0, b = 0;
    EXPECT_EQ(f.hid->HIDQueryStatus(&a, &b), 0);
    EXPECT_TRUE(f.receiver.Commands().empty());

    // After the release the object no longer points into the array; a second release and a
    // release of a foreign pointer are ignored.
    f.hid->ReleaseHIDDevicesHolder(f.devices);
    f.hid->ReleaseHIDDevicesHolder(f.devices);
    HID_DEVICE foreign[1];
    f.hid->ReleaseHIDDevicesHolder(foreign);
    // The array is gone, so the fixture must not keep its address.
    f.devices = nullptr;
    EXPECT_EQ(f.hid->GetDeviceIndex(0x60, 0xFF04), -1);
    EXPECT_EQ(f.hid->HIDQueryStatus(&a, &b), 0);
}

// Sizes 64 and 0 leave the earlier size in force: the echo still goes out as a full 8-byte report
// and succeeds.
TEST(DeviceLayer, BufferSizeOutsideOneToEightIsIgnored)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    f.hid->SetBufferSize(64);
    f.hid->SetBufferSize(0);
    BYTE data[6] = {9, 8, 7, 6, 5, 4};
    BYTE out[6] = {};
    EXPECT_EQ(f.hid->HIDEcho(data, out), 1);
    EXPECT_EQ(f.Sent().back(), (hid::ReceiverReport{4, 1, 9, 8, 7, 6, 5, 4}));
}

} // namespace
