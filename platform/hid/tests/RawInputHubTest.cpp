/*
 * Drives a simulated receiver and checks what reaches windows registered with its raw-input hub.
 * Reports come from direct Emit calls, from Play scripts or from commands written to the command
 * interface. The hub gives a window only a handle, which Window stores and Packet later exchanges
 * for the bytes. The receiver tests also cover held scripts, scripts and logs named by the
 * environment, and events that wait for delivery. Environment variables are process-wide, so each
 * test that sets one also unsets it.
 */
#include "platform/hid/RawInputHub.h"

#include "platform/hid/HidInterface.h"
#include "platform/hid/RawInputWindow.h"
#include "platform/hid/SimulatedReceiver.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Keeps handles and removed paths in order of arrival, so tests can count deliveries and pick a
// packet by its position.
class Window : public hid::RawInputWindow {
public:
    void OnRawInput(hid::HRAWINPUT input) override { inputs.push_back(input); }
    void OnDeviceRemoved(const std::string& path) override { removed.push_back(path); }
    std::vector<hid::HRAWINPUT> inputs;
    std::vector<std::string> removed;
};

// Asks for the size with a null buffer first, which returns 0 on success, then copies. An empty
// result means that the hub no longer knows the handle or refused the copy.
std::vector<BYTE> Packet(hid::RawInputHub& hub, hid::HRAWINPUT input)
{
    UINT size = 0;
    if (hub.GetRawInputData(input, nullptr, &size) != 0)
        return {};
    std::vector<BYTE> packet(size);
    if (hub.GetRawInputData(input, packet.data(), &size) != size)
        return {};
    return packet;
}

TEST(RawInputHub, RoutesReportsToTheCollectionThatOwnsTheirId)
{
    hid::SimulatedReceiver receiver;
    hid::RawInputHub& hub = receiver.RawInput();
    Window motion, events;
    hid::RAWINPUTDEVICE devices[2]
        = {{0xFF03, 0x50, hid::RIDEV_INPUTSINK, &motion}, {0xFF04, 0x80, 0, &events}};
    ASSERT_TRUE(hub.RegisterRawInputDevices(devices, 2));
    receiver.EmitPenMotion(0, 1, 2, 0);
    receiver.EmitEvent(0x14, 0, 4);
    // Report 3 belongs to the command interface, not to either collection registered here, so
    // neither window may get it.
    receiver.Emit({3, 1, 2});
    EXPECT_EQ(motion.inputs.size(), 1u);
    EXPECT_EQ(events.inputs.size(), 1u);

    // Dropping one registration stops only its reports.
    hid::RAWINPUTDEVICE drop{0xFF03, 0x50, hid::RIDEV_REMOVE, nullptr};
    // Removal names the collection by page and usage and needs no target window. The events window
    // keeps its own registration and so counts one more below.
    ASSERT_TRUE(hub.RegisterRawInputDevices(&drop, 1));
    receiver.EmitPenMotion(0, 1, 2, 0);
    receiver.EmitEvent(0x14, 0, 4);
    EXPECT_EQ(motion.inputs.size(), 1u);
    EXPECT_EQ(events.inputs.size(), 2u);

    // Drops what the window had registered, so the next event must leave its count at 2.
    hub.UnregisterWindow(&events);
    receiver.EmitEvent(0x14, 0, 4);
    EXPECT_EQ(events.inputs.size(), 2u);
}

TEST(RawInputHub, PacketHasHeaderHidBlockAndReport)
{
    hid::SimulatedReceiver receiver;
    hid::RawInputHub& hub = receiver.RawInput();
    Window window;
    hid::RAWINPUTDEVICE device{0xFF04, 0x80, 0, &window};
    ASSERT_TRUE(hub.RegisterRawInputDevices(&device, 1));
    // Four bytes go in; the hub must deliver the full 8-byte report, filled up with zeros.
    receiver.Emit({5, 0x35, 2, 3});
    ASSERT_EQ(window.inputs.size(), 1u);
    std::vector<BYTE> packet = Packet(hub, window.inputs[0]);
    // Little-endian 32-bit values: the 16-byte header starts with type 2 and the total size 32,
    // then the HID block gives the report size 8 and the count 1. The report follows at offset 24,
    // and 24 + 8 = 32.
    std::vector<BYTE> expected = {
        2, 0, 0, 0, 32, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 5, 0x35, 2, 3, 0, 0, 0, 0};
    EXPECT_EQ(packet, expected);

    // One byte less than the packet needs. The buffer itself has room for 64, so the refusal must
    // come from the stated size.
    UINT small = 31;
    std::vector<BYTE> buffer(64);
    EXPECT_EQ(hub.GetRawInputData(window.inputs[0], buffer.data(), &small), UINT(-1));
    EXPECT_EQ(hub.GetRawInputData(window.inputs[0], buffer.data(), nullptr), UINT(-1));
}

