/*
 * Feeds 8-byte reports from a simulated receiver into QuorPlus_HID and checks three results side
 * by side: the event kind returned, the pen held by each slot, and the inputs that reached the
 * pointer. Slot 0 starts with pen 0 and its motion goes to the pointer, while motion from a pen
 * that holds no slot is handed back to the caller. Mouse-mode reports fill and free slots 1 to 6,
 * student-teacher commands give slot 0 to another pen, and calibration sums motion inside a slot.
 * Every test opens its own fixture first, so no slot state or command log carries over between
 * tests.
 */
#include "pen/tests/ReceiverFixture.h"

namespace {

using Kind = ReceiverEventKind;

// Gives one number per slot in slot order, with -1 for a free one. The state decides, not penId,
// so an id left behind in a freed slot would not show up as an occupant.
std::vector<int> SlotPens(const QuorPlus_HID& h)
{
    std::vector<int> pens;
    for (int i = 0; i < QuorPlus_HID::kPenSlotCount; ++i)
        pens.push_back(h.GetPenSlot(i)->state == PenSlot::kFree ? -1 : h.GetPenSlot(i)->penId);
    return pens;
}

hid::MOUSEINPUT Input(LONG dx, LONG dy, DWORD flags)
{
    hid::MOUSEINPUT input;
    input.dx = dx;
    input.dy = dy;
    input.dwFlags = flags;
    return input;
}

TEST(PenSlots, TeacherPenMovesThePointerAndStudentPensAreReported)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    // In a motion report byte 1 holds the buttons, bytes 2 and 3 the signed dx and dy, and byte 5
    // the pen. 0xFD is therefore dy = -3.
    EXPECT_EQ(f.Parse({2, 0, 5, 0xFD, 0, 0, 0, 0}), Kind::Nothing);
    EXPECT_EQ(f.Parse({2, 0, 5, 0xFD, 0, 3, 0, 0}), Kind::PenMotion);
    // The list has exactly one entry, which shows that the same motion from pen 3 did not move the
    // pointer as well.
    EXPECT_EQ(f.pointer.Inputs(), std::vector<hid::MOUSEINPUT>{Input(5, -3, hid::MOUSEEVENTF_MOVE)});
    // The slots are numbered 0 to 6, so 7 is the first index past the end and gives null.
    EXPECT_EQ(f.hid->GetPenSlot(7), nullptr);
}

TEST(PenSlots, InjectedButtonsFollowTheChangedBits)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    struct Step {
        BYTE buttons;
        signed char dx;
        DWORD flags;
    };
    using namespace hid;
    // The order of the rows matters, because each row's flags come from comparing its buttons with
    // those of the row before. Going from 0x01 to 0x02 clears bit 0 and sets bit 1, so one input
    // carries both LEFTUP and RIGHTDOWN. The row that repeats 0x02 without motion still produces
    // an input, with flags 0.
    const Step steps[] = {
        {0x01, 2, MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN},
        {0x03, 0, MOUSEEVENTF_RIGHTDOWN},
        {0x01, 0, MOUSEEVENTF_RIGHTUP},
        {0x02, -1, MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP | MOUSEEVENTF_RIGHTDOWN},
        {0x02, 0, 0},
        {0x00, 0, MOUSEEVENTF_RIGHTUP},
    };
    std::vector<MOUSEINPUT> expected;
    for (const Step& s : steps) {
        // The cast turns -1 into 0xFF for the report; the expected input below uses the signed
        // value again.
        EXPECT_EQ(f.Parse({2, s.buttons, BYTE(s.dx), 0, 0, 0, 0, 0}), Kind::Nothing);
        expected.push_back(Input(s.dx, 0, s.flags));
    }
    EXPECT_EQ(f.pointer.Inputs(), expected);
}

TEST(PenSlots, MouseModeOnFillsSlotsOneToSixInOrder)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    for (BYTE pen = 1; pen <= 7; ++pen)
        EXPECT_EQ(f.Parse({5, 0x10, pen, 1, 10, 10, 0, 0}), Kind::MouseMode);
    EXPECT_EQ(SlotPens(*f.hid), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Pen 7 got no slot: its motion still reaches the caller.
    EXPECT_EQ(f.Parse({2, 0, 1, 1, 0, 7, 0, 0}), Kind::PenMotion);

    // Off frees the slot; the next pen switched on takes the first free one.
    f.Parse({5, 0x10, 2, 0, 10, 10, 0, 0});
    // The freed slot stays as a gap; pens 3 to 6 are not moved down.
    EXPECT_EQ(SlotPens(*f.hid), (std::vector<int>{0, 1, -1, 3, 4, 5, 6}));
    f.Parse({5, 0x10, 7, 1, 10, 10, 0, 0});
    EXPECT_EQ(SlotPens(*f.hid), (std::vector<int>{0, 1, 7, 3, 4, 5, 6}));
    // A pen that holds a slot already keeps just the one.
    f.Parse({5, 0x10, 7, 1, 10, 10, 0, 0});
    EXPECT_EQ(SlotPens(*f.hid), (std::vector<int>{0, 1, 7, 3, 4, 5, 6}));
    EXPECT_TRUE(f.pointer.Inputs().empty());
}

