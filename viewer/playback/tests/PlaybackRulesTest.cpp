/*
 * Checks the calculations behind the playback window: stepping and seeking by frame, resizing from
 * the corner, the full-screen layout, fitting a picture and telling which part of the window a
 * point hits. The tests pass in plain numbers and rectangles, open no window or clip and share no
 * state, so each stands alone. The rows sit on a limit and just past it, so a changed comparison
 * or rounding shows up as one failing row, which the trace names.
 */
#include "viewer/playback/PlaybackRules.h"

#include <gtest/gtest.h>

namespace viewer {
namespace {

TEST(PlaybackRulesTest, FiveSecondStepsStopAtTheFirstAndTheLastFrame)
{
    struct Case {
        UINT current;
        float rate;
        UINT frames;
        UINT rewound, forwarded;
    };
    // A step is 5 times the whole part of the rate: 25 gives 125 frames and 7.5 gives 35, so 10
    // goes forward to 45. Rewinding stops at 0; the frame numbers are unsigned, so a plain 100 -
    // 125 would wrap round.
    const Case cases[] = {
        {100, 25, 1000, 0, 225}, {500, 25, 1000, 375, 625}, {874, 25, 1000, 749, 999},
        {875, 25, 1000, 750, 999}, // exactly at the frame count: the last frame, not frame 0
        {900, 25, 1000, 775, 999}, {0, 29.97f, 100, 0, 99}, // the rate counts in whole frames: 5 x 29
        {40, 29.97f, 1000, 0, 185}, {10, 7.5f, 50, 0, 45}, {0, 25, 0, 0, 0}, // nothing open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " at " << c.rate << " of " << c.frames);
        EXPECT_EQ(RewindTarget(c.current, c.rate), c.rewound);
        EXPECT_EQ(ForwardTarget(c.current, c.rate, c.frames), c.forwarded);
    }
}

TEST(PlaybackRulesTest, TheBarSeeksAndShowsThePlayedPartForItsWidth)
{
    struct Case {
        int x, width;
        UINT frames, seeks;
        UINT current;
        int played;
    };
    // The bar starts at x 20 and both results round down. A seek is (x - 20) * frames / width: 311
    // * 100 / 623 gives 49. The played part is current * width / frames: 50 * 623 / 100 gives 311.
    // The current frame is an input of its own, not the frame sought in the same row.
    const Case cases[] = {
        {20, 623, 100, 0, 0, 0}, {331, 623, 100, 49, 50, 311}, {642, 623, 100, 99, 99, 616},
        {643, 623, 100, 99, 100, 623}, // the right end: the last frame
        {392, 744, 250, 125, 125, 372}, // a bar widened by the corner
        {21, 744, 7, 0, 6, 637}, {10, 623, 100, 0, 0, 0}, // left of the bar
        {300, 623, 0, 0, 0, 0}, // an empty clip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " on " << c.width << " of " << c.frames);
        EXPECT_EQ(SeekFrameAt(c.x, c.width, c.frames), c.seeks);
        EXPECT_EQ(PlayedWidth(c.current, c.width, c.frames), c.played);
    }
}

TEST(PlaybackRulesTest, TheCornerKeepsTheVideoAtFourToThreeWithinTheMinimumAndTheWorkArea)
{
    // The window at (100, 50): its view at (113, 71), 640 x 480.
    const RECT view{113, 71, 753, 551};
    struct Case {
        int dx;
        SIZE work;
        bool resized;
        SIZE window, video;
        int barTopChange;
        int stopX, volumeX;
    };
    // The width changes by dx and the height is 3/4 of it, rounded down: 640 + 134 = 774 gives
    // 580, and the window adds 26 and 85 to make 800 x 665. With dx 313 the window is 799 high and
    // fits; 314 makes it 800, equal to the work area, and is refused.
    const Case cases[] = {
        {134, {1280, 800}, true, {800, 665}, {774, 580}, 100, 292, 487},
        {0, {1280, 800}, true, {666, 565}, {640, 480}, 0, 225, 420},
        {-20, {1280, 800}, true, {646, 550}, {620, 465}, -15, 215, 410}, // the narrowest
        {-21, {1280, 800}, false, {}, {}, 0, 0, 0},
        {313, {1280, 800}, true, {979, 799}, {953, 714}, 234, 381, 576},
        {314, {1280, 800}, false, {}, {}, 0, 0, 0}, // as high as the work area
        {34, {700, 800}, false, {}, {}, 0, 0, 0}, // as wide as the work area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " in " << c.work.cx << " x " << c.work.cy);
        const auto r = ResizePlayback(view, c.dx, c.work);
        // Stops the test on a mismatch, because a refused row holds only empty sizes to compare
        // with.
        ASSERT_EQ(r.has_value(), c.resized);
        if (!r)
            continue;
        // The top-left corner stays put while the other one is dragged: 113 - 13 and 71 - 21.
        EXPECT_EQ(r->window.left, 100);
        EXPECT_EQ(r->window.top, 50);
        EXPECT_EQ(r->window.right - r->window.left, c.window.cx);
        EXPECT_EQ(r->window.bottom - r->window.top, c.window.cy);
        EXPECT_EQ(r->view.cx, c.video.cx);
        EXPECT_EQ(r->view.cy, c.video.cy);
        EXPECT_EQ(r->barWidthChange, c.dx);
        EXPECT_EQ(r->barTopChange, c.barTopChange);
        EXPECT_EQ(r->transportX[0], c.stopX);
        // The transport buttons stay centred under the video.
        EXPECT_EQ(r->transportX[2] - r->view.cx / 2, -6);
        EXPECT_EQ(r->volumeX, c.volumeX);
    }
}

TEST(PlaybackRulesTest, FullScreenPicturesAndTheBorderTest)
{
    // The window hangs over the screen by its borders, 13 at the left and right, 21 at the top and
    // 64 at the bottom. The view leaves 48 pixels free above and below: 800 - 2 * 48 = 704.
    const PlaybackFullScreen f = FullScreenPlaces({1280, 800}, {48, 48});
    EXPECT_EQ(f.window.left, -13);
    EXPECT_EQ(f.window.top, -21);
    EXPECT_EQ(f.window.right, 1293);
    EXPECT_EQ(f.window.bottom, 864);
    EXPECT_EQ(f.view.top, 69);
    EXPECT_EQ(f.view.bottom - f.view.top, 704);
    EXPECT_EQ(f.restore.x, 1232);
    EXPECT_TRUE(NearRestoreButton({1200, 30}, {1280, 800}, {48, 48}));
    EXPECT_FALSE(NearRestoreButton({1190, 30}, {1280, 800}, {48, 48}));

    struct Fit {
        QSize picture;
        QRect at;
    };
    // A smaller picture is centred at its own size, never enlarged; a larger one shrinks in
    // proportion until both sides fit. 641 x 10 shrinks to a height of 9.98, which must come out
    // as 10, not 9.
    for (const Fit& c : {Fit{{320, 240}, {160, 120, 320, 240}}, Fit{{1280, 960}, {0, 0, 640, 480}},
             Fit{{1280, 480}, {0, 120, 640, 240}}, Fit{{100, 1000}, {296, 0, 48, 480}},
             Fit{{641, 10}, {0, 235, 640, 10}}}) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << " x " << c.picture.height());
        EXPECT_EQ(PictureRect(c.picture, {640, 480}), c.at);
    }

    const RECT window{100, 50, 766, 615};
    struct Hit {
        POINT point;
        PlaybackHit hit;
    };
    // The right and bottom edges lie outside: 742 is still on the bar and 743 is not, 558 is and
    // 559 is not.
    for (const Hit& c : {Hit{{100, 50}, PlaybackHit::TopLeft}, Hit{{105, 610}, PlaybackHit::BottomLeft},
             Hit{{760, 55}, PlaybackHit::TopRight}, Hit{{765, 614}, PlaybackHit::BottomRight},
             Hit{{120, 555}, PlaybackHit::Bar}, Hit{{742, 558}, PlaybackHit::Bar},
             Hit{{743, 555}, PlaybackHit::Body}, Hit{{120, 559}, PlaybackHit::Body},
             Hit{{300, 300}, PlaybackHit::Body}}) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(HitTestPlayback(window, c.point, kBarTop, kBarWidth), c.hit);
    }
}

} // namespace
} // namespace viewer
