// Raw-input reports of the receiver, the pen slots and the pointer they drive.
#include "pen/QuorPlus_HID.h"
#include "platform/base/ByteOrder.h"
#include "platform/hid/PointerInjector.h"
#include "platform/hid/RawInputHub.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr BYTE kMotionReport = 2;
constexpr BYTE kEventReport = 5;
// The shortest report each parser may be given: motion reads up to byte 5, and the longest event,
// 0x41, up to byte 6. A parser that reads further needs its length raised here.
constexpr UINT kMotionLength = 6;
constexpr UINT kEventLength = 7;

// Adds in 64 bits and clamps, so a long calibration stops at the int32 limits instead of
// overflowing, which is undefined for signed values.
int32_t SaturatingAdd(int32_t sum, int delta)
{
    int64_t total = int64_t(sum) + delta;
    return int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

} // namespace

// Returns a pointer to the packet's first report inside m_Packet, valid until the next call
// overwrites it, or null when the packet is unusable. length is the size of one report and is set
// only on success.
const BYTE* QuorPlus_HID::ReadReport(hid::HRAWINPUT input, UINT* length)
{
    if (m_Hid.rawInput == nullptr)
        return nullptr;
    // The first call, without a buffer, asks for the packet size and gives 0 on success. Packets
    // larger than the member buffer are refused before anything is copied.
    UINT size = 0;
    if (m_Hid.rawInput->GetRawInputData(input, nullptr, &size) != 0 || size > sizeof m_Packet)
        return nullptr;
    // A packet shorter than the report offset is turned away here, which also keeps the unsigned
    // subtraction below from wrapping to a huge limit.
    if (m_Hid.rawInput->GetRawInputData(input, m_Packet, &size) != size || size < hid::RAWINPUT_REPORT_OFFSET)
        return nullptr;
    DWORD reportSize = readLE32(m_Packet + hid::RAWINPUT_HID_OFFSET);
    DWORD reports = readLE32(m_Packet + hid::RAWINPUT_HID_OFFSET + 4);
    if (readLE32(m_Packet) != hid::RIM_TYPEHID || reports == 0 || reportSize == 0
        || reportSize > size - hid::RAWINPUT_REPORT_OFFSET)
        return nullptr;
    *length = reportSize;
    return m_Packet + hid::RAWINPUT_REPORT_OFFSET;
}

// Byte 0 is the report id and chooses the parser. Call this first for each input message, then the
// getters: they return what the parsers stored, and the next report may replace it.
ReceiverEventKind QuorPlus_HID::GetHIDData(hid::HRAWINPUT input)
{
    UINT length = 0;
    const BYTE* report = ReadReport(input, &length);
    if (report == nullptr)
        return ReceiverEventKind::Nothing;
    if (report[0] == kEventReport && length >= kEventLength)
        return ParseEvent(report);
    if (report[0] == kMotionReport && length >= kMotionLength)
        return ParseMotion(report);
    return ReceiverEventKind::Nothing;
}

UINT QuorPlus_HID::GetHIDData(hid::HRAWINPUT input, BYTE* buffer, UINT bufferSize)
{
    if (buffer == nullptr || m_Hid.rawInput == nullptr)
        return 0;
    UINT size = 0;
    if (m_Hid.rawInput->GetRawInputData(input, nullptr, &size) != 0 || size > bufferSize)
        return 0;
    UINT copied = m_Hid.rawInput->GetRawInputData(input, buffer, &size);
    return copied == size ? size : 0;
}