TEST(RawInputHub, UnnumberedReportsGetAZeroReportId)
{
    // This descriptor has no report id item, so its reports are three bytes: buttons, dx, dy.
    const std::vector<BYTE> bootMouse = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x05, 0x09, 0x19, 0x01, 0x29,
        0x03, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x05, 0x81, 0x03, 0x05, 0x01, 0x09, 0x30,
        0x09, 0x31, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0};
    hid::SimulatedReceiver receiver;
    receiver.AddForeignInterface("sim:mouse", bootMouse, hid::SimulatedReceiver::ListedAt::AfterReceiver);
    Window window;
    hid::RAWINPUTDEVICE mouse{0x0001, 0x02, 0, &window};
    ASSERT_TRUE(receiver.RawInput().RegisterRawInputDevices(&mouse, 1));
    receiver.Emit({1, 5, 0xFF}, "sim:mouse");
    // The receiver's own mouse collection numbers its reports and is left as it is.
    receiver.EmitMouse(5, -1, 1);
    ASSERT_EQ(window.inputs.size(), 2u);
    std::vector<BYTE> foreign = Packet(receiver.RawInput(), window.inputs[0]);
    std::vector<BYTE> own = Packet(receiver.RawInput(), window.inputs[1]);
    // From offset 24 on is the report. The foreign one gains a leading 0 and grows from 3 to 4
    // bytes; in the receiver's own, the first 1 is the report id and the second the button.
    EXPECT_EQ(std::vector<BYTE>(foreign.begin() + 24, foreign.end()), (std::vector<BYTE>{0, 1, 5, 0xFF}));
    EXPECT_EQ(std::vector<BYTE>(own.begin() + 24, own.end()), (std::vector<BYTE>{1, 1, 5, 0xFF}));
}

TEST(RawInputHub, OldHandlesGoStale)
{
    hid::SimulatedReceiver receiver;
    hid::RawInputHub& hub = receiver.RawInput();
    Window window;
    hid::RAWINPUTDEVICE device{0xFF04, 0x80, 0, &window};
    ASSERT_TRUE(hub.RegisterRawInputDevices(&device, 1));
    // The "<=" sends one packet more than the hub keeps, which pushes out exactly the first.
    for (size_t i = 0; i <= hid::RawInputHub::kKeptPackets; ++i)
        receiver.EmitEvent(0x14, 0, BYTE(i));
    EXPECT_TRUE(Packet(hub, window.inputs.front()).empty());
    // Byte 3 of an event follows the report id, sub-code and pen, and here carries the loop
    // counter. Handle 1 is thus the oldest one still readable. The counter is cut to a byte, so
    // the check of the last packet needs kKeptPackets to stay below 256.
    EXPECT_EQ(Packet(hub, window.inputs[1])[hid::RAWINPUT_REPORT_OFFSET + 3], 1);
    EXPECT_EQ(
        Packet(hub, window.inputs.back())[hid::RAWINPUT_REPORT_OFFSET + 3], hid::RawInputHub::kKeptPackets);
}

