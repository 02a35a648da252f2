/*
 * Wraps the FAKE_FLASH_PLUGIN macro in a function the fixtures can call.
 */
#include "canvas/media/tests/FlashFixtures.h"

namespace flash {

const char* FakePluginLibrary()
{
    return FAKE_FLASH_PLUGIN;
}

} // namespace flash
