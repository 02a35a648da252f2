// The classic command set of the first receiver model.
#include "pen/HID_DEVICE.h"
#include "pen/QuorPlus_HID.h"
#include "platform/base/ByteOrder.h"
#include "platform/hid/Clock.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The exchange sleeps this long between sending a command and fetching its reply, so each classic
// command that runs holds the calling thread for at least 200 ms.
constexpr DWORD kReplyWaitMs = 200;
constexpr BYTE kReplyReportId = 3;

using Command = std::array<ULONG, 7>;

// Gives every command seven bytes by zero-filling what the caller leaves out: Bytes(0x05, pen)
// becomes 05, pen, 0, 0, 0, 0, 0. Seven is what the longest report needs, 8 less the report id.
Command Bytes(BYTE code, BYTE b1 = 0, BYTE b2 = 0, BYTE b3 = 0, BYTE b4 = 0, BYTE b5 = 0, BYTE b6 = 0)
{
    return Command{code, b1, b2, b3, b4, b5, b6};
}

} // namespace

// Sends one command and leaves the raw reply in m_ReplyBuffer, where the calling method checks and
// unpacks it. True means that the exchange was carried out, not that the receiver answered:
// callers must still compare byte 1 with their command code. After false there may be no buffer at
// all, so callers test ran first or check the pointer.
bool QuorPlus_HID::ClassicExchange(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, const ULONG* command)
{
    if (!ReadyForCommands())
        return false;
    // Cleared ahead of the collection check, because many callers copy out result bytes even after
    // a false return. They then hand back zeros instead of values from an earlier command.
    std::memset(m_ReplyBuffer.get(), 0, kMaxReportLength);
    if (in == nullptr || out == nullptr)
        return false;
    // One item per report byte after the report id, with k as its data index. Length 8 sends
    // command bytes 0 to 6; length 5 would send 0 to 3 and drop the rest.
    for (int k = 0; k < m_ReportLength - 1; ++k)
        m_DataItems[k] = hid::HIDP_DATA{WORD(k), command[k]};
    SendOutputData(out, m_DataItems.get());
    m_Hid.clock->Sleep(kReplyWaitMs);
    // Zeroed again right before the read. With no open input handle the read is skipped, byte 1
    // stays 0 and the caller's comparison with its nonzero command code fails.
    std::memset(m_ReplyBuffer.get(), 0, kMaxReportLength);
    if (in->HidDevice)
        GetInputData(in, m_ReplyBuffer.get(), reportId);
    return true;
}

bool QuorPlus_HID::ClassicExchange(const ULONG* command)
{
    return ClassicExchange(m_pInputDevice, m_pOutputDevice, kReplyReportId, command);
}

// Only the answer 2 refuses a command; any other answer lets it go out. The version query may
// itself have to talk to the receiver the first time.
bool QuorPlus_HID::RefusedOnSecondModel()
{
    return HIDGetProductVersion() == 2;
}

int QuorPlus_HID::HIDEcho(BYTE* data, BYTE* out)
{
    return HIDEcho(m_pInputDevice, m_pOutputDevice, kReplyReportId, data, out);
}

// data must hold 6 readable bytes and result needs room for 6. The reply's bytes 2 to 7 are copied
// back without being compared with data, so a caller testing the link has to compare them itself.
int QuorPlus_HID::HIDEcho(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE* data, BYTE* result)
{
    if (data == nullptr || result == nullptr)
        return 0;
    Command c = Bytes(0x01, data[0], data[1], data[2], data[3], data[4], data[5]);
    bool ran = ClassicExchange(in, out, reportId, c.data());
    if (m_ReplyBuffer)
        std::memcpy(result, m_ReplyBuffer.get() + 2, 6);
    return ran && m_ReplyBuffer[1] == 0x01;
}

// Sends seven raw bytes, code first, and returns reply bytes 1 to 7, so out[0] is the code the
// receiver repeated. Both arrays need 7 bytes.
int QuorPlus_HID::HIDCommand(BYTE* command, BYTE* out)
{
    if (command == nullptr || out == nullptr)
        return 0;
    Command c = Bytes(command[0], command[1], command[2], command[3], command[4], command[5], command[6]);
    bool ran = ClassicExchange(c.data());
    if (m_ReplyBuffer)
        std::memcpy(out, m_ReplyBuffer.get() + 1, 7);
    return ran && m_ReplyBuffer[1] == command[0];
}

