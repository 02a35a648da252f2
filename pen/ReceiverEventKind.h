#pragma once
// What one receiver report carried, as QuorPlus_HID::GetHIDData tells its caller.

#include "platform/base/WinTypes.h"

enum class ReceiverEventKind : BYTE {
    // An unlisted report or sub-code, an unreadable packet, or motion already injected.
    Nothing = 0,
    PenMotion = 1,
    PenStatus = 2,
    MouseMode = 3,
    PenEcho = 4,
    VotingAnswer = 5,
    ClickedButton = 6,
    TailButton = 7,
    PenVersion = 8,
    StelkButtonEvent = 9,
    StudentTeacher = 10,
    StelkVotingAnswer = 12,
};
