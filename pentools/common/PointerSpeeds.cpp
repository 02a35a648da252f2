/*
 * Translates between the speeds a receiver reports and the 1-based positions of three controls.
 * Each control has its own table, and PositionOf does the search for all of them; the callers
 * differ in what an unlisted speed becomes.
 */
#include "pentools/common/PointerSpeeds.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<BYTE, 4> kPenSetup = {4, 8, 12, 16};
constexpr std::array<BYTE, 3> kFirstModel = {3, 10, 14};
constexpr std::array<BYTE, 4> kSecondModel = {8, 16, 32, 64};

} // namespace

std::optional<int> PositionOf(std::span<const BYTE> values, BYTE speed)
{
    const auto found = std::find(values.begin(), values.end(), speed);
    if (found == values.end())
        return std::nullopt;
    return int(found - values.begin()) + 1;
}

std::span<const BYTE> PenSetupSpeeds()
{
    return kPenSetup;
}

int PenSetupPosition(BYTE speed)
{
    return PositionOf(kPenSetup, speed).value_or(2);
}

std::span<const BYTE> PointerSetupSpeeds(bool secondModel)
{
    if (secondModel)
        return kSecondModel;
    return kFirstModel;
}

PointerSetupSync SyncPointerSetup(bool secondModel, BYTE speed)
{
    // 12 is not in the first model's table and would fall to position 1; instead it gives position
    // 2 and the correction 10.
    if (!secondModel && speed == 12)
        return {2, BYTE(10)};
    return {PositionOf(PointerSetupSpeeds(secondModel), speed).value_or(1), std::nullopt};
}

BYTE PointerSpeedValue(int choice)
{
    // Choice 0 wraps to a huge index, so at() throws for it as it does for 4.
    return kFirstModel.at(size_t(choice - 1));
}

std::optional<int> PointerSpeedButtonFor(BYTE speed)
{
    return PositionOf(kFirstModel, speed);
}
