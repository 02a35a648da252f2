/*
 * Moves each pen's cursor window at most once per stored position, shifted by its shape: shape 2
 * at (100, 100) goes to (82, 82).
 */
#include "whiteboard/shell/app/StudentCursors.h"

std::optional<POINT> StudentCursorPlace(int shape, POINT position)
{
    switch (shape) {
    case 0:
        return POINT{position.x - 5, position.y};
    case 1:
        return POINT{position.x, position.y - 32};
    case 2:
        return POINT{position.x - 18, position.y - 18};
    case 3:
        return POINT{position.x - 13, position.y - 13};
    default:
        return std::nullopt;
    }
}

void StudentCursorTimerProc(const std::array<StudentCursorWindow*, kStudentPens>& windows,
    std::array<POINT, kStudentPens>& positions, std::atomic<int>& moved)
{
    for (int pen = 0; pen < kStudentPens; ++pen) {
        StudentCursorWindow* window = windows[pen];
        if (!window || window->Placed() || !moved)
            continue;
        // Claimed before the point is read: a position stored after the read clears the flag
        // again, so a later round moves the window once more.
        window->Placed() = 1;
        const POINT position{
            std::atomic_ref<LONG>(positions[pen].x).load(), std::atomic_ref<LONG>(positions[pen].y).load()};
        if (const std::optional<POINT> place = StudentCursorPlace(window->Shape(), position))
            window->MoveTo(*place);
    }
    moved = 0;
}
