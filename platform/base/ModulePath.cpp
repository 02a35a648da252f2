/*
 * Asks the proc file system for the executable and the dynamic linker for the module around an
 * address.
 */
#include "platform/base/ModulePath.h"

#include <dlfcn.h>
#include <system_error>

std::filesystem::path executablePath()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

std::filesystem::path modulePathOf(const void* addressInModule)
{
    Dl_info info{};
    if (addressInModule && dladdr(addressInModule, &info) && info.dli_fname && *info.dli_fname) {
        std::error_code error;
        // Makes a relative name absolute and resolves links; it fails when the file no longer
        // exists.
        auto path = std::filesystem::canonical(info.dli_fname, error);
        if (!error)
            return path;
    }
    return executablePath();
}