TEST(RawInputHub, NamesTheInterfaceAPacketCameFrom)
{
    // A plugged receiver is recognised by the first input of its mouse collection.
    hid::SimulatedReceiver receiver;
    hid::RawInputHub& hub = receiver.RawInput();
    Window window;
    hid::RAWINPUTDEVICE mouse{0x0001, 0x02, hid::RIDEV_INPUTSINK, &window};
    ASSERT_TRUE(hub.RegisterRawInputDevices(&mouse, 1));
    ASSERT_TRUE(receiver.Play("mouse 3 -2 1"));
    ASSERT_EQ(window.inputs.size(), 1u);
    hid::HidInterfaceInfo device;
    ASSERT_TRUE(hub.GetRawInputDeviceInfo(window.inputs[0], &device));
    EXPECT_EQ(device.path, hid::SimulatedReceiver::kMousePath);
    EXPECT_EQ(device.attributes.VendorID, hid::SimulatedReceiver::kVendorId);
    std::vector<BYTE> packet = Packet(hub, window.inputs[0]);
    // The script names dx, dy and buttons, but the report puts the buttons first: id 1, buttons 1,
    // dx 3, and dy -2 as 0xFE.
    EXPECT_EQ(std::vector<BYTE>(packet.begin() + 24, packet.end()), (std::vector<BYTE>{1, 1, 3, 0xFE}));
    // Only one packet was sent, so the next handle value belongs to none and must be refused.
    EXPECT_FALSE(hub.GetRawInputDeviceInfo(window.inputs[0] + 1, &device));
}

TEST(RawInputHub, BadRegistrationsAreRefused)
{
    hid::SimulatedReceiver receiver;
    hid::RawInputHub& hub = receiver.RawInput();
    // A registration without RIDEV_REMOVE needs a target window.
    hid::RAWINPUTDEVICE noTarget{0xFF04, 0x80, 0, nullptr};
    EXPECT_FALSE(hub.RegisterRawInputDevices(&noTarget, 1));
    EXPECT_FALSE(hub.RegisterRawInputDevices(nullptr, 1));
    Window window;
    // Removal can be watched only for a path the receiver lists, and only on behalf of a window.
    EXPECT_FALSE(hub.RegisterDeviceNotification(&window, "sim:nothing"));
    EXPECT_FALSE(hub.RegisterDeviceNotification(nullptr, hid::SimulatedReceiver::kCommandPath));
    EXPECT_TRUE(hub.RegisterDeviceNotification(&window, hid::SimulatedReceiver::kCommandPath));
    // The watch was accepted just above, so the empty list after Unplug shows that unregistering
    // the window ends its removal notices too.
    hub.UnregisterWindow(&window);
    receiver.Unplug();
    EXPECT_TRUE(window.removed.empty());
}

TEST(SimulatedReceiver, ScriptPlaysReportsAndStopsAtABadLine)
{
    hid::SimulatedReceiver receiver;
    Window window;
    hid::RAWINPUTDEVICE devices[2] = {{0xFF03, 0x50, 0, &window}, {0xFF04, 0x80, 0, &window}};
    ASSERT_TRUE(receiver.RawInput().RegisterRawInputDevices(devices, 2));
    std::string error;
    // Three of these lines send a report. The comment and the blank line do nothing, and "wait"
    // only moves the fake clock, hence exactly 250 below.
    EXPECT_TRUE(receiver.Play(
        "# two pens\nmotion 0 5 -3 1\nevent 0x11 4 0x05 0x02\n\nwait 250\nreport 5 0x17 2 1", &error));
    ASSERT_EQ(window.inputs.size(), 3u);
    EXPECT_EQ(receiver.Clock().Now(), 250u);
    std::vector<BYTE> motion = Packet(receiver.RawInput(), window.inputs[0]);
    // The motion's dy of -3 travels as the signed byte 0xFD, and the report is filled with zeros
    // to 8 bytes.
    EXPECT_EQ(
        std::vector<BYTE>(motion.begin() + 24, motion.end()), (std::vector<BYTE>{2, 1, 5, 0xFD, 0, 0, 0, 0}));

    for (const char* bad :
        {"motion 0 200 0", "event 0x100 1", "jump 3", "report", "motion 1 x 2", "wait -1"}) {
        EXPECT_FALSE(receiver.Play(std::string("event 0x14 0 1\n") + bad, &error)) << bad;
        // rfind with start position 0 can match only at the beginning, so this is a starts-with
        // test.
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    }
}

