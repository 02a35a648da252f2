/*
 * Holds the digit groups and the selection behind the display, which serve both as an editable
 * limit and as a running clock. A click selects a group and zeroes it, keys then fill it, and
 * steps are clamped to the group's range. Show overwrites the same fields, so LimitSeconds has to
 * be read before the first Show.
 */
#include "whiteboard/camera/recordcore/RecordTime.h"

#include <algorithm>

namespace {

constexpr UINT kEscape = 0x1B;
constexpr UINT kDigit0 = 0x30;
constexpr UINT kNumpad0 = 0x60;

} // namespace

int& RecordTime::Value(int group)
{
    switch (group) {
    case Hours:
        return m_nHours;
    case Minutes:
        return m_nMinutes;
    default:
        return m_nSeconds;
    }
}

void RecordTime::Step(int group, int delta)
{
    SetClamped(group, Value(group) + delta);
    m_nSelected = group;
}

void RecordTime::SetClamped(int group, int value)
{
    Value(group) = std::clamp(value, 0, Max(group));
}

void RecordTime::Click(POINT point)
{
    if (point.y < 61 || point.y > 99 || point.x < 21 || point.x > 119) {
        m_nSelected = None;
        return;
    }
    // Counts 30-pixel columns from the right: x 100 gives 0 (seconds), 70 gives 1, 40 gives 2, and
    // 21 to 30 gives 3, which is no group.
    const int group = (120 - point.x) / 30;
    // The strip before the hours clears the group already selected.
    if (group <= Hours)
        m_nSelected = group;
    if (m_nSelected != None)
        Value(m_nSelected) = 0;
}

bool RecordTime::Key(UINT key)
{
    if (m_nSelected == None)
        return false;
    int& value = Value(m_nSelected);
    if (key == kEscape) {
        value = 0;
        return true;
    }
    int digit;
    if (key >= kDigit0 && key <= kDigit0 + 9)
        digit = int(key - kDigit0);
    else if (key >= kNumpad0 && key <= kNumpad0 + 9)
        digit = int(key - kNumpad0);
    else
        return false;
    // A leading zero leaves the value 0, so the next digit still counts as the first.
    if (value == 0) {
        value = digit;
        return true;
    }
    // The second digit ends the selection: 5 then 7 gives 57, but 7 then 5 in minutes is cut from
    // 75 to 59.
    value = std::min(value * 10 + digit, Max(m_nSelected));
    m_nSelected = None;
    return true;
}

void RecordTime::Clear()
{
    m_nSeconds = m_nMinutes = m_nHours = 0;
}

int RecordTime::Show(int t, int hoursX)
{
    t = std::max(t, 0);
    const int hours = std::min(t / 3600, 99);
    const int minutes = (t % 3600) / 60;
    const int seconds = t % 60;
    // Tested from the largest group down, so the returned x also covers changes further right.
    int from = -1;
    if (hours != m_nHours)
        from = hoursX;
    else if (minutes != m_nMinutes)
        from = 48;
    else if (seconds != m_nSeconds)
        from = 82;
    m_nHours = hours;
    m_nMinutes = minutes;
    m_nSeconds = seconds;
    return from;
}
