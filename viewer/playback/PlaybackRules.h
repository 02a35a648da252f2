#pragma once
// The playback window's plain rules: the five-second steps, the progress bar's seek and played
// width, the corner resize that keeps the video at 4:3, full screen's places, where an opened
// picture lies in the view, and the window's own border test. Nothing here touches a window.

#include "platform/base/WinTypes.h"

#include <QRect>
#include <QSize>
#include <array>
#include <optional>

namespace viewer {

// The window and its video area at start, in the window's client coordinates.
inline constexpr int kPlaybackWidth = 666;
inline constexpr int kPlaybackHeight = 565;
inline constexpr RECT kPlaybackViewPlace{13, 21, 13 + 640, 21 + 480};
// The progress bar: left edge, top and width at start, 4 pixels high; its thumb's size and its
// place while nothing plays.
inline constexpr int kBarLeft = 20;
inline constexpr int kBarTop = 505;
inline constexpr int kBarWidth = 623;
inline constexpr int kBarHeight = 4;
inline constexpr SIZE kThumbSize{23, 11};
inline constexpr POINT kThumbRest{20, 502};
// The narrowest window the corner gives.
inline constexpr int kMinimumPlaybackWidth = 646;

// Five seconds back, not before frame 0; the frame rate counts in whole frames.
UINT RewindTarget(UINT current, float frameRate);
// Five seconds on; at or past the end it is the last frame, never a wrap to frame 0.
UINT ForwardTarget(UINT current, float frameRate, UINT frames);

// The frame under x (client coordinates) on a bar of barWidth: (x - 20) / width x frames,
// truncated, at most the last frame; 0 left of the bar and for an empty clip.
UINT SeekFrameAt(int x, int barWidth, UINT frames);
// How much of the bar is played at frame current (whole-number arithmetic); 0 for an empty clip.
int PlayedWidth(UINT current, int barWidth, UINT frames);

// The window resized from its corner by dx (screen pixels), the video kept at 4:3: nothing when
// the window would be narrower than 646 pixels or not fit the work area.
struct PlaybackResize {
    RECT window; // screen
    SIZE view;
    int barWidthChange;
    int barTopChange;
    // The stop, rewind, play and forward buttons' and the volume slider's x, and how far they,
    // the border buttons and the bar move down.
    std::array<int, 4> transportX;
    int volumeX;
};
std::optional<PlaybackResize> ResizePlayback(const RECT& viewOnScreen, int dx, SIZE workArea);

// Full screen on a screen of cx x cy with a Restore picture of w x h.
struct PlaybackFullScreen {
    RECT window;
    RECT view; // client coordinates
    POINT restore;
};
PlaybackFullScreen FullScreenPlaces(SIZE screen, SIZE restorePicture);

// An opened picture in the view: at its own size and centred when it fits, else scaled down to
// fit and centred.
QRect PictureRect(QSize picture, QSize view);

// The window's own border test on screen points. The corners answer their sizing codes; in full
// screen everything is client (near the Restore button it shows); else the progress bar strip
// is client and shows the thumb while a clip is open, and the rest drags the window.
enum class PlaybackHit { TopLeft = 13, TopRight = 14, BottomLeft = 16, BottomRight = 17, Bar = 4, Body = 3 };
PlaybackHit HitTestPlayback(const RECT& window, POINT point, int barTop, int barWidth);
// Full screen: whether the point lies where the Restore button shows.
bool NearRestoreButton(POINT point, SIZE screen, SIZE restorePicture);

} // namespace viewer
