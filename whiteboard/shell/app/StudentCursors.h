#pragma once
// The six student pens' cursor windows as the 80 ms timer moves them. The pen input stores a
// pen's position and clears its window's placed flag; the 50 ms timer sets the moved flag at
// every tick; the timer then places each unplaced window once, shifted by its cursor shape's
// hot spot.

#include "platform/base/WinTypes.h"

#include <array>
#include <atomic>
#include <optional>

inline constexpr int kStudentPens = 6;

class StudentCursorWindow {
public:
    virtual ~StudentCursorWindow() = default;

    // 0 to 3; any other shape is never moved.
    virtual int Shape() const = 0;
    virtual std::atomic<int>& Placed() = 0;
    // On the timer's thread: the window goes there (its size, z-order and activation kept).
    virtual void MoveTo(POINT topLeft) = 0;
};

// Where a window with the shape goes for a pen at position; nothing for an unknown shape.
std::optional<POINT> StudentCursorPlace(int shape, POINT position);

// One round of the 80 ms timer. windows: in pen order, null where no window exists; positions:
// each coordinate read whole, as the receiver and UI threads write them.
void StudentCursorTimerProc(const std::array<StudentCursorWindow*, kStudentPens>& windows,
    std::array<POINT, kStudentPens>& positions, std::atomic<int>& moved);
