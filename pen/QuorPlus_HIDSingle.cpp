// The single-receiver command form: sent, polled for and sent again until echoed.
#include "pen/HID_DEVICE.h"
#include "pen/QuorPlus_HID.h"
#include "platform/base/ByteOrder.h"
#include "platform/hid/Clock.h"

#include <cstring>

namespace {

// A command that is never echoed sleeps for 3 x 20 x 10 = 600 ms before it fails.
constexpr int kAttempts = 3;
constexpr int kPollsPerAttempt = 20;
constexpr DWORD kPollIntervalMs = 10;
constexpr int kSingleReportLength = 8;

// Decides whether a reply echoes this command. matchLength counts the report id, so 2 compares
// just the command code and 1 compares nothing beyond the id.
bool Matches(const BYTE* reply, const SingleDongleCommand& command, int matchLength)
{
    // Replies are report 3 while byte 0 of a command is 4, so byte 0 is checked apart and the loop
    // starts at 1.
    if (reply[0] != 3)
        return false;
    for (int i = 1; i < matchLength; ++i) {
        if (reply[i] != command.bytes[i])
            return false;
    }
    return true;
}

} // namespace

// Returns 0 when sent and -1 when not, unlike the command methods below, where 1 means success.
int QuorPlus_HID::_SendCmd(const SingleDongleCommand& command)
{
    if (!ReadyForCommands() || m_ReportLength != kSingleReportLength)
        return -1;
    // Byte 0 is left out, so item k carries command byte k + 1: item 0 holds the code and item 6
    // the last parameter.
    for (int k = 0; k < kSingleReportLength - 1; ++k)
        m_DataItems[k] = hid::HIDP_DATA{WORD(k), command.bytes[k + 1]};
    return SendOutputData(m_pOutputDevice, m_DataItems.get()) ? 0 : -1;
}

// Each read overwrites reply, so after a result of 0 it may hold some unrelated report. Take
// values from it only after a 1.
int QuorPlus_HID::_SingleDongleCmdRun(const SingleDongleCommand& command, BYTE* reply, int matchLength)
{
    if (reply == nullptr || matchLength < 1 || matchLength > kSingleReportLength)
        return 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // A failed send ends the run at once; only a missing echo leads to another attempt.
        if (_SendCmd(command) != 0)
            return 0;
        for (int poll = 0; poll < kPollsPerAttempt; ++poll) {
            m_Hid.clock->Sleep(kPollIntervalMs);
            // Without an open input collection the read is skipped, but the sleep has already been
            // spent.
            if (m_pInputDevice == nullptr || !m_pInputDevice->HidDevice)
                continue;
            // A read that failed leaves a bare report id, which would pass a match length of 1.
            bool read = GetInputData(m_pInputDevice, reply, 3) == 1;
            if (read && Matches(reply, command, matchLength))
                return 1;
        }
    }
    return 0;
}

int QuorPlus_HID::RunSingle(const SingleDongleCommand& command, int matchLength)
{
    if (!ReadyForCommands())
        return 0;
    return _SingleDongleCmdRun(command, m_ReplyBuffer.get(), matchLength);
}

int QuorPlus_HID::HIDGetProductVersion()
{
    // -1 means not asked yet; once a model is stored, later calls cause no traffic.
    if (m_ProductVersion != -1)
        return m_ProductVersion;
    bool answered = RunSingle(SingleDongleCommand::Make(0x30), 2) == 1;
    // Only an echo with 2 in byte 2 gives model 2. Silence counts as model 1, and that result is
    // stored as well.
    m_ProductVersion = answered && m_ReplyBuffer[2] == 2 ? 2 : 1;
    return m_ProductVersion;
}

int QuorPlus_HID::HIDGetEntryNUMInTable(BYTE* count)
{
    if (count == nullptr)
        return 0;
    int ok = RunSingle(SingleDongleCommand::Make(0x06), 1);
    if (ok)
        *count = m_ReplyBuffer[2];
    return ok;
}

