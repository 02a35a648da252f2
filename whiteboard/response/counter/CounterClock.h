#pragma once
// What the clock and counter panel shows and how its input changes it, without a window: the
// three digit pairs, the pair being edited, the clock (24 or 12 hours) and the count up or down
// with its pause. The panel feeds it clicks, keys, buttons and the times of its timer, and
// paints the pairs it answers.
//
// The pairs are held right to left. With the clock: second, minute, hour. With the counter:
// sixtieths of a second, seconds, minutes; the right pair keeps that one unit while it is edited,
// shown and counted down from, so a count-down from 00 00 30 lasts half a second.

#include "platform/base/WinTypes.h"

#include <array>

class CounterClock {
public:
    static constexpr int kNoField = -1;
    // The digit area: pairs from x 18 to 210, y 25 to 70 (to 77 for the clock's repaint).
    static constexpr RECT kDigitArea{18, 25, 210, 70};

    struct LocalTime {
        int hour = 0;
        int minute = 0;
        int second = 0;
    };

    // The clock on (24-hour) with the time now.
    void StartClock(const LocalTime& now);
    // The counter on, empty.
    void StartCounter();
    // 12-hour display on or off; only with the clock.
    void SetTwelveHour(bool on);
    // The clock's tick.
    void ShowTime(const LocalTime& now);

    // A left press in client coordinates: the pair under it is selected and cleared when the
    // counter can be edited; anywhere else the selection ends.
    void PressAt(POINT at);
    // A key press (virtual-key code) while the panel has the keys; true when the pairs changed.
    bool Key(UINT vk);
    // An up (+1) or down (-1) button of pair field.
    void Step(int field, int delta);

    // Start or resume, pause, stop and clear; now is the tick count in milliseconds.
    void Start(DWORD now);
    void Pause(DWORD now);
    void Reset();
    // The count's tick: the pairs from the time counted; true when a count-down reached zero
    // and the counter was cleared.
    bool Tick(DWORD now);
    // The panel is hidden: clock and count stop.
    void Close();

    // The pairs as painted: the hour taken modulo 12 by the 12-hour clock.
    std::array<int, 3> Shown() const;
    const std::array<int, 3>& Fields() const { return m_fields; }
    int Selected() const { return m_selected; }
    bool ClockMode() const { return m_clockMode; }
    bool TwelveHour() const { return m_twelveHour; }
    bool Counting() const { return m_counting; }
    bool Paused() const { return m_paused; }
    // Whether the counter takes edits: counter mode with no count running.
    bool Editable() const { return !m_clockMode && !m_counting; }
    // The count's direction: down from a set time, else up from zero.
    bool CountsDown() const { return m_countDown; }

private:
    int Total() const;
    DWORD Elapsed(DWORD now) const;
    void ShowCount(DWORD milliseconds, bool wrapMinutes);

    bool m_clockMode = false;
    bool m_twelveHour = false;
    int m_selected = kNoField;
    bool m_counting = false;
    bool m_paused = false;
    bool m_countDown = false;
    std::array<int, 3> m_fields{};
    // The count: its length when counting down, the time counted before the last pause, and
    // the tick count it last ran from.
    DWORD m_countLength = 0;
    DWORD m_countedBefore = 0;
    DWORD m_runningSince = 0;
};
