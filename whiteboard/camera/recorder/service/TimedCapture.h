#pragma once
// The timed capture's choices: an interval and a total time, each picked by an index 0 to 19
// of its table of seconds. An index outside the table is taken as 0.

#include <array>

namespace timedcapture {

inline constexpr int kChoices = 20;
inline constexpr std::array<int, kChoices> kIntervalSeconds{
    5, 10, 15, 20, 30, 40, 50, 60, 120, 180, 300, 600, 1200, 1800, 2400, 3000, 3600, 7200, 10800, 21600};
inline constexpr std::array<int, kChoices> kTotalSeconds{60, 120, 180, 300, 600, 1200, 1800, 2400, 3600, 4800,
    6000, 7200, 10800, 21600, 43200, 86400, 129600, 172800, 216000, 259200};

int IntervalSeconds(int index);
int TotalSeconds(int index);
// Shots of one timed capture: total / interval + 1, the quotient rounded down.
int ShotCount(int totalIndex, int intervalIndex);

} // namespace timedcapture
