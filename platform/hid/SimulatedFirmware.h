#pragma once
// What a simulated pen receiver does with a command: the reply it puts in input report 3 and
// the event reports (id 5) it sends on its own afterwards. Both receiver models are modelled:
// the first answers the classic command set, the second the single-receiver form and the
// classic commands both models share.

#include "platform/base/WinTypes.h"

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hid {

enum class ReceiverModel { First = 1, Second = 2 };

using ReceiverReport = std::array<BYTE, 8>;

struct SimulatedPenMouse {
    BYTE mode = 0;
    BYTE speed = 10;
    BYTE ySpeed = 10;
};

// The receiver's state as the commands leave it; tests read it and may preset it.
struct SimulatedReceiverState {
    ReceiverModel model = ReceiverModel::First;
    bool answersVersionQuery = true;
    std::array<BYTE, 2> versionNumber{1, 0};
    std::array<BYTE, 3> dongleVersion{1, 2, 3};
    std::array<BYTE, 3> penVersion{2, 0, 1};
    BYTE battery = 4;
    BYTE penStatus = 1;
    std::vector<BYTE> boundPens;
    bool bindingFinished = true;
    std::map<BYTE, std::u16string> penNames;
    std::map<BYTE, SimulatedPenMouse> mouse;
    bool votingStarted = false;
    bool standby = false;
    std::map<BYTE, std::pair<BYTE, BYTE>> votingControl;
    std::array<BYTE, 4> groupVoting{};
    BYTE groupVotingState = 0;
    std::map<BYTE, BYTE> laserLevel;
    bool rollCall = false;
    std::map<BYTE, std::array<BYTE, 2>> penLed;
    std::map<BYTE, BYTE> highSpeed;
    std::optional<bool> customTPenButton;
    std::set<BYTE> stelkVoting;
    std::set<BYTE> pausedMouse;
    int studentTeacherPen = -1;
    std::vector<ReceiverReport> votingInfo;
};

class SimulatedFirmware {
public:
    explicit SimulatedFirmware(SimulatedReceiverState& state);

    // command: the output report as written, [4, code, bytes...]. Events are appended.
    std::optional<ReceiverReport> Answer(const ReceiverReport& command, std::vector<ReceiverReport>& events);

private:
    std::optional<ReceiverReport> Classic(const ReceiverReport& c, std::vector<ReceiverReport>& events);
    std::optional<ReceiverReport> SingleForm(const ReceiverReport& c, std::vector<ReceiverReport>& events);
    ReceiverReport Mouse(const ReceiverReport& c, std::vector<ReceiverReport>& events);
    ReceiverReport NameString(const ReceiverReport& c);
    ReceiverReport TableEntries(const ReceiverReport& c) const;
    bool FirstModelOnly(BYTE code) const;

    SimulatedReceiverState& state_;
};

} // namespace hid