ReceiverEventKind QuorPlus_HID::ParseEvent(const BYTE* r)
{
    BYTE sub = r[1];
    // Checked before anything is stored, so an unknown event leaves the current pen id as it was.
    // A new case in the switch must also be added to this list, or it is never reached.
    auto known = {0x35, 0x41, 0x0F, 0x10, 0x42, 0x14, 0x51, 0x11, 0x47, 0x17, 0x12};
    if (std::find(known.begin(), known.end(), sub) == known.end())
        return ReceiverEventKind::Nothing;
    m_PenID = r[2];
    switch (sub) {
    case 0x35:
        m_Battery = r[3];
        m_PenStatus = r[4];
        return ReceiverEventKind::PenStatus;
    // Extends 0x35 by two bytes. A later 0x35 refreshes battery and pen status but leaves the
    // voting module and roll call values of the last 0x41.
    case 0x41:
        m_Battery = r[3];
        m_PenStatus = r[4];
        m_VotingModuleStatus = r[5];
        m_RollCallStatus = r[6];
        return ReceiverEventKind::PenStatus;
    case 0x0F:
        std::memcpy(m_Echo, r + 3, 3);
        return ReceiverEventKind::PenEcho;
    case 0x10:
        m_MouseMode = r[3];
        m_MouseSpeed = r[4];
        m_YMouseSpeed = r[5];
        MouseModeBookkeeping(r[2], r[3]);
        return ReceiverEventKind::MouseMode;
    case 0x42:
        m_MouseMode = r[3];
        if (r[3] == 0)
            ReturnSlotZeroToTeacher();
        return ReceiverEventKind::StudentTeacher;
    case 0x14:
        m_ClickedButton = r[3];
        return ReceiverEventKind::ClickedButton;
    case 0x51:
        m_StelkButtonEvent = r[3];
        return ReceiverEventKind::StelkButtonEvent;
    case 0x11:
        ParseVotingAnswer(r[3], r[4]);
        return ReceiverEventKind::VotingAnswer;
    case 0x47:
        m_StelkVotingID = r[3];
        m_StelkVotingQType = r[4];
        m_VotingNumber = r[5];
        return ReceiverEventKind::StelkVotingAnswer;
    case 0x17:
        m_TailButton = r[3];
        return ReceiverEventKind::TailButton;
    // Only 0x12 gets here, since the list above has already turned away unknown codes.
    default:
        std::memcpy(m_PenVersion, r + 3, 3);
        return ReceiverEventKind::PenVersion;
    }
}

// Folds the two answer bytes into a mode from 0 to 7. a = 2 gives mode 2; a = 5 with b = 0x81
// gives mode 4; a = 5 with b = 3 gives mode 6 and number 3; a = 9 gives mode 0. Only modes 5 to 7
// store a number, so for the others m_VotingNumber is still that of an earlier answer.
void QuorPlus_HID::ParseVotingAnswer(BYTE a, BYTE b)
{
    if (a >= 1 && a <= 3) {
        m_VotingMode = a;
    } else if (b == 0x81 && a >= 4 && a <= 6) {
        m_VotingMode = 4;
    } else if (a >= 4 && a <= 6) {
        m_VotingMode = BYTE(a + 1);
        m_VotingNumber = b;
    } else {
        m_VotingMode = 0;
    }
}

// Keeps the slots in step with the mouse modes the receiver reports: mode 1 gives a pen a slot,
// any other mode takes it back.
void QuorPlus_HID::MouseModeBookkeeping(BYTE pen, BYTE mode)
{
    // The free-slot marker is no pen: a report carrying it takes and frees nothing.
    if (pen == PenSlot::kNoPen)
        return;
    int slot = FindPenSlot(pen);
    if (mode == 1) {
        // A pen that already has a slot keeps it with its calibration data. This also covers a
        // student pen that HIDEnableStudentTeacher has already put in slot 0.
        if (slot >= 0)
            return;
        // Slots 1 to 6 are handed out here. When all are taken the pen gets none; its motion is
        // still reported, but it cannot be calibrated.
        int free = FindFreeSlot();
        if (free < 0)
            return;
        m_PenSlots[free] = PenSlot();
        m_PenSlots[free].state = PenSlot::kMouse;
        m_PenSlots[free].penId = pen;
        return;
    }
    if (slot == 0) {
        // The second model gives slot 0 back on its student-teacher event instead.
        if (HIDGetProductVersion() == 1)
            ReturnSlotZeroToTeacher();
        return;
    }
    if (slot > 0)
        m_PenSlots[slot] = PenSlot();
}

// Motion of the slot-0 pen is used up here by moving the pointer, so the caller gets Nothing.
// Motion of other pens, with or without a slot, is returned as PenMotion for the caller to fetch.
ReceiverEventKind QuorPlus_HID::ParseMotion(const BYTE* r)
{
    m_ButtonStatus = r[1];
    // Movement is a signed byte: 0xFE means -2.
    m_dx = static_cast<signed char>(r[2]);
    m_dy = static_cast<signed char>(r[3]);
    m_PenID = r[5];
    int index = FindPenSlot(m_PenID);
    if (index < 0)
        return ReceiverEventKind::PenMotion;
    PenSlot& slot = m_PenSlots[index];
    if (slot.state == PenSlot::kCalibrating) {
        slot.sumDx = SaturatingAdd(slot.sumDx, m_dx);
        slot.sumDy = SaturatingAdd(slot.sumDy, m_dy);
    }
    if (index > 0)
        return ReceiverEventKind::PenMotion;
    InjectMouse(slot, m_ButtonStatus, m_dx, m_dy);
    // Must follow the injection, which compares the new buttons with the previous ones. Stored
    // earlier, the two would be equal and no click would be sent.
    slot.previousButtons = m_ButtonStatus;
    return ReceiverEventKind::Nothing;
}

