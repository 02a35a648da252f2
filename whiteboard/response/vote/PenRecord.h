#pragma once
// What the voting engine keeps of one bound pen.

#include "platform/base/WinTypes.h"

#include <QString>

struct PenRecord {
    // Student pens as mice: 1 to be given to a student panel, 2 to be taken back, 3 switched, 4
    // switched but the pen reports mouse mode off.
    BYTE mouseState = 0;
    // 1 bound (read from the receiver's table), 0 reporting (a status within 12 s), 2 lost.
    BYTE link = 0;
    // 1 after a status report; 0 after the watchdog fired or the receiver was lost.
    int alive = 0;
    // The last battery level reported, 1 to 3.
    BYTE battery = 0;
    // The voting control the pen confirmed; 0 none.
    BYTE acknowledgedControl = 0;
    // The running vote's answer bits: choice k (1 to 6) is 1 << k; 0 no answer.
    BYTE answer = 0;
    // 0x01: the mode command went to this pen alone; 0x10: the pen confirmed the control.
    BYTE flags = 0;
    BYTE penId = 0;
    // The student's name from the class database; empty without one.
    QString name;
    int nameKnown = 0;
};
