#pragma once
// Copies of the desktop into a picture: the whole screen scaled into a destination with the
// cursor drawn where it is (the recording frame pump, the view's capture into a picture), and a
// region of the screen stretched into one (the capture of the screen as a page background).
//
// GrabScreenWithCursor keeps one screen picture for the life of the process, grown to the
// screen's size when needed and never shrunk; callers on more than one thread share it under
// its own lock. The width always fills the destination; the height follows the source's
// aspect ratio, centred, with black above and below. A source rectangle of no width or height
// draws nothing.

#include <QPoint>
#include <functional>

class QPainter;

// The cursor at (x, y), its hot spot there. Our own arrow: the window system does not give the
// desktop's cursor picture to programs. Always true.
bool DrawCursorAt(QPainter& dc, int x, int y);

void GrabScreenWithCursor(QPainter& dc, int destinationWidth, int destinationHeight, int drawCursor,
    int sourceLeft, int sourceTop, int sourceRight, int sourceBottom);

// The screen from 5 pixels right of and below (left, top), (right - left) x (bottom - top),
// stretched into (0, 0, width, height); the cursor is not drawn. The layer dialogs are hidden
// around the copy.
void GrabScreenRegion(
    QPainter& dc, int destinationWidth, int destinationHeight, int left, int top, int right, int bottom);

// Where GrabScreenRegion hides (false) and shows (true) the frame's three layer dialogs; the
// frame sets it.
void SetLayerDialogsSwitch(std::function<void(bool shown)> showLayers);

// Where the cursor is, in screen pixels; tests put it in place.
void SetCursorPositionSource(std::function<QPoint()> source);
