/*
 * Holds the one shared state object, made on the first call of camlinkState, and picks the program
 * folder, whose override is read and written under its own lock.
 */
#include "camera/sdk/CamlinkState.h"

#include "camera/sdk/ChannelFrameThread.h"
#include "camera/sdk/T44ExtensionUnitControler.h"
#include "camera/sdk/UsbCommandChannel.h"
#include "camera/sdk/ZynVideoDevice.h"
#include "platform/base/ModulePath.h"

#include <mutex>

namespace {

std::mutex folderMutex;
std::filesystem::path& programFolderOverride()
{
    static std::filesystem::path folder;
    return folder;
}

} // namespace

CamlinkState::CamlinkState() = default;

CamlinkState::~CamlinkState()
{
    // Resetting by hand sets the order: the frame thread goes before the channel it was made with.
    frameThread.reset();
    t44.reset();
    channel.reset();
    videoDevice.reset();
}

CamlinkState& camlinkState()
{
    static CamlinkState state;
    return state;
}

std::filesystem::path camlinkProgramFolder()
{
    std::lock_guard lock(folderMutex);
    if (!programFolderOverride().empty())
        return programFolderOverride();
    return executablePath().parent_path();
}

void camlinkSetProgramFolder(const std::filesystem::path& folder)
{
    // An empty folder brings the executable's own back.
    std::lock_guard lock(folderMutex);
    programFolderOverride() = folder;
}
