/*
 * Computes a finished read's stamp and frame counts, and the option flags its header goes out
 * with; the previous stamp is the caller's, so the frames of a stream must be stamped one after
 * another.
 */
#include "drivers/bulkcamdrv/classlayer/FrameTiming.h"

#include "platform/ks/Ks.h"

#include <algorithm>

namespace classlayer {

FrameTime StampFrame(LONGLONG clockTime, LONGLONG frameNumber, LONGLONG duration, LONGLONG& lastPresentation)
{
    FrameTime time{};
    time.presentationTime
        = frameNumber == 1 || clockTime > lastPresentation ? clockTime : lastPresentation + duration;
    lastPresentation = time.presentationTime;
    // With a duration of 333333, frame 1 stamped 1000000 gives 1000000 / 333333 = 3, so 2 dropped
    // and picture number 3.
    if (duration > 0 && time.presentationTime >= duration)
        time.dropCount = std::max<LONGLONG>(time.presentationTime / duration - frameNumber, 0);
    time.pictureNumber = frameNumber + time.dropCount;
    return time;
}

ULONG CompletedReadOptions(ULONG optionsFlags, bool withClock)
{
    if (optionsFlags == 0)
        optionsFlags = KSSTREAM_HEADER_OPTIONSF_SPLICEPOINT;
    const ULONG valid = KSSTREAM_HEADER_OPTIONSF_TIMEVALID | KSSTREAM_HEADER_OPTIONSF_DURATIONVALID;
    return withClock ? optionsFlags | valid : optionsFlags & ~valid;
}

} // namespace classlayer