int QuorPlus_HID::HIDVersionNumber(BYTE* a, BYTE* b)
{
    return HIDVersionNumber(m_pInputDevice, m_pOutputDevice, kReplyReportId, a, b);
}

int QuorPlus_HID::HIDVersionNumber(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE* a, BYTE* b)
{
    if (a == nullptr || b == nullptr || RefusedOnSecondModel())
        return 0;
    Command c = Bytes(0x02);
    bool ran = ClassicExchange(in, out, reportId, c.data());
    if (!m_ReplyBuffer)
        return 0;
    *a = m_ReplyBuffer[2];
    *b = m_ReplyBuffer[3];
    return ran && m_ReplyBuffer[1] == 0x02;
}

int QuorPlus_HID::HIDBindingRequest(BYTE pen, BYTE* out)
{
    return HIDBindingRequest(m_pInputDevice, m_pOutputDevice, kReplyReportId, pen, out);
}

// Success means that the receiver answered this code. The outcome it reports is in result, from
// reply byte 2, and is not judged here.
int QuorPlus_HID::HIDBindingRequest(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE pen, BYTE* result)
{
    if (result == nullptr)
        return 0;
    Command c = Bytes(0x03, pen);
    bool ran = ClassicExchange(in, out, reportId, c.data());
    if (!m_ReplyBuffer)
        return 0;
    *result = m_ReplyBuffer[2];
    return ran && m_ReplyBuffer[1] == 0x03;
}

int QuorPlus_HID::HIDQueryStatus(BYTE* a, BYTE* b)
{
    return HIDQueryStatus(m_pInputDevice, m_pOutputDevice, kReplyReportId, a, b);
}

int QuorPlus_HID::HIDQueryStatus(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE* a, BYTE* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    Command c = Bytes(0x04);
    bool ran = ClassicExchange(in, out, reportId, c.data());
    if (!m_ReplyBuffer)
        return 0;
    *a = m_ReplyBuffer[2];
    *b = m_ReplyBuffer[3];
    return ran && m_ReplyBuffer[1] == 0x04;
}

int QuorPlus_HID::HIDRemoveBoundDevice(BYTE pen, BYTE* out)
{
    return HIDRemoveBoundDevice(m_pInputDevice, m_pOutputDevice, kReplyReportId, pen, out);
}

// Unlike the binding request, the result comes from reply byte 3, and byte 2 is left unchecked.
int QuorPlus_HID::HIDRemoveBoundDevice(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE pen, BYTE* result)
{
    if (result == nullptr)
        return 0;
    Command c = Bytes(0x05, pen);
    bool ran = ClassicExchange(in, out, reportId, c.data());
    if (!m_ReplyBuffer)
        return 0;
    *result = m_ReplyBuffer[3];
    return ran && m_ReplyBuffer[1] == 0x05;
}

int QuorPlus_HID::HIDGetEntryNUMInTable(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE* count)
{
    if (count == nullptr)
        return 0;
    Command c = Bytes(0x06);
    bool ran = ClassicExchange(in, out, reportId, c.data());
    if (!m_ReplyBuffer)
        return 0;
    *count = m_ReplyBuffer[2];
    return ran && m_ReplyBuffer[1] == 0x06;
}

// The reply must repeat the index as well as the code, so an answer for another entry is not taken
// for this one. Bytes 4 to 7 form the value, lowest byte first: 78 56 34 12 gives 0x12345678.
int QuorPlus_HID::HIDEmurateEntry(
    HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE index, BYTE* oneByte, DWORD* value)
{
    if (oneByte == nullptr || value == nullptr)
        return 0;
    Command c = Bytes(0x07, index);
    bool ran = ClassicExchange(in, out, reportId, c.data());
    if (!m_ReplyBuffer)
        return 0;
    const BYTE* r = m_ReplyBuffer.get();
    *oneByte = r[3];
    *value = readLE32(r + 4);
    return ran && r[1] == 0x07 && r[2] == index;
}

int QuorPlus_HID::HIDSetNameLength(BYTE pen, BYTE length, BYTE* out)
{
    return HIDSetNameLength(m_pInputDevice, m_pOutputDevice, kReplyReportId, pen, length, out);
}

