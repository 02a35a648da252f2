#include "whiteboard/camera/recorder/service/TimedCapture.h"

namespace timedcapture {

namespace {

int clampedIndex(int index)
{
    // Profile values come from the registry file, which anyone may edit.
    return index >= 0 && index < kChoices ? index : 0;
}

} // namespace

int IntervalSeconds(int index)
{
    return kIntervalSeconds[clampedIndex(index)];
}

int TotalSeconds(int index)
{
    return kTotalSeconds[clampedIndex(index)];
}

int ShotCount(int totalIndex, int intervalIndex)
{
    return TotalSeconds(totalIndex) / IntervalSeconds(intervalIndex) + 1;
}

} // namespace timedcapture