// The lines after "hold" wait for the program's command that starts with its bytes.
TEST(SimulatedReceiver, HeldLinesPlayAtTheCommandTheyWaitFor)
{
    hid::SimulatedReceiver receiver;
    Window window;
    hid::RAWINPUTDEVICE devices[2] = {{0xFF03, 0x50, 0, &window}, {0xFF04, 0x80, 0, &window}};
    ASSERT_TRUE(receiver.RawInput().RegisterRawInputDevices(devices, 2));
    // The event before "hold" plays at once; the two after it are kept back.
    ASSERT_TRUE(receiver.Play("event 0x14 0 1\nhold 4 0x10 0 1 1\nevent 0x14 0 2\nevent 0x14 0 4"));
    EXPECT_EQ(window.inputs.size(), 1u);
    auto commands = receiver.Open(hid::SimulatedReceiver::kCommandPath);
    ASSERT_TRUE(commands);
    // Agrees with the held bytes up to the fifth, which is 2 instead of 1, so it must not release
    // the lines.
    const BYTE other[8] = {4, 0x10, 0, 1, 2};
    ASSERT_TRUE(commands->WriteOutputReport(other, sizeof other));
    EXPECT_EQ(window.inputs.size(), 1u) << "not the command held for";
    // Starts with the five bytes waited for. The two 12s after them are not part of the
    // comparison. The two held events bring the count from 1 to 3.
    const BYTE speed[8] = {4, 0x10, 0, 1, 1, 12, 12};
    ASSERT_TRUE(commands->WriteOutputReport(speed, sizeof speed));
    EXPECT_EQ(window.inputs.size(), 3u);
    ASSERT_TRUE(commands->WriteOutputReport(speed, sizeof speed));
    EXPECT_EQ(window.inputs.size(), 3u) << "played once";
    std::string error;
    // 0x100 does not fit a byte, so the hold line itself is bad, and the error repeats it after
    // its line number.
    EXPECT_FALSE(receiver.Play("hold 4 0x100", &error));
    EXPECT_EQ(error, "line 1: hold 4 0x100");
}

// A program's own receiver plays the script its environment names once the program has opened
// it: registered for the pen reports and sent its first command. Not before, and only once.
TEST(SimulatedReceiver, PlaysTheEnvironmentsScriptOnceOpened)
{
    char path[] = "/tmp/receiver-script-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(path) << "motion 0 5 -3 1\nevent 0x11 4 0x05 0x02\n";
    // Both the variable and the file are gone before the script plays, so the constructor has to
    // read the name and the contents while they exist.
    setenv(hid::SimulatedReceiver::kScriptVariable, path, 1);
    hid::SimulatedReceiver receiver;
    unsetenv(hid::SimulatedReceiver::kScriptVariable);
    std::remove(path);

    auto commands = receiver.Open(hid::SimulatedReceiver::kCommandPath);
    ASSERT_TRUE(commands);
    const BYTE command[8] = {4, 0x0B};
    // Sent before any window reads the pen reports, so this command must not use up the script.
    ASSERT_TRUE(commands->WriteOutputReport(command, sizeof command));
    Window window;
    hid::RAWINPUTDEVICE devices[2] = {{0xFF03, 0x50, 0, &window}, {0xFF04, 0x80, 0, &window}};
    ASSERT_TRUE(receiver.RawInput().RegisterRawInputDevices(devices, 2));
    EXPECT_TRUE(window.inputs.empty()) << "nothing is played while the program opens the receiver";
    // The first command after the registration plays the script, one report for each of its two
    // lines. The third write must add nothing.
    ASSERT_TRUE(commands->WriteOutputReport(command, sizeof command));
    EXPECT_EQ(window.inputs.size(), 2u);
    ASSERT_TRUE(commands->WriteOutputReport(command, sizeof command));
    EXPECT_EQ(window.inputs.size(), 2u);

    // Made after the variable was unset: the same registration and command play nothing.
    hid::SimulatedReceiver unscripted;
    Window quiet;
    hid::RAWINPUTDEVICE quietDevices[1] = {{0xFF03, 0x50, 0, &quiet}};
    ASSERT_TRUE(unscripted.RawInput().RegisterRawInputDevices(quietDevices, 1));
    auto quietCommands = unscripted.Open(hid::SimulatedReceiver::kCommandPath);
    ASSERT_TRUE(quietCommands->WriteOutputReport(command, sizeof command));
    EXPECT_TRUE(quiet.inputs.empty());
}

