/*
 * Checks that requests are fitted to the length a control reports: short writes are padded with
 * zeros, long ones are cut only if the lost bytes are zero, and reads are cut or zero-filled. The
 * fake refuses a wrong size, so success shows that the fitting took place.
 */
#include "platform/capture/FittedExtensionUnit.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

using capture::FittedExtensionUnit;

// A unit like the driver's: every control only at its own length.
class StrictUnit : public capture::ExtensionUnitControl {
public:
    std::map<uint8_t, uint16_t> lengths{{1, 4}};
    std::vector<uint8_t> last;
    int lengthQueries = 0;

    bool SetCurrent(uint8_t selector, const uint8_t* data, uint16_t size) override
    {
        if (size != lengths[selector])
            return false;
        last.assign(data, data + size);
        return true;
    }
    bool GetCurrent(uint8_t selector, uint8_t* data, uint16_t size) override
    {
        if (size != lengths[selector])
            return false;
        for (uint16_t i = 0; i < size; ++i)
            data[i] = uint8_t(0xA0 + i);
        return true;
    }
    bool GetLength(uint8_t selector, uint16_t* length) override
    {
        ++lengthQueries;
        *length = lengths[selector];
        return *length != 0;
    }
};

TEST(FittedExtensionUnit, RequestsMeetTheControlsLength)
{
    auto owned = std::make_unique<StrictUnit>();
    // Moving the pointer leaves the object in place, so this reference still reaches the unit that
    // fitted now owns.
    StrictUnit& unit = *owned;
    FittedExtensionUnit fitted(std::move(owned));

    const uint8_t shorter[] = {7, 8};
    EXPECT_TRUE(fitted.SetCurrent(1, shorter, 2));
    EXPECT_EQ(unit.last, (std::vector<uint8_t>{7, 8, 0, 0}));

    const uint8_t zeroTail[] = {1, 2, 3, 4, 0, 0};
    EXPECT_TRUE(fitted.SetCurrent(1, zeroTail, 6));
    EXPECT_EQ(unit.last, (std::vector<uint8_t>{1, 2, 3, 4}));
    const uint8_t lostTail[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(fitted.SetCurrent(1, lostTail, 5));

    uint8_t one = 0;
    EXPECT_TRUE(fitted.GetCurrent(1, &one, 1));
    EXPECT_EQ(one, 0xA0);
    // The nines show that bytes beyond the control's four are cleared, not left as they were.
    uint8_t more[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_TRUE(fitted.GetCurrent(1, more, 6));
    EXPECT_EQ(more[3], 0xA3);
    EXPECT_EQ(more[5], 0);

    EXPECT_FALSE(fitted.SetCurrent(2, shorter, 2)); // no such control
    // Five requests on selector 1 cost one length query, the failed one on selector 2 the other.
    EXPECT_EQ(unit.lengthQueries, 2); // once per selector
}

} // namespace
