// Where new flash items lie and which page points reach their movie: the sizes and places of
// FLV and SWF items, the border and bar around the movie under rotation and flips, and the
// movie position packed as a mouse message's LPARAM.
#include "whiteboard/library/media/FlashMovieRules.h"

#include "platform/ui/WindowMessages.h"

#include <gtest/gtest.h>

namespace {

using namespace flashmedia;

// Each frame is left, top, right, bottom. The odd movie becomes 101 + 32 = 133 by 51 + 45 = 96;
// its halves are 66 and 48, so the corner is (34, 52) and the far corner (167, 148).
TEST(FlashMovieRules, ItemsAreCentredOnAGivenPointOrCorneredAtTheOffset)
{
    struct Case {
        const char* what;
        SIZE item;
        POINT at;
        bool centred;
        RECT frame;
    };
    const Case cases[] = {
        {"a 320 x 240 movie at (500, 400)", SwfItemSize(320, 240), {500, 400}, true, {324, 258, 676, 543}},
        {"the same movie at the insertion offset", SwfItemSize(320, 240), {20, 40}, false,
            {20, 40, 372, 325}},
        {"an odd movie by integer halves", SwfItemSize(101, 51), {100, 100}, true, {34, 52, 167, 148}},
        {"an FLV video at a point", kFlvItemSize, {300, 300}, true, {44, 98, 556, 503}},
        {"an FLV video at the offset", kFlvItemSize, {0, 0}, false, {0, 0, 512, 405}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(ItemFrame(c.item, c.at, c.centred) == c.frame) << c.what;
}

// A 352 x 285 item (a 320 x 240 movie) whose centre is (400, 300); points are given relative
// to its untransformed top-left corner and placed on the page through its transform.
TEST(FlashMovieRules, OnlyTheAreaInsideTheBorderAndAboveTheBarIsTheMovie)
{
    struct Case {
        const char* what;
        float angle;
        bool flipped;
        paint::PointF local;
        std::optional<QSize> picture;
        bool onMovie;
        std::optional<LPARAM> position;
    };
    // The same size as the movie area, so the scale is 1 and a position is simply the local point
    // less the border; the 640 x 480 case doubles it.
    const QSize movie(320, 240);
    // For the 352 x 285 item the movie area runs from 16 to 336 across and from 16 to 256 down,
    // both ends included, which is why 337 and 257 miss. The turned case uses half units so that a
    // small rounding error in the rotation cannot tip the truncation to the next lower pixel.
    const Case cases[] = {
        {"the movie's top-left corner", 0, false, {16, 16}, movie, true, PackPosition(0, 0)},
        {"in the left border", 0, false, {15, 100}, movie, false, {}},
        {"in the top border", 0, false, {100, 15}, movie, false, {}},
        {"in the right border", 0, false, {337, 100}, movie, false, {}},
        {"on the bottom bar", 0, false, {100, 257}, movie, false, {}},
        {"the movie's last row", 0, false, {100, 256}, movie, true, PackPosition(84, 240)},
        {"inside, scaled to a larger picture", 0, false, {26, 36}, QSize(640, 480), true,
            PackPosition(20, 40)},
        {"inside, turned a quarter", 90, false, {26.5f, 36.5f}, movie, true, PackPosition(10, 20)},
        {"the border, turned a quarter", 90, false, {10, 100}, movie, false, {}},
        {"the bar, turned half", 180, false, {176, 270}, movie, false, {}},
        {"inside, mirrored", 0, true, {30, 50}, movie, true, PackPosition(14, 34)},
        {"inside without a picture", 0, false, {100, 100}, std::nullopt, true, {}},
    };
    // Centred on zero, so turns and flips happen about the item's middle: -176 and -142.5 are half
    // the size.
    const paint::RectF origin(-176, -142.5f, 352, 285);
    for (const Case& c : cases) {
        paint::Matrix transform;
        transform.Translate(400, 300);
        transform.Rotate(c.angle);
        if (c.flipped)
            transform.Scale(-1, 1);
        // The page point is made with the same transform that HitTestMovie inverts, so it has to
        // arrive back at the local point of the case, whatever the turn or flip.
        const paint::PointF page
            = transform.TransformPoint(paint::PointF(c.local.X + origin.X, c.local.Y + origin.Y));
        const MovieHit hit = HitTestMovie(transform, origin, page, c.picture);
        EXPECT_EQ(hit.onMovie, c.onMovie) << c.what;
        EXPECT_EQ(hit.position, c.position) << c.what;
    }
}

TEST(FlashMovieRules, ASingularTransformReachesNoMovie)
{
    // This matrix sends each point of the item to (400, 300), the very point asked about, and
    // still there must be no hit because nothing can be traced back.
    paint::Matrix flat(0, 0, 0, 0, 400, 300);
    EXPECT_FALSE(
        HitTestMovie(flat, paint::RectF(-176, -142.5f, 352, 285), {400, 300}, QSize(320, 240)).onMovie);
}

TEST(FlashMovieRules, PositionsPackAsSigned16BitWords)
{
    // 320 is 0x0140 in the low word and 240 is 0x00F0 in the high one; -1 becomes 0xFFFF without
    // disturbing the y word beside it.
    const struct {
        int x, y;
        DWORD packed;
    } cases[] = {{0, 0, 0}, {320, 240, 0x00F00140}, {-1, 2, 0x0002FFFF}, {5, -3, 0xFFFD0005}};
    for (const auto& c : cases) {
        const LPARAM packed = PackPosition(c.x, c.y);
        EXPECT_EQ(DWORD(packed), c.packed) << c.x << "," << c.y;
        // Read back with the sign, as a point left of or above the movie needs.
        EXPECT_EQ(GET_X_LPARAM(packed), c.x);
        EXPECT_EQ(GET_Y_LPARAM(packed), c.y);
    }
}

} // namespace
