/*
 * Answers an 8-byte command by switching on its code byte, updating the receiver state and
 * building the reply. Answer tries the classic set first; a command that gets no reply there goes
 * on to the single-receiver form. Event reports are appended to the caller's list, so one command
 * can give a reply, an event, both or neither. The state is held by reference, so it must outlive
 * this object, and values preset there show up in later answers.
 */
#include "platform/hid/SimulatedFirmware.h"

#include <algorithm>

namespace hid {

namespace {

// Bytes fill the report from index 1, the rest stays zero, and bytes past the seventh are dropped:
// {0x06, 2} gives 03 06 02 00 00 00 00 00.
ReceiverReport Reply(std::initializer_list<BYTE> bytes)
{
    ReceiverReport r{};
    r[0] = 3;
    size_t i = 1;
    for (BYTE b : bytes) {
        if (i < r.size())
            r[i++] = b;
    }
    return r;
}

ReceiverReport Echo(const ReceiverReport& c)
{
    ReceiverReport r = c;
    r[0] = 3;
    return r;
}

ReceiverReport Event(BYTE subCode, BYTE pen, BYTE b3 = 0, BYTE b4 = 0, BYTE b5 = 0, BYTE b6 = 0)
{
    return ReceiverReport{5, subCode, pen, b3, b4, b5, b6, 0};
}

} // namespace

SimulatedFirmware::SimulatedFirmware(SimulatedReceiverState& state)
    : state_(state)
{
}

bool SimulatedFirmware::FirstModelOnly(BYTE code) const
{
    return code == 0x02 || code == 0x11 || code == 0x21;
}

std::optional<ReceiverReport> SimulatedFirmware::Answer(
    const ReceiverReport& c, std::vector<ReceiverReport>& events)
{
    if (c[0] != 4)
        return std::nullopt;
    bool second = state_.model == ReceiverModel::Second;
    // Tested before Classic runs, so a refused command leaves the state untouched.
    if (second && FirstModelOnly(c[1]))
        return std::nullopt;
    if (std::optional<ReceiverReport> r = Classic(c, events))
        return r;
    return SingleForm(c, events);
}

std::optional<ReceiverReport> SimulatedFirmware::Classic(
    const ReceiverReport& c, std::vector<ReceiverReport>& events)
{
    BYTE pen = c[2];
    switch (c[1]) {
    case 0x01:
        return Echo(c);
    case 0x02:
        return Reply({0x02, state_.versionNumber[0], state_.versionNumber[1]});
    case 0x03:
        // Binding a pen twice keeps one entry; the reply is the same either way.
        if (std::find(state_.boundPens.begin(), state_.boundPens.end(), pen) == state_.boundPens.end())
            state_.boundPens.push_back(pen);
        return Reply({0x03, 1});
    case 0x04:
        return Reply({0x04, BYTE(state_.bindingFinished), BYTE(state_.bindingFinished)});
    case 0x05: {
        auto it = std::find(state_.boundPens.begin(), state_.boundPens.end(), pen);
        bool removed = it != state_.boundPens.end();
        if (removed)
            state_.boundPens.erase(it);
        return Reply({0x05, pen, BYTE(removed)});
    }
    case 0x06:
        return Reply({0x06, BYTE(state_.boundPens.size())});
    case 0x07:
        return TableEntries(c);
    case 0x08:
        // Sets the name's length ahead of its text: 0x09 writes only inside this length. Growing
        // pads with zero characters, shrinking cuts the end.
        state_.penNames[pen].resize(c[3]);
        return Reply({0x08, c[3]});
    case 0x09:
    case 0x0B:
        return NameString(c);
    case 0x0A:
        return Reply({0x0A, BYTE(state_.penNames[pen].size())});
    case 0x0D:
        return Reply({0x0D, state_.dongleVersion[0], state_.dongleVersion[1], state_.dongleVersion[2]});
    case 0x0F:
        events.push_back(Event(0x0F, pen, c[3], c[4], c[5]));
        // The event is already queued. Answer then tries SingleForm, which has no case for this
        // code, so the command stays without a reply.
        return std::nullopt;
    case 0x10:
        return Mouse(c, events);
    case 0x11:
        state_.votingControl[pen] = {c[3], c[4]};
        return Echo(c);
    case 0x12:
        events.push_back(Event(0x12, pen, state_.penVersion[0], state_.penVersion[1], state_.penVersion[2]));
        return Reply({0x12, pen});
    case 0x21:
        if (c[2] == 6 && c[3] == 0) {
            state_.votingStarted = true;
            state_.standby = false;
        } else if (c[2] == 7 && c[3] == 0) {
            state_.votingStarted = false;
            state_.standby = true;
        } else {
            // Other arguments are kept as they came and leave both flags alone.
            state_.groupVoting = {c[2], c[3], c[4], c[5]};
        }
        return Reply({0x21, state_.groupVotingState});
    default:
        return std::nullopt;
    }
}

ReceiverReport SimulatedFirmware::Mouse(const ReceiverReport& c, std::vector<ReceiverReport>& events)
{
    BYTE pen = c[2];
    // Indexing creates the entry with its defaults, so a query for a pen not seen before answers
    // speed 10 for both axes.
    SimulatedPenMouse& m = state_.mouse[pen];
    ReceiverReport r = Echo(c);
    if (c[3] == 1 && c[4] == 1) {
        m.speed = c[5];
        // Only the second model takes a separate vertical speed, and zero there means the same as
        // c[5]. With c[5] = 12 and c[6] = 8 it stores 12 and 8; the first model stores 12 and 12.
        m.ySpeed = state_.model == ReceiverModel::Second && c[6] != 0 ? c[6] : c[5];
    } else if (c[3] == 1 && c[4] == 2) {
        r[5] = m.speed;
        r[6] = m.ySpeed;
    } else if (c[3] == 1 || c[3] == 2) {
        m.mode = c[3] == 1 ? 1 : 0;
        if (c[3] == 1 && c[5] != 0)
            m.speed = m.ySpeed = c[5];
        // Queued after the update, so the event carries the new mode and speeds.
        events.push_back(Event(0x10, pen, m.mode, m.speed, m.ySpeed));
    }
    return r;
}

ReceiverReport SimulatedFirmware::NameString(const ReceiverReport& c)
{
    BYTE pen = c[2];
    size_t offset = c[3];
    std::u16string& name = state_.penNames[pen];
    if (c[1] == 0x09) {
        // Writes up to four characters and drops those past the end: with length 6 and offset 4,
        // only indices 4 and 5 change.
        for (size_t i = 0; i < 4 && offset + i < name.size(); ++i)
            name[offset + i] = c[4 + i];
        return Reply({0x09, pen, 1});
    }
    ReceiverReport r = Reply({0x0B, pen, 0});
    BYTE count = 0;
    for (size_t i = 0; i < 4 && offset + i < name.size(); ++i, ++count)
        r[4 + i] = BYTE(name[offset + i]);
    // The count tells real characters from padding; it is 0 once the offset reaches the end of the
    // name.
    r[3] = count;
    return r;
}

ReceiverReport SimulatedFirmware::TableEntries(const ReceiverReport& c) const
{
    size_t index = c[2];
    ReceiverReport r = Reply({0x07, c[2], 0});
    BYTE count = 0;
    // Pages through the table four pens at a time: with six pens bound, index 4 returns two pens
    // and a count of 2.
    for (size_t i = index; i < state_.boundPens.size() && count < 4; ++i, ++count)
        r[4 + count] = state_.boundPens[i];
    r[3] = count;
    return r;
}

std::optional<ReceiverReport> SimulatedFirmware::SingleForm(
    const ReceiverReport& c, std::vector<ReceiverReport>& events)
{
    bool second = state_.model == ReceiverModel::Second;
    BYTE pen = c[2];
    // Handled ahead of the model check below because the first model can answer it too, when the
    // state allows.
    if (c[1] == 0x30) {
        if (!second && !state_.answersVersionQuery)
            return std::nullopt;
        return Reply({0x30, BYTE(state_.model)});
    }
    if (!second)
        return std::nullopt;
    switch (c[1]) {
    case 0x13:
        state_.laserLevel[pen] = c[5];
        break;
    case 0x41:
        events.push_back(Event(0x41, pen, state_.battery, state_.penStatus,
            BYTE(state_.stelkVoting.count(pen)), BYTE(state_.rollCall)));
        break;
    case 0x42:
        // -1 stands for no pen; a zero c[3] clears the setting whichever pen held it.
        state_.studentTeacherPen = c[3] ? pen : -1;
        events.push_back(Event(0x42, pen, c[3]));
        break;
    case 0x43:
        state_.rollCall = c[2] == 1;
        break;
    case 0x44:
        if (c[3] == 0)
            state_.penLed[pen] = {c[4], c[5]};
        else
            state_.penLed.erase(pen);
        break;
    case 0x46:
        state_.votingInfo.push_back(c);
        break;
    case 0x47:
        state_.stelkVoting.insert(pen);
        break;
    case 0x48:
        state_.stelkVoting.erase(pen);
        break;
    case 0x4C:
        // Switching off stores 0 and keeps the entry, unlike the LED case, which erases it.
        state_.highSpeed[pen] = c[3] == 1 ? c[4] : 0;
        break;
    case 0x50:
        state_.customTPenButton = c[3] == 1;
        break;
    default:
        // Returns before the shared echo, so an unknown code gets no reply.
        return std::nullopt;
    }
    return Echo(c);
}

} // namespace hid