int QuorPlus_HID::HIDSetNameLength(
    HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE pen, BYTE length, BYTE* result)
{
    if (result == nullptr)
        return 0;
    Command c = Bytes(0x08, pen, length);
    bool ran = ClassicExchange(in, out, reportId, c.data());
    if (!m_ReplyBuffer)
        return 0;
    *result = m_ReplyBuffer[2];
    return ran && m_ReplyBuffer[1] == 0x08;
}

int QuorPlus_HID::HIDSetNameString(BYTE pen, int offset, const QString& name, BYTE* out)
{
    return HIDSetNameString(m_pInputDevice, m_pOutputDevice, kReplyReportId, pen, offset, name, out);
}

// Sends four characters starting at offset, so a longer name takes several calls with offset
// raised by 4 each time.
int QuorPlus_HID::HIDSetNameString(
    HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE pen, int offset, const QString& name, BYTE* result)
{
    if (offset < 0 || result == nullptr)
        return 0;
    Command c = Bytes(0x09, pen, BYTE(offset));
    // Positions past the end of the name are sent as 0. For "ABCDEF", offset 0 sends A, B, C, D
    // and offset 4 sends E, F, 0, 0.
    for (int i = 0; i < 4; ++i) {
        qsizetype at = qsizetype(offset) + i;
        c[3 + i] = at < name.size() ? ULONG(name.at(at).unicode()) : 0;
    }
    bool ran = ClassicExchange(in, out, reportId, c.data());
    if (!m_ReplyBuffer)
        return 0;
    *result = m_ReplyBuffer[3];
    return ran && m_ReplyBuffer[1] == 0x09 && m_ReplyBuffer[2] == pen;
}

int QuorPlus_HID::HIDGetNameLength(BYTE pen, BYTE* out)
{
    return HIDGetNameLength(m_pInputDevice, m_pOutputDevice, kReplyReportId, pen, out);
}

int QuorPlus_HID::HIDGetNameLength(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE pen, BYTE* result)
{
    if (result == nullptr)
        return 0;
    Command c = Bytes(0x0A, pen);
    bool ran = ClassicExchange(in, out, reportId, c.data());
    if (!m_ReplyBuffer)
        return 0;
    *result = m_ReplyBuffer[2];
    return ran && m_ReplyBuffer[1] == 0x0A;
}

int QuorPlus_HID::HIDGetNameString(BYTE pen, int offset, BYTE* count, QString& name)
{
    return HIDGetNameString(m_pInputDevice, m_pOutputDevice, kReplyReportId, pen, offset, count, name);
}

// Fetches one piece of the name. count receives the number the receiver gave, which can exceed the
// characters stored here, so it must not be used as the number written.
int QuorPlus_HID::HIDGetNameString(
    HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE pen, int offset, BYTE* count, QString& name)
{
    if (offset < 0 || count == nullptr)
        return 0;
    Command c = Bytes(0x0B, pen, BYTE(offset));
    bool ran = ClassicExchange(in, out, reportId, c.data());
    if (!m_ReplyBuffer)
        return 0;
    const BYTE* r = m_ReplyBuffer.get();
    *count = r[3];
    // At most the count given, the characters one reply holds, and the room left in name.
    int n = std::min<int>(r[3], m_ReportLength - 4);
    // With report length 8 one reply holds 4 characters. If the receiver gives 6, n is 4; with a
    // name of 6 characters and offset 4, only two of them are stored. A report length below 4
    // makes n negative and the loop does not run.
    for (int i = 0; i < n && qsizetype(offset) + i < name.size(); ++i)
        name[offset + i] = QChar(char16_t(r[4 + i]));
    return ran && r[1] == 0x0B && r[2] == pen;
}

int QuorPlus_HID::HIDVersionofDongle(BYTE* a, BYTE* b, BYTE* c)
{
    if (a == nullptr || b == nullptr || c == nullptr)
        return 0;
    Command command = Bytes(0x0D);
    bool ran = ClassicExchange(command.data());
    if (!m_ReplyBuffer)
        return 0;
    *a = m_ReplyBuffer[2];
    *b = m_ReplyBuffer[3];
    *c = m_ReplyBuffer[4];
    return ran && m_ReplyBuffer[1] == 0x0D;
}

// Builds its items itself instead of using the exchange, so it neither waits nor touches the reply
// buffer. data must hold 3 bytes. The answer comes later as event 0x0F, which ParseEvent stores
// for GetPenEcho.
void QuorPlus_HID::HIDSendPenEcho(BYTE pen, BYTE* data)
{
    if (data == nullptr || !ReadyForCommands())
        return;
    Command c = Bytes(0x0F, pen, data[0], data[1], data[2]);
    for (int k = 0; k < m_ReportLength - 1; ++k)
        m_DataItems[k] = hid::HIDP_DATA{WORD(k), c[k]};
    SendOutputData(m_pOutputDevice, m_DataItems.get());
}

