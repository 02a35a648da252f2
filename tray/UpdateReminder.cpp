/*
 * Splits the reminder into reading and deciding: ReadUpdateCheckValues fetches the registry
 * values, and DecideUpdateReminder judges them against a time the caller passes in.
 * NextReminderStep flips the caller's phase, so checks and re-arms alternate.
 */
#include "tray/UpdateReminder.h"

#include "whiteboard/shell/common/GeneralKey.h"

namespace tray {

ReminderStep NextReminderStep(ReminderPhase& phase)
{
    if (phase == ReminderPhase::Check) {
        phase = ReminderPhase::Rearm;
        return ReminderStep::RunCheck;
    }
    phase = ReminderPhase::Check;
    return ReminderStep::Rearm;
}

std::optional<int64_t> UpdatePeriodSeconds(std::optional<DWORD> updatePeriod)
{
    if (!updatePeriod)
        return std::nullopt;
    switch (*updatePeriod) {
    case 0:
        return 86400;
    case 1:
        return 604800;
    case 2:
        return 2592000;
    default:
        return 0;
    }
}

ReminderOutcome DecideUpdateReminder(const std::optional<UpdateCheckValues>& values, int64_t now)
{
    if (!values)
        return ReminderOutcome::Nothing;
    const std::optional<int64_t> period = UpdatePeriodSeconds(values->updatePeriod);
    // A missing time counts as now, which puts a daily, weekly or monthly check a whole period
    // ahead; a stored 0 is due at once.
    const int64_t previous = values->preUpdateTime ? int64_t(*values->preUpdateTime) : now;
    const DWORD check = values->bCheck.value_or(0);
    if (!period || check == 0)
        return ReminderOutcome::Rearm;
    // With period 1 and a previous time of 1000000, due is 1604800: 1604799 still re-arms, 1604800
    // starts the check.
    const int64_t due = previous == 0 ? now : previous + *period;
    return now < due ? ReminderOutcome::Rearm : ReminderOutcome::StartUpdateCheck;
}

std::optional<UpdateCheckValues> ReadUpdateCheckValues()
{
    if (!GeneralKeyOpens())
        return std::nullopt;
    return UpdateCheckValues{
        ReadGeneralDword(u"UpdatePeriod"), ReadGeneralDword(u"bCheck"), ReadGeneralDword(u"PreUpdateTime")};
}

} // namespace tray
