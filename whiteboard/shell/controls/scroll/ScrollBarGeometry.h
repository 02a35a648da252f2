#pragma once
// Where the parts of a skinned scroll bar lie along its axis, which part a point hits, where a
// thumb drag lands and when an auto-repeat has reached the end. Lengths are pixels; min, max,
// page and pos are the bar's scroll information (pos the track position during a drag).
//
// T = max(0, length - 2 cell) is the track, R = max - min - page + 1 the count of thumb
// positions beyond the first. Positions count from min, so a range that does not start at 0
// lays out like one that does.

#include "platform/base/WinTypes.h"

class ScrollBarGeometry {
public:
    // The part codes are the scroll codes sent for them.
    enum Part { NoPart = -1, FirstArrow = 0, LastArrow = 1, TrackBefore = 2, TrackAfter = 3, Thumb = 5 };
    struct Span {
        int start = 0;
        int end = 0; // past the last pixel
        bool operator==(const Span&) const = default;
    };

    ScrollBarGeometry(int length, int cell, int min, int max, UINT page, int pos);

    int TrackLength() const { return track_; }
    int Range() const { return range_; }
    // Drawn thumb: none when the page covers the whole range or the track is 5 pixels or less.
    int ThumbLength() const;
    int ArrowLength() const;
    int ThumbStart() const;
    Span PartSpan(Part part) const;

    // The part under a coordinate along the axis; NoPart before the bar. The hit test keeps a
    // thumb-sized zone even where no thumb is drawn.
    Part HitTest(int along) const;

    // The position a drag of delta pixels from the press lands on, kept inside the range.
    int DragPosition(int delta, int posAtPress) const;
    // The first and last positions the thumb can take.
    int FirstPosition() const { return min_; }
    int LastPosition() const;

private:
    // The thumb length that the hit test and the drag measure with.
    int ZoneLength() const;
    int ProportionalThumb() const;
    int OffsetOf(int thumbLength) const;

    int length_;
    int cell_;
    int min_;
    int max_;
    UINT page_;
    int pos_;
    int track_;
    int range_;
};
