/*
 * Works out the playback window's numbers from plain arguments and keeps no state, so calls may
 * come in any order. Seeking and stepping forward stay within the clip, and an empty clip gives 0
 * instead of a division by zero. The resize and full-screen results share the same margins round
 * the view, 13 left, 21 above, 26 and 85 in all, and must change together.
 */
#include "viewer/playback/PlaybackRules.h"

#include <algorithm>

namespace viewer {

namespace {

constexpr int kStepSeconds = 5;
constexpr int kCorner = 10;

bool inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

UINT RewindTarget(UINT current, float frameRate)
{
    // The rate is cut to whole frames first: 29.97 a second steps 5 x 29 = 145. Signed 64-bit
    // values let the difference go below zero instead of wrapping.
    const int64_t step = int64_t(kStepSeconds) * int64_t(frameRate);
    return UINT(std::max<int64_t>(int64_t(current) - step, 0));
}

UINT ForwardTarget(UINT current, float frameRate, UINT frames)
{
    const int64_t target = int64_t(current) + int64_t(kStepSeconds) * int64_t(frameRate);
    if (frames == 0)
        return 0;
    return target >= int64_t(frames) ? frames - 1 : UINT(target);
}

UINT SeekFrameAt(int x, int barWidth, UINT frames)
{
    if (frames == 0 || barWidth <= 0 || x <= kBarLeft)
        return 0;
    // On the 623-pixel bar x = 642 gives 622 / 623 x 40 = 39.9, frame 39; the minimum catches an x
    // beyond the right end.
    const double frame = double(x - kBarLeft) / double(barWidth) * double(frames);
    return std::min(UINT(frame), frames - 1);
}

int PlayedWidth(UINT current, int barWidth, UINT frames)
{
    if (frames == 0 || barWidth <= 0)
        return 0;
    // Multiplied in 64 bits before dividing: frame 10 of 40 on 623 pixels gives 6230 / 40 = 155.
    return int(uint64_t(current) * uint64_t(barWidth) / frames);
}

std::optional<PlaybackResize> ResizePlayback(const RECT& view, int dx, SIZE workArea)
{
    const int d = int(view.right - view.left) + dx;
    const int e = d * 3 / 4;
    // A view 740 wide is 555 high and makes a window of 766 x 640.
    if (d + 26 < kMinimumPlaybackWidth || d + 26 >= workArea.cx || e + 85 >= workArea.cy)
        return std::nullopt;
    PlaybackResize r;
    const int left = int(view.left) - 13;
    const int top = int(view.top) - 21;
    r.window = RECT{left, top, left + d + 26, top + e + 85};
    r.view = SIZE{d, e};
    r.barWidthChange = dx;
    r.barTopChange = int(view.top) + e - int(view.bottom);
    r.transportX = {d / 2 - 95, d / 2 - 50, d / 2 - 6, d / 2 + 48};
    r.volumeX = d / 2 + 100;
    return r;
}

PlaybackFullScreen FullScreenPlaces(SIZE screen, SIZE restore)
{
    const int cx = int(screen.cx), cy = int(screen.cy);
    const int w = int(restore.cx), h = int(restore.cy);
    PlaybackFullScreen f;
    // The window overhangs the screen by its own margins, so its frame falls outside and the view
    // spans the screen's full width.
    f.window = RECT{-13, -21, -13 + cx + 26, -21 + cy + 85};
    f.view = RECT{13, h + 21, 13 + cx, h + 21 + cy - 2 * h};
    f.restore = POINT{cx - w, 21};
    return f;
}

QRect PictureRect(QSize picture, QSize view)
{
    if (picture.isEmpty() || view.isEmpty())
        return {};
    int width = picture.width(), height = picture.height();
    if (width > view.width() || height > view.height()) {
        // The larger ratio decides: 1280 x 720 in 640 x 480 gives 2, not 1.5, so 640 x 360.
        const double scale = std::max(double(width) / view.width(), double(height) / view.height());
        // The longer side fills the view exactly.
        width = int(width / scale + 0.5);
        height = int(height / scale + 0.5);
    }
    return QRect((view.width() - width) / 2, (view.height() - height) / 2, width, height);
}

PlaybackHit HitTestPlayback(const RECT& w, POINT p, int barTop, int barWidth)
{
    if (inside(RECT{w.left, w.top, w.left + kCorner, w.top + kCorner}, p))
        return PlaybackHit::TopLeft;
    if (inside(RECT{w.left, w.bottom - kCorner, w.left + kCorner, w.bottom}, p))
        return PlaybackHit::BottomLeft;
    if (inside(RECT{w.right - kCorner, w.top, w.right, w.top + kCorner}, p))
        return PlaybackHit::TopRight;
    if (inside(RECT{w.right - kCorner, w.bottom - kCorner, w.right, w.bottom}, p))
        return PlaybackHit::BottomRight;
    const RECT bar{
        w.left + kBarLeft, w.top + barTop, w.left + kBarLeft + barWidth, w.top + barTop + kBarHeight};
    return inside(bar, p) ? PlaybackHit::Bar : PlaybackHit::Body;
}

bool NearRestoreButton(POINT p, SIZE screen, SIZE restore)
{
    const int cx = int(screen.cx), w = int(restore.cx), h = int(restore.cy);
    return inside(RECT{cx - w - 37, 21, cx + 13, h + 21}, p);
}

} // namespace viewer
