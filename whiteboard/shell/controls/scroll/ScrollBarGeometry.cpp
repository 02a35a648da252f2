/*
 * Computes the layout of a scroll bar from one set of values fixed at construction. The track and
 * the range are derived first, and the thumb's length and offset follow from them. PartSpan serves
 * the painting with the drawn thumb, while HitTest and DragPosition measure with ZoneLength, which
 * differs from it when the range is 0.
 */
#include "whiteboard/shell/controls/scroll/ScrollBarGeometry.h"

#include <algorithm>
#include <cstdint>

ScrollBarGeometry::ScrollBarGeometry(int length, int cell, int min, int max, UINT page, int pos)
    : length_(length)
    , cell_(cell)
    , min_(min)
    , max_(max)
    , page_(page)
    , pos_(pos)
    , track_(std::max(0, length - 2 * cell))
    , range_(int(int64_t(max) - min - int64_t(page) + 1))
{
}

// Length 200, cell 16, range 0 to 99 and page 10 give a track of 168 and a thumb of 10 * 168 / 100
// = 16. At position 45 the offset is 45 * 152 / 90 = 76, so the thumb starts at 92.
int ScrollBarGeometry::ProportionalThumb() const
{
    const int64_t span = int64_t(max_) - min_ + 1;
    if (span <= 0)
        return 0;
    return int(uint64_t(page_) * uint64_t(track_) / uint64_t(span));
}

int ScrollBarGeometry::ThumbLength() const
{
    if (track_ > 5 && range_ != 0)
        return std::max(ProportionalThumb(), 6);
    return 0;
}

int ScrollBarGeometry::ZoneLength() const
{
    return track_ > 5 ? std::max(ProportionalThumb(), 6) : 0;
}

int ScrollBarGeometry::ArrowLength() const
{
    // A bar too short for a track splits between the arrows: length 20 with cell 16 gives 10 each.
    return track_ == 0 ? length_ / 2 : cell_;
}

int ScrollBarGeometry::OffsetOf(int thumbLength) const
{
    // Avoids dividing by 0 and centres the thumb.
    if (range_ == 0)
        return (track_ - thumbLength) / 2;
    return int(int64_t(pos_ - min_) * (track_ - thumbLength) / range_);
}

int ScrollBarGeometry::ThumbStart() const
{
    return ArrowLength() + OffsetOf(ThumbLength());
}

ScrollBarGeometry::Span ScrollBarGeometry::PartSpan(Part part) const
{
    const int a = ArrowLength();
    const int s = ThumbStart();
    const int t = ThumbLength();
    switch (part) {
    case FirstArrow:
        return {0, a};
    case TrackBefore:
        return {a, s};
    case Thumb:
        return {s, s + t};
    case TrackAfter:
        return {s + t, length_ - a};
    case LastArrow:
        return {length_ - a, length_};
    default:
        return {};
    }
}

ScrollBarGeometry::Part ScrollBarGeometry::HitTest(int along) const
{
    if (along < 0)
        return NoPart;
    const int o = ZoneLength();
    const int a = ArrowLength();
    const int r = OffsetOf(o);
    if (along < a)
        return FirstArrow;
    if (along < a + r)
        return TrackBefore;
    if (along < a + r + o)
        return Thumb;
    if (along < length_ - a)
        return TrackAfter;
    return LastArrow;
}

int ScrollBarGeometry::DragPosition(int delta, int posAtPress) const
{
    const int free = track_ - ZoneLength();
    const int64_t moved = free != 0 ? int64_t(delta) * range_ / free : 0;
    const int64_t position = moved + posAtPress;
    // The upper bound is raised to min_ if needed, because clamp requires its bounds in order.
    return int(std::clamp<int64_t>(position, min_, std::max(min_, LastPosition())));
}

int ScrollBarGeometry::LastPosition() const
{
    // A page shows page positions at once, so the last one it can start at is max - page + 1.
    return page_ > 0 ? int(int64_t(max_) - page_ + 1) : max_;
}