int QuorPlus_HID::HIDEmurateEntry(BYTE index, BYTE* oneByte, DWORD* value)
{
    if (oneByte == nullptr || value == nullptr)
        return 0;
    int ok = RunSingle(SingleDongleCommand::Make(0x07, index), 2);
    if (ok) {
        // The value is read lowest byte first: 0C 0D 0E 0F in bytes 4 to 7 gives 0x0F0E0D0C.
        const BYTE* r = m_ReplyBuffer.get();
        *oneByte = r[3];
        *value = readLE32(r + 4);
    }
    return ok;
}

int QuorPlus_HID::HIDStelkSetLaserLevel(BYTE pen, BYTE level)
{
    if (level > 1)
        return 0;
    return RunSingle(SingleDongleCommand::Make(0x13, pen, 0x03, 0x00, level));
}

int QuorPlus_HID::HIDStelkPauseMouse(BYTE pen)
{
    return RunSingle(SingleDongleCommand::Make(0x41, pen));
}

int QuorPlus_HID::HIDStelkResumeMouse(BYTE pen)
{
    return RunSingle(SingleDongleCommand::Make(0x41, pen));
}

int QuorPlus_HID::HIDStelkRequestPenStatus(BYTE pen)
{
    return RunSingle(SingleDongleCommand::Make(0x41, pen));
}

int QuorPlus_HID::HIDStelkStartRollcall()
{
    return RunSingle(SingleDongleCommand::Make(0x43, 0x01));
}

int QuorPlus_HID::HIDStelkEndRollcall()
{
    return RunSingle(SingleDongleCommand::Make(0x43, 0x00));
}

int QuorPlus_HID::HIDStelkSetPenLED(BYTE pen, BYTE a, BYTE b)
{
    return RunSingle(SingleDongleCommand::Make(0x44, pen, 0x00, a, b));
}

int QuorPlus_HID::HIDStelkReleasePenLEDSetting(BYTE pen)
{
    return RunSingle(SingleDongleCommand::Make(0x44, pen, 0x01));
}

// info must hold 13 bytes: three groups of four, then a closing byte. Each group that is not all
// zero goes out as its own command. The first failure ends the call with 0, though earlier groups
// have already been sent.
int QuorPlus_HID::HIDStelkSetVotingInfo(BYTE pen, BYTE upperValue, BYTE lowerValue, const BYTE* info)
{
    if (info == nullptr)
        return 0;
    // Bits 5 and 4 of the control byte carry the group number.
    BYTE control = BYTE((lowerValue & 0x0F) | ((upperValue & 0x03) << 6));
    BYTE last = 0x03;
    for (int g = 0; g < 3; ++g) {
        const BYTE* group = info + 4 * g;
        if (group[0] == 0 && group[1] == 0 && group[2] == 0 && group[3] == 0)
            continue;
        // With lowerValue 5 and upperValue 2, control is 0x85. Group 1 turns it into 0x95, and
        // last then becomes 0x97.
        BYTE third = BYTE(control | (g << 4));
        if (!RunSingle(SingleDongleCommand::Make(0x46, pen, third, group[0], group[1], group[2], group[3])))
            return 0;
        last = BYTE(third | 0x03);
    }
    BYTE finalByte = info[12];
    // Only the low half decides: 0x10 skips the closing command and still reports success, while
    // 0x11 is sent whole.
    if ((finalByte & 0x0F) == 0)
        return 1;
    return RunSingle(SingleDongleCommand::Make(0x46, pen, last, finalByte));
}

int QuorPlus_HID::HIDStelkStartVoting(BYTE pen)
{
    return RunSingle(SingleDongleCommand::Make(0x47, pen));
}

int QuorPlus_HID::HIDStelkStopVoting(BYTE pen)
{
    return RunSingle(SingleDongleCommand::Make(0x48, pen));
}

int QuorPlus_HID::HIDEnableHighSpeedMode(BYTE pen, BYTE value)
{
    return RunSingle(SingleDongleCommand::Make(0x4C, pen, 0x01, value, 0x03));
}

int QuorPlus_HID::HIDDisableHighSpeedMode(BYTE pen)
{
    return RunSingle(SingleDongleCommand::Make(0x4C, pen));
}

int QuorPlus_HID::HIDStelkEnableCustomTPenButton(BOOL on)
{
    // Any nonzero BOOL is sent as exactly 1.
    return RunSingle(SingleDongleCommand::Make(0x50, 0xFF, on ? 0x01 : 0x00));
}
