/*
 * Works out the suite's settings folder from the environment, falling back to the home folder, and
 * builds the common documents path on it. These functions only compute paths and create no folder.
 */
#include "platform/settings/SettingsRoot.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

// A variable set to nothing counts as unset.
const char* nonEmptyVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::filesystem::path homeFolder()
{
    if (const char* home = nonEmptyVariable("HOME"))
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/tmp";
}

} // namespace

std::filesystem::path settingsRoot()
{
    if (const char* root = nonEmptyVariable("SUITE_SETTINGS_ROOT"))
        return root;
    if (const char* config = nonEmptyVariable("XDG_CONFIG_HOME"))
        return std::filesystem::path(config) / "boardapp-suite";
    return homeFolder() / ".config" / "boardapp-suite";
}

std::filesystem::path commonDocumentsFolder()
{
    return settingsRoot() / "Common Documents";
}
