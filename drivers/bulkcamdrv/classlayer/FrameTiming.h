#pragma once
// The time stamp and frame counts of a finished read of the video stream that has a master
// clock, in 100 ns units:
//
// - the first frame after PAUSE (frame number 1) is stamped with the clock's stream time;
//   a later one too, unless that is not after the previous stamp, when it gets the previous
//   stamp plus a frame's duration, so stamps never go backwards;
// - the frames the camera should have sent by then are stamp / duration; those it did not
//   (the drop count) are that minus the frames that came, never below 0; the picture number
//   is the frames that came plus those dropped.
// Without a duration (0) nothing counts as dropped.

#include "platform/wdm/WdmTypes.h"

namespace classlayer {

struct FrameTime {
    LONGLONG presentationTime;
    LONGLONG dropCount;
    LONGLONG pictureNumber;
};

// frameNumber counts from 1 after PAUSE; lastPresentation is the stream's previous stamp
// and is updated.
FrameTime StampFrame(LONGLONG clockTime, LONGLONG frameNumber, LONGLONG duration, LONGLONG& lastPresentation);

// A stream header's option flags as the read completes: none becomes a splice point; the
// time and duration are valid with a clock and not without one.
ULONG CompletedReadOptions(ULONG optionsFlags, bool withClock);

} // namespace classlayer
