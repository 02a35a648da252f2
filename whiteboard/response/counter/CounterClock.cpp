/*
 * Keeps three digit pairs and lets them be either a clock or a counter. In counter mode a press
 * picks a pair, keys or steps fill it, and Start turns the pairs into a length in milliseconds;
 * each Tick then rewrites the same pairs from the time counted. Because the count overwrites what
 * was typed, edits are taken only while nothing counts. Times come in from the caller as tick
 * counts, so no method reads a clock itself.
 */
#include "whiteboard/response/counter/CounterClock.h"

#include "platform/ui/WindowMessages.h"

#include <algorithm>

namespace {

constexpr int kUnitsPerSecond = 60;
// The upper bounds of the pairs, right to left.
constexpr std::array<int, 3> kLimits{59, 59, 99};

int DigitOf(UINT vk)
{
    if (vk >= '0' && vk <= '9')
        return int(vk - '0');
    if (vk >= 0x60 && vk <= 0x69)
        return int(vk - 0x60);
    return -1;
}

} // namespace

void CounterClock::StartClock(const LocalTime& now)
{
    m_clockMode = true;
    m_twelveHour = false;
    m_counting = false;
    m_paused = false;
    m_selected = kNoField;
    ShowTime(now);
}

void CounterClock::StartCounter()
{
    m_twelveHour = false;
    m_clockMode = false;
    Reset();
}

void CounterClock::SetTwelveHour(bool on)
{
    if (m_clockMode)
        m_twelveHour = on;
}

void CounterClock::ShowTime(const LocalTime& now)
{
    if (!m_clockMode)
        return;
    m_fields = {now.second, now.minute, now.hour};
}

void CounterClock::PressAt(POINT at)
{
    m_selected = kNoField;
    if (!Editable())
        return;
    if (at.y < 26 || at.y > 71 || at.x <= 20 || at.x >= 205)
        return;
    // Counted from the right edge in steps of 60: x 204 gives 0, x 100 gives 105 / 60 = 1. From x
    // 21 to 25 the division gives 3, which the cap turns into the left pair.
    m_selected = std::min((205 - int(at.x)) / 60, 2);
    m_fields[size_t(m_selected)] = 0;
}

bool CounterClock::Key(UINT vk)
{
    if (!Editable() || m_selected == kNoField)
        return false;
    int& field = m_fields[size_t(m_selected)];
    if (vk == VK_ESCAPE) {
        field = 0;
        return true;
    }
    const int digit = DigitOf(vk);
    if (digit < 0)
        return false;
    if (field == 0) {
        field = digit;
        return true;
    }
    // A second digit ends the entry: 7 then 5 makes 75, held at 59 for the middle pair.
    field = std::min(field * 10 + digit, kLimits[size_t(m_selected)]);
    m_selected = kNoField;
    return true;
}

void CounterClock::Step(int field, int delta)
{
    if (!Editable() || field < 0 || field > 2)
        return;
    int& value = m_fields[size_t(field)];
    value = std::clamp(value + delta, 0, kLimits[size_t(field)]);
}

int CounterClock::Total() const
{
    return m_fields[0] + 60 * m_fields[1] + 3600 * m_fields[2];
}

void CounterClock::Start(DWORD now)
{
    if (m_clockMode)
        return;
    m_selected = kNoField;
    if (m_counting) {
        if (m_paused) {
            m_paused = false;
            m_runningSince = now;
        }
        return;
    }
    m_counting = true;
    m_paused = false;
    m_countDown = Total() > 0;
    m_countLength = DWORD((m_fields[2] * 60 + m_fields[1]) * 1000 + m_fields[0] * 1000 / kUnitsPerSecond);
    m_countedBefore = 0;
    m_runningSince = now;
}

void CounterClock::Pause(DWORD now)
{
    if (m_clockMode || !m_counting || m_paused)
        return;
    // Taken before m_paused is set, because Elapsed answers the old m_countedBefore once paused.
    m_countedBefore = Elapsed(now);
    m_paused = true;
}

void CounterClock::Reset()
{
    m_counting = false;
    m_paused = false;
    m_countDown = false;
    m_selected = kNoField;
    m_fields = {};
    m_countLength = m_countedBefore = m_runningSince = 0;
}

DWORD CounterClock::Elapsed(DWORD now) const
{
    // Unsigned subtraction stays right when the tick count wraps past zero between the two times.
    return m_paused ? m_countedBefore : m_countedBefore + (now - m_runningSince);
}

void CounterClock::ShowCount(DWORD milliseconds, bool wrapMinutes)
{
    const int minutes = int(milliseconds / 60000);
    // With 4500 ms the remainder 500 gives 500 * 60 / 1000 = 30 in the right pair and 4 seconds. A
    // count-down may start from 99 minutes, so only the count up wraps them at 60.
    m_fields = {int(milliseconds % 1000 * kUnitsPerSecond / 1000), int(milliseconds / 1000 % 60),
        wrapMinutes ? minutes % 60 : minutes};
}

bool CounterClock::Tick(DWORD now)
{
    if (m_clockMode || !m_counting || m_paused)
        return false;
    const DWORD elapsed = Elapsed(now);
    if (!m_countDown) {
        ShowCount(elapsed, true);
        return false;
    }
    if (elapsed >= m_countLength) {
        Reset();
        return true;
    }
    ShowCount(m_countLength - elapsed, false);
    return false;
}

void CounterClock::Close()
{
    // A count the panel's closing stops leaves an empty counter, as one that ran out does.
    m_clockMode = false;
    m_twelveHour = false;
    Reset();
}

std::array<int, 3> CounterClock::Shown() const
{
    std::array<int, 3> shown = m_fields;
    if (m_clockMode && m_twelveHour)
        shown[2] %= 12;
    return shown;
}
