/*
 * Installs one simulated receiver's services inside another's scope and checks that the inner set
 * replaces the outer one, then that leaving the block brings back each of the four outer pointers.
 */
#include "platform/hid/HidServices.h"

#include "platform/hid/RecordingPointer.h"
#include "platform/hid/SimulatedReceiver.h"

#include <gtest/gtest.h>

namespace {

TEST(HidServices, ScopesNestAndRestoreWhatWasInstalled)
{
    hid::SimulatedReceiver outer, inner;
    hid::RecordingPointer pointer;
    hid::ScopedHidServices useOuter(outer.Services(&pointer));
    {
        // The null pointer injector must show through as null; the outer one must not stand in for
        // it.
        hid::ScopedHidServices useInner(inner.Services(nullptr));
        EXPECT_EQ(hid::CurrentHidServices().backend, &inner);
        EXPECT_EQ(hid::CurrentHidServices().pointer, nullptr);
    }
    hid::HidServices current = hid::CurrentHidServices();
    EXPECT_EQ(current.backend, &outer);
    EXPECT_EQ(current.rawInput, &outer.RawInput());
    EXPECT_EQ(current.clock, &outer.Clock());
    EXPECT_EQ(current.pointer, &pointer);
}

} // namespace