// What a program of the image writes to its receiver is logged where its environment says, and
// the environment may choose the receiver's model.
TEST(SimulatedReceiver, LogsTheCommandsAndTakesItsModelFromTheEnvironment)
{
    char path[] = "/tmp/receiver-log-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // Needed only while the receiver is constructed, which is when it takes the log's path; unset
    // at once so that later receivers in this process do not log here.
    setenv(hid::SimulatedReceiver::kLogVariable, path, 1);
    hid::SimulatedReceiver receiver(hid::ReceiverModel::Second);
    unsetenv(hid::SimulatedReceiver::kLogVariable);
    auto commands = receiver.Open(hid::SimulatedReceiver::kCommandPath);
    ASSERT_TRUE(commands);
    const BYTE speed[8] = {4, 0x10, 0, 1, 1, 12, 12, 0};
    // Starts with 5, but commands are output report 4, so the write is refused.
    const BYTE wrong[8] = {5, 0x10};
    ASSERT_TRUE(commands->WriteOutputReport(speed, sizeof speed));
    EXPECT_FALSE(commands->WriteOutputReport(wrong, sizeof wrong));
    // Read while the receiver is still alive, so the line must have reached the file by the time
    // the write returns.
    std::ifstream log(path);
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    std::remove(path);
    EXPECT_EQ(text, "04 10 00 01 01 0c 0c 00\n") << "the refused report is not logged";

    // "1" overrides the fallback Second, while "3" names no model and leaves the fallback in
    // force.
    for (const auto& [value, model] :
        std::vector<std::pair<const char*, hid::ReceiverModel>>{{"1", hid::ReceiverModel::First},
            {"2", hid::ReceiverModel::Second}, {"3", hid::ReceiverModel::Second}}) {
        setenv("SUITE_SIMULATED_RECEIVER_MODEL", value, 1);
        EXPECT_EQ(hid::SimulatedReceiver::RequestedModel(hid::ReceiverModel::Second), model) << value;
    }
    // With the variable gone the answer is the fallback itself, here First to differ from the
    // loop's.
    unsetenv("SUITE_SIMULATED_RECEIVER_MODEL");
    EXPECT_EQ(hid::SimulatedReceiver::RequestedModel(hid::ReceiverModel::First), hid::ReceiverModel::First);
}

} // namespace

namespace {

TEST(RawInputHub, ScriptLinesBindPensAndDeliverTheEventsTheCommandsCaused)
{
    hid::SimulatedReceiver receiver;
    // Binding pen 3 a second time succeeds but adds no second entry.
    ASSERT_TRUE(receiver.Play("bind 3 5\nbind 3"));
    EXPECT_EQ(receiver.State().boundPens, (std::vector<BYTE>{3, 5}));
    // A pen number must fit a byte; 300 does not.
    EXPECT_FALSE(receiver.Play("bind 300"));

    hid::RawInputHub& hub = receiver.RawInput();
    Window window;
    hid::RAWINPUTDEVICE device{0xFF04, 0x80, 0, &window};
    ASSERT_TRUE(hub.RegisterRawInputDevices(&device, 1));
    // Pen 3 asked for mouse mode: its confirmation waits until the script delivers it.
    auto commands = receiver.Open(hid::SimulatedReceiver::kCommandPath);
    ASSERT_TRUE(commands);
    const BYTE enable[8] = {4, 0x10, 3, 1, 0, 1, 0, 0};
    ASSERT_TRUE(commands->WriteOutputReport(enable, sizeof enable));
    // The command succeeds at once, but its event is only queued; the window sees nothing until
    // "deliver" empties the queue.
    EXPECT_EQ(receiver.PendingEvents(), 1u);
    EXPECT_TRUE(window.inputs.empty());
    ASSERT_TRUE(receiver.Play("deliver"));
    EXPECT_EQ(receiver.PendingEvents(), 0u);
    ASSERT_EQ(window.inputs.size(), 1u);
    const std::vector<BYTE> packet = Packet(hub, window.inputs[0]);
    // The confirmation is event report 5 and repeats the command's code 0x10, pen 3 and the value
    // 1. Only these four bytes are compared.
    EXPECT_EQ(std::vector<BYTE>(packet.begin() + hid::RAWINPUT_REPORT_OFFSET,
                  packet.begin() + hid::RAWINPUT_REPORT_OFFSET + 4),
        (std::vector<BYTE>{5, 0x10, 3, 1}));
}

} // namespace
