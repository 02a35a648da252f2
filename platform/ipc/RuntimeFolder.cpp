/*
 * Makes the user's folder if needed and hands out its path only once the folder found there passes
 * the checks, so callers must handle an empty path.
 */
#include "platform/ipc/RuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kSuiteFolder = "boardapp-suite";

// A folder we may use: ours, a real directory, closed to everyone else.
bool isPrivateFolder(const std::filesystem::path& folder)
{
    struct stat info { };
    // lstat does not follow a symbolic link, so a link fails the directory test below.
    if (lstat(folder.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    // Mode 0750 leaves 050 here and is refused.
    return (info.st_mode & 077) == 0;
}

std::filesystem::path makePrivateFolder(const std::filesystem::path& folder)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(folder) ? folder : std::filesystem::path();
}

} // namespace

std::filesystem::path ipcRuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return makePrivateFolder(std::filesystem::path(runtime) / kSuiteFolder);
    return makePrivateFolder(
        std::filesystem::path("/tmp") / (std::string(kSuiteFolder) + "-" + std::to_string(getuid())));
}
