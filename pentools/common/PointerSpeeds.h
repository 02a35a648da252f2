#pragma once
// The pointer speeds of the teacher pen (pen 0) as the three speed tools offer them, and how a
// speed the receiver reports puts their control.

#include "platform/base/WinTypes.h"

#include <optional>
#include <span>

// The teacher-pen setting's slider, positions 1 to 4.
std::span<const BYTE> PenSetupSpeeds();
// The position of a reported speed; 2 for a speed not in the table.
int PenSetupPosition(BYTE speed);

// The pointer setup's slider: 1 to 3 on a first-model receiver, 1 to 4 on a second-model one.
std::span<const BYTE> PointerSetupSpeeds(bool secondModel);
struct PointerSetupSync {
    int position = 1;
    // A speed to set at once: the first model's 12, which its slider does not offer, becomes 10.
    std::optional<BYTE> correction;
};
PointerSetupSync SyncPointerSetup(bool secondModel, BYTE speed);

// The pointer speed tool's buttons: 1 Slow, 2 Normal, 3 Fast.
BYTE PointerSpeedValue(int choice);
// The button a reported speed presses; nothing for a speed of none of them.
std::optional<int> PointerSpeedButtonFor(BYTE speed);

// The position (1-based) of speed in values; nothing when it is not there.
std::optional<int> PositionOf(std::span<const BYTE> values, BYTE speed);