void QuorPlus_HID::InjectMouse(PenSlot& slot, BYTE buttons, signed char dx, signed char dy)
{
    hid::MOUSEINPUT input;
    input.dx = dx;
    input.dy = dy;
    if (dx != 0 || dy != 0)
        input.dwFlags |= hid::MOUSEEVENTF_MOVE;
    // Only buttons that changed produce a flag. From 0x01 to 0x03 the difference is 0x02, so a
    // right press is sent and the held left button is not pressed again.
    BYTE changed = slot.previousButtons ^ buttons;
    if (changed & 0x01)
        input.dwFlags |= (buttons & 0x01) ? hid::MOUSEEVENTF_LEFTDOWN : hid::MOUSEEVENTF_LEFTUP;
    if (changed & 0x02)
        input.dwFlags |= (buttons & 0x02) ? hid::MOUSEEVENTF_RIGHTDOWN : hid::MOUSEEVENTF_RIGHTUP;
    if (m_Hid.pointer != nullptr)
        m_Hid.pointer->SendMouseInput(input);
}

int QuorPlus_HID::FindPenSlot(BYTE pen) const
{
    // Free slots hold the marker 0xFF, which a report's pen id must never find.
    if (pen == PenSlot::kNoPen)
        return -1;
    for (int i = 0; i < kPenSlotCount; ++i) {
        if (m_PenSlots[i].state != PenSlot::kFree && m_PenSlots[i].penId == pen)
            return i;
    }
    return -1;
}

int QuorPlus_HID::FindFreeSlot() const
{
    // Starts at 1 because slot 0 belongs to the pen that drives the pointer.
    for (int i = 1; i < kPenSlotCount; ++i) {
        if (m_PenSlots[i].state == PenSlot::kFree)
            return i;
    }
    return -1;
}

// Pen id 0 stands for the teacher pen. The reset also clears the former pen's calibration sums and
// remembered buttons.
void QuorPlus_HID::ReturnSlotZeroToTeacher()
{
    m_PenSlots[0] = PenSlot();
    m_PenSlots[0].state = PenSlot::kMouse;
    m_PenSlots[0].penId = 0;
}

void QuorPlus_HID::GetHIDXYData(BYTE, signed char* dx, signed char* dy) const
{
    if (dx)
        *dx = m_dx;
    if (dy)
        *dy = m_dy;
}

void QuorPlus_HID::GetCurrentPenID(BYTE* pen) const
{
    if (pen)
        *pen = m_PenID;
}

void QuorPlus_HID::GetHIDButtonStatus(BYTE, BYTE* buttons) const
{
    if (buttons)
        *buttons = m_ButtonStatus;
}

void QuorPlus_HID::GetHIDBatteryStatus(BYTE, BYTE* battery) const
{
    if (battery)
        *battery = m_Battery;
}

void QuorPlus_HID::GetHIDCurrentPenStatus(BYTE* status) const
{
    if (status)
        *status = m_PenStatus;
}

void QuorPlus_HID::GetStelkVotingModuleStatus(BYTE, BYTE* status) const
{
    if (status)
        *status = m_VotingModuleStatus;
}

void QuorPlus_HID::GetStelkRollCallStatus(BYTE, BYTE* status) const
{
    if (status)
        *status = m_RollCallStatus;
}

void QuorPlus_HID::GetPenEcho(BYTE, BYTE* a, BYTE* b, BYTE* c) const
{
    if (a)
        *a = m_Echo[0];
    if (b)
        *b = m_Echo[1];
    if (c)
        *c = m_Echo[2];
}

// Only mode 1 counts as on; a reported 2 gives 0. Both the mouse-mode event 0x10 and the
// student-teacher event 0x42 set this value.
int QuorPlus_HID::GetHIDPenMouseMode(BYTE) const
{
    return m_MouseMode == 1 ? 1 : 0;
}

BYTE QuorPlus_HID::GetHIDPenMouseSpeed(BYTE) const
{
    return m_MouseSpeed;
}

BYTE QuorPlus_HID::GetHIDPenYMouseSpeed(BYTE) const
{
    return m_YMouseSpeed;
}

BYTE QuorPlus_HID::GetHIDPenClickedButton(BYTE) const
{
    return m_ClickedButton;
}

BYTE QuorPlus_HID::GetHIDStelkButtonEvent(BYTE) const
{
    return m_StelkButtonEvent;
}

BYTE QuorPlus_HID::GetHIDPenTailButtonIsPressed(BYTE) const
{
    return m_TailButton;
}

void QuorPlus_HID::GetHIDPenVersion(BYTE* a, BYTE* b, BYTE* c) const
{
    if (a)
        *a = m_PenVersion[0];
    if (b)
        *b = m_PenVersion[1];
    if (c)
        *c = m_PenVersion[2];
}