int QuorPlus_HID::HIDSetMouseSpeed(BYTE pen, BYTE speed, BYTE ySpeed)
{
    // The separate vertical speed goes to the second model only, and 0 there means "same as
    // speed": speed 5 with ySpeed 0 sends 5 and 5, with ySpeed 7 it sends 5 and 7. Other receivers
    // get 0 in this byte.
    BYTE fifth = 0;
    if (HIDGetProductVersion() == 2)
        fifth = ySpeed != 0 ? ySpeed : speed;
    Command c = Bytes(0x10, pen, 1, 1, speed, fifth);
    bool ran = ClassicExchange(c.data());
    // Reply byte k + 1 answers command byte k, so the speed sent as command byte 4 is compared
    // with reply byte 5. The vertical speed is not checked.
    return ran && m_ReplyBuffer[1] == 0x10 && m_ReplyBuffer[2] == pen && m_ReplyBuffer[5] == speed;
}

int QuorPlus_HID::HIDSetMouseSpeed(BYTE pen, BYTE speed)
{
    return HIDSetMouseSpeed(pen, speed, speed);
}

int QuorPlus_HID::HIDGetMouseSpeed(BYTE pen, BYTE* speed)
{
    if (speed == nullptr)
        return 0;
    // Same code as setting the speed; the fourth byte tells them apart, 1 to set and 2 to read.
    Command c = Bytes(0x10, pen, 1, 2);
    bool ran = ClassicExchange(c.data());
    if (!m_ReplyBuffer)
        return 0;
    *speed = m_ReplyBuffer[5];
    return ran && m_ReplyBuffer[1] == 0x10 && m_ReplyBuffer[2] == pen;
}

int QuorPlus_HID::HIDVotingControl(BYTE pen, BYTE mode, BYTE value)
{
    if (RefusedOnSecondModel())
        return 0;
    Command c = Bytes(0x11, pen, mode, value);
    bool ran = ClassicExchange(c.data());
    // May be null when the exchange could not run; ran is tested first below, so it is not read
    // then.
    const BYTE* r = m_ReplyBuffer.get();
    return ran && r[1] == 0x11 && r[2] == pen && r[3] == mode && r[4] == value;
}

// Asks for the version without returning it: success says that the request was answered for this
// pen. The three version bytes arrive as event 0x12 and are read with GetHIDPenVersion.
int QuorPlus_HID::HIDVersionofPen(BYTE pen)
{
    Command c = Bytes(0x12, pen);
    bool ran = ClassicExchange(c.data());
    return ran && m_ReplyBuffer[1] == 0x12 && m_ReplyBuffer[2] == pen;
}

int QuorPlus_HID::HIDStartVoting()
{
    if (RefusedOnSecondModel())
        return 0;
    // Code 0x21 is shared with the standby and group commands, and its second byte selects the
    // action. The check covers the code alone, not the action.
    Command c = Bytes(0x21, 6);
    bool ran = ClassicExchange(c.data());
    return ran && m_ReplyBuffer[1] == 0x21;
}

int QuorPlus_HID::HIDResettoStandby()
{
    if (RefusedOnSecondModel())
        return 0;
    Command c = Bytes(0x21, 7);
    bool ran = ClassicExchange(c.data());
    return ran && m_ReplyBuffer[1] == 0x21;
}

// With a = 6 and the others 0 this sends the same bytes as HIDStartVoting, and with a = 7 the same
// as HIDResettoStandby, but it also returns the state from the reply.
BYTE QuorPlus_HID::HIDSetGroupVotingControl(BYTE a, BYTE b, BYTE c, BYTE d)
{
    if (RefusedOnSecondModel())
        return 0;
    Command command = Bytes(0x21, a, b, c, d);
    bool ran = ClassicExchange(command.data());
    if (!ran || m_ReplyBuffer[1] != 0x21)
        return 3;
    // States 0 to 2 pass through and anything higher becomes 3, so a reply of 5 looks the same to
    // the caller as no valid answer.
    BYTE state = m_ReplyBuffer[2];
    return state <= 2 ? state : 3;
}