TEST(PenSlots, PenIdOfTheFreeMarkerNeverFindsAFreeSlot)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    // The report is recognised as a mouse-mode report although pen 0xFF gets no slot from it.
    EXPECT_EQ(f.Parse({5, 0x10, 0xFF, 1, 10, 10, 0, 0}), Kind::MouseMode);
    EXPECT_EQ(SlotPens(*f.hid), (std::vector<int>{0, -1, -1, -1, -1, -1, -1}));
    // Were 0xFF matched against a free slot, this motion would be taken for a slot's pen and the
    // calibration below would start on a slot nobody holds.
    EXPECT_EQ(f.Parse({2, 0, 1, 1, 0, 0xFF, 0, 0}), Kind::PenMotion);
    EXPECT_EQ(f.hid->HIDStartToCalibrate(0xFF), 0);
    EXPECT_TRUE(f.pointer.Inputs().empty());
}

TEST(PenSlots, SwitchingMouseOffFreesTheSlotBeforeTheReceiverAnswers)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.hid->HIDEnabledisableMouse(3, 1, 14), 1);
    // Switching on takes a slot only once the receiver reports the pen's mouse mode.
    EXPECT_EQ(SlotPens(*f.hid)[1], -1);
    // The receiver's report waits until it is delivered here, and the slot changes only when
    // GetHIDData parses it.
    f.receiver.DeliverPending();
    ASSERT_TRUE(f.window.inputs.size() == 1);
    EXPECT_EQ(f.hid->GetHIDData(f.window.inputs[0]), Kind::MouseMode);
    EXPECT_EQ(SlotPens(*f.hid)[1], 3);

    f.receiver.SetSilent(true);
    // The command fails because nobody answers, yet the slot is already free afterwards. The pen
    // thus loses the pointer even when the receiver never confirms.
    EXPECT_EQ(f.hid->HIDEnabledisableMouse(3, 2, 0), 0);
    EXPECT_EQ(SlotPens(*f.hid)[1], -1);

    // The pen in slot 0 cannot be switched here.
    f.receiver.ClearLog();
    EXPECT_EQ(f.hid->HIDEnabledisableMouse(0, 2, 0), 0);
    // The receiver is still silent, so a result of 0 alone could also mean an unanswered command.
    // The empty log shows that pen 0 is refused before anything is written.
    EXPECT_TRUE(f.receiver.Commands().empty());
}

TEST(PenSlots, StudentTeacherOnTheFirstModel)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    f.Parse({5, 0x10, 4, 1, 10, 10, 0, 0});
    // Pen 4 already holds slot 1 through its mouse mode, so it is refused as student teacher.
    EXPECT_EQ(f.hid->HIDEnableStudentTeacher(4, 10), 0);
    EXPECT_EQ(f.hid->HIDEnableStudentTeacher(5, 10), 1);
    // One report in the log also proves that the refused call for pen 4 sent nothing. The inner
    // parentheses keep the commas of the braced list from splitting the macro's arguments.
    EXPECT_EQ(f.Sent(), std::vector<hid::ReceiverReport>{(hid::ReceiverReport{4, 0x10, 5, 1, 0, 10})});
    // Slot 0 is taken by pen 5 by now, so a second student teacher is turned down.
    EXPECT_EQ(f.hid->HIDEnableStudentTeacher(6, 10), 0);

    // Pen 5 drives the pointer now; the teacher pen's motion goes to the caller.
    EXPECT_EQ(f.Parse({2, 0, 1, 0, 0, 5, 0, 0}), Kind::Nothing);
    EXPECT_EQ(f.Parse({2, 0, 1, 0, 0, 0, 0, 0}), Kind::PenMotion);
    EXPECT_EQ(f.pointer.Inputs().size(), 1u);

    f.receiver.ClearLog();
    EXPECT_EQ(f.hid->HIDDisableStudentTeacher(), 1);
    EXPECT_EQ(f.Sent(), std::vector<hid::ReceiverReport>{(hid::ReceiverReport{4, 0x10, 5, 2})});
    // The command was answered, but the answer alone does not give slot 0 back on this model.
    EXPECT_EQ(SlotPens(*f.hid)[0], 5);
    // Slot 0 returns to the teacher when the receiver reports the pen's mouse mode off.
    f.Parse({5, 0x10, 5, 0, 10, 10, 0, 0});
    EXPECT_EQ(SlotPens(*f.hid)[0], 0);
    EXPECT_EQ(f.hid->HIDDisableStudentTeacher(), 1);
}

