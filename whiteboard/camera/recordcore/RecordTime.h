#pragma once
// The three-group digit display of the recording panels: the time limit the teacher sets
// (hours, minutes, seconds) and, while recording, the elapsed or remaining time. Clicks on the
// digits select a group, keys type into it; the widget only paints what this holds.

#include "platform/base/WinTypes.h"

struct RecordTime {
    enum Group : int { None = -1, Seconds = 0, Minutes = 1, Hours = 2 };

    int m_nSeconds = 0;
    int m_nMinutes = 0;
    int m_nHours = 0;
    int m_nSelected = None;

    static int Max(int group) { return group == Hours ? 99 : 59; }
    int& Value(int group);
    int Value(int group) const { return const_cast<RecordTime*>(this)->Value(group); }

    // An up or down button: one step, clamped, and the group becomes the selected one.
    void Step(int group, int delta);
    // A typed value of a hidden edit, clamped to its group.
    void SetClamped(int group, int value);
    // A left press in client coordinates (only while not recording).
    void Click(POINT point);
    // A key while a group is selected; false when the key is not one of the display's.
    bool Key(UINT key);
    int LimitSeconds() const { return m_nHours * 3600 + m_nMinutes * 60 + m_nSeconds; }
    void Clear();

    // Shows t seconds; the x from which the digits changed (hoursX, 48 for the minutes, 82 for
    // the seconds), or -1 when nothing changed.
    int Show(int t, int hoursX);
    // The value the display shows while recording: the time left when there is a limit.
    static int Shown(int elapsedSeconds, int limitSeconds)
    {
        return limitSeconds > 0 ? limitSeconds - elapsedSeconds : elapsedSeconds;
    }
};
