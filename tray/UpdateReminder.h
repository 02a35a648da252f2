#pragma once
// The update reminder on timer 370: a check on one firing, a re-arm on the next, and the
// check's decision from the values the update checker and the installer leave under HKLM
// "SOFTWARE\boardapp\General".

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <optional>

namespace tray {

inline constexpr UINT kReminderTimer = 370;
inline constexpr UINT kReminderFirstMs = 300000;
inline constexpr UINT kReminderRearmMs = 1440000;

// The process-wide phase flag: Check (0) runs the reminder, Rearm (1) only re-arms the timer.
enum class ReminderPhase : BYTE { Check = 0, Rearm = 1 };

// What one firing of timer 370 does in a phase, and the phase it leaves.
enum class ReminderStep { RunCheck, Rearm };
ReminderStep NextReminderStep(ReminderPhase& phase);

// The values as read; a missing value is nothing.
struct UpdateCheckValues {
    std::optional<DWORD> updatePeriod;
    std::optional<DWORD> bCheck;
    std::optional<DWORD> preUpdateTime;
};

// Seconds between checks for "UpdatePeriod" 0 (daily), 1 (weekly) and 2 (monthly), 0 for any
// other value; nothing when the value is missing, which never reminds.
std::optional<int64_t> UpdatePeriodSeconds(std::optional<DWORD> updatePeriod);

enum class ReminderOutcome { Nothing, Rearm, StartUpdateCheck };
// The check at now (seconds): values is nothing when the key cannot be opened.
ReminderOutcome DecideUpdateReminder(const std::optional<UpdateCheckValues>& values, int64_t now);

// The values from the registry; nothing when the key cannot be opened.
std::optional<UpdateCheckValues> ReadUpdateCheckValues();

} // namespace tray