void QuorPlus_HID::GetHIDVotingMode(BYTE, BYTE* mode) const
{
    if (mode)
        *mode = m_VotingMode;
}

// Filled by two kinds of answer, 0x11 and 0x47, so read it right after the event it belongs to.
void QuorPlus_HID::GetHIDVotingNumber(BYTE, BYTE* number) const
{
    if (number)
        *number = m_VotingNumber;
}

void QuorPlus_HID::GetHIDStelkVotingID(BYTE, BYTE* id) const
{
    if (id)
        *id = m_StelkVotingID;
}

void QuorPlus_HID::GetHIDStelkVotingQType(BYTE, BYTE* type) const
{
    if (type)
        *type = m_StelkVotingQType;
}

// Switching on takes no slot here: that happens when the receiver's mouse-mode event reaches
// MouseModeBookkeeping. Switching off frees the slot at once, even if the command then fails. The
// speed is sent only with action 1.
int QuorPlus_HID::HIDEnabledisableMouse(BYTE pen, BYTE action, BYTE speed)
{
    if (pen == m_PenSlots[0].penId)
        return 0;
    if (action == 2) {
        int slot = FindPenSlot(pen);
        if (slot > 0)
            m_PenSlots[slot] = PenSlot();
    }
    ULONG command[7] = {0x10, pen, action, 0, ULONG(action == 1 ? speed : 0), 0, 0};
    bool ran = ClassicExchange(command);
    const BYTE* r = m_ReplyBuffer.get();
    return ran && r[1] == 0x10 && r[2] == pen && r[3] == action;
}

int QuorPlus_HID::HIDEnableStudentTeacher(BYTE pen, BYTE speed)
{
    // Slot 0 must currently hold the teacher pen, and a pen already holding one of slots 1 to 6 is
    // refused so that no pen has two slots.
    if (m_PenSlots[0].penId != 0 || FindPenSlot(pen) > 0)
        return 0;
    // Filled before the command goes out, so that the receiver's mode event finds the pen in slot
    // 0 instead of giving it a free slot. The slot stays with the pen even if the command fails;
    // on the first model the result is 1 either way.
    m_PenSlots[0].state = PenSlot::kMouse;
    m_PenSlots[0].penId = pen;
    if (HIDGetProductVersion() == 2)
        return RunSingle(SingleDongleCommand::Make(0x42, pen, 0x01), 2);
    ULONG command[7] = {0x10, pen, 1, 0, speed, 0, 0};
    ClassicExchange(command);
    return 1;
}

int QuorPlus_HID::HIDDisableStudentTeacher()
{
    // Saved first, since returning the slot sets its pen id to 0 and the command still needs the
    // student's. An id of 0 means the teacher already has the slot, which counts as success.
    BYTE former = m_PenSlots[0].penId;
    if (former == 0)
        return 1;
    if (HIDGetProductVersion() == 2) {
        ReturnSlotZeroToTeacher();
        return RunSingle(SingleDongleCommand::Make(0x42, former, 0x00), 2);
    }
    // Slot 0 returns to the teacher pen when the receiver reports this pen's mouse mode off.
    ULONG command[7] = {0x10, former, 2, 0, 0, 0, 0};
    ClassicExchange(command);
    return 1;
}

// Needs a pen that holds a slot. From here ParseMotion adds up its movement; calling again
// restarts the sums at 0. A calibrating slot-0 pen still moves the pointer.
int QuorPlus_HID::HIDStartToCalibrate(BYTE pen)
{
    int index = FindPenSlot(pen);
    if (index < 0)
        return 0;
    PenSlot& slot = m_PenSlots[index];
    slot.state = PenSlot::kCalibrating;
    slot.sumDx = 0;
    slot.sumDy = 0;
    return 1;
}

int QuorPlus_HID::HIDEndCalibrationAndStartCompensation(BYTE pen, int minimumDistance)
{
    int index = FindPenSlot(pen);
    if (index < 0 || m_PenSlots[index].state != PenSlot::kCalibrating)
        return 0;
    PenSlot& slot = m_PenSlots[index];
    // In 64 bits: the squares of sums a few hundred reports long overflow 32.
    double distance = std::sqrt(double(int64_t(slot.sumDx) * slot.sumDx + int64_t(slot.sumDy) * slot.sumDy));
    // Sums of 60 and 80 give a distance of 100, which passes a minimum of 100. The test for 0
    // prevents a division by zero when the minimum is 0 or negative. After a refusal the sums and
    // the state remain, so the pen can move further and this can be called again.
    if (distance < minimumDistance || distance == 0)
        return 0;
    slot.coefficientA = slot.sumDx / distance;
    slot.coefficientB = -slot.sumDx / distance;
    return 1;
}
