#pragma once
// The receiver's commands that give a pen to a student as a pointer and take it back, and set
// its pointer speed. The program runs them on the receiver's thread; tests record them.

#include "platform/base/WinTypes.h"

class StudentPenReceiver {
public:
    virtual ~StudentPenReceiver() = default;
    // action 1 mouse mode on (with the student slot 1..6), 2 off.
    virtual void EnableDisableMouse(BYTE pen, BYTE action, BYTE slot) = 0;
    virtual void SetMouseSpeed(BYTE pen, BYTE speed) = 0;
};