TEST(PenSlots, StudentTeacherOnTheSecondModel)
{
    ReceiverFixture f(hid::ReceiverModel::Second);
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.hid->HIDEnableStudentTeacher(5, 10), 1);
    // This model has its own command for the role, with 1 for on and 0 for off in the last byte;
    // the speed of 10 is not part of it.
    EXPECT_EQ(f.Sent(), std::vector<hid::ReceiverReport>{(hid::ReceiverReport{4, 0x42, 5, 0x01})});
    // A mouse-mode-off report does not give slot 0 back on this model.
    f.Parse({5, 0x10, 5, 0, 10, 10, 0, 0});
    EXPECT_EQ(SlotPens(*f.hid)[0], 5);
    EXPECT_EQ(f.Parse({5, 0x42, 5, 0, 0, 0, 0, 0}), Kind::StudentTeacher);
    EXPECT_EQ(SlotPens(*f.hid)[0], 0);

    f.hid->HIDEnableStudentTeacher(6, 10);
    f.receiver.ClearLog();
    EXPECT_EQ(f.hid->HIDDisableStudentTeacher(), 1);
    // Here disabling restores slot 0 by itself, with no report parsed in between, unlike on the
    // first model.
    EXPECT_EQ(SlotPens(*f.hid)[0], 0);
    EXPECT_EQ(f.Sent(), std::vector<hid::ReceiverReport>{(hid::ReceiverReport{4, 0x42, 6, 0x00})});
}

TEST(PenSlots, CalibrationSumsMotionAndNeedsTheMinimumDistance)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    // Calibration needs a slot, and pen 4 has none until its mouse mode is reported on. Ending is
    // refused too for pen 0, which has a slot but never started.
    EXPECT_EQ(f.hid->HIDStartToCalibrate(4), 0);
    EXPECT_EQ(f.hid->HIDEndCalibrationAndStartCompensation(0, 1), 0);
    f.Parse({5, 0x10, 4, 1, 10, 10, 0, 0});
    EXPECT_EQ(f.hid->HIDStartToCalibrate(4), 1);
    f.Parse({2, 0, 30, 0xF0, 0, 4, 0, 0});
    f.Parse({2, 0, 0, 0xF0, 0, 4, 0, 0});
    EXPECT_EQ(f.hid->GetPenSlot(1)->sumDx, 30);
    // 0xF0 is -16 as a signed byte, and two reports add up to -32.
    EXPECT_EQ(f.hid->GetPenSlot(1)->sumDy, -32);
    // The distance is the length of the summed motion: the root of 30² + 32² = 1924, about 43.86.
    // That is short of 44 but enough for 43, and the failed call leaves the sums in place for the
    // next one.
    EXPECT_EQ(f.hid->HIDEndCalibrationAndStartCompensation(4, 44), 0);
    EXPECT_EQ(f.hid->HIDEndCalibrationAndStartCompensation(4, 43), 1);
    EXPECT_EQ(f.hid->GetPenSlot(1)->state, PenSlot::kCalibrating);
    // The coefficient is the share of dx in that length, 30 / 43.86 or about 0.684.
    EXPECT_NEAR(f.hid->GetPenSlot(1)->coefficientA, 30 / std::sqrt(30.0 * 30 + 32 * 32), 1e-9);
}

TEST(PenSlots, LongCalibrationDoesNotOverflow)
{
    ReceiverFixture f;
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.hid->HIDStartToCalibrate(0), 1);
    for (int i = 0; i < 2000; ++i)
        f.Parse({2, 0, 127, 127, 0, 0, 0, 0});
    // 2000 reports of 127 give 254000, more than 16 bits can hold. The square of that sum, about
    // 6.45e10, would not fit in 32 bits either; the resulting length of about 359210 passes the
    // minimum of 300000.
    EXPECT_EQ(f.hid->GetPenSlot(0)->sumDx, 254000);
    EXPECT_EQ(f.hid->HIDEndCalibrationAndStartCompensation(0, 300000), 1);
    // The calibrating teacher pen still drives the pointer.
    EXPECT_EQ(f.pointer.Inputs().size(), 2000u);
}

} // namespace
