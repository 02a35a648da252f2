// drvinstall: installs, updates or removes the suite's device set-up by hardware id (see
// Installer.h), over the driver store of ours under the settings root.

#include "drivers/drvinstall/Installer.h"
#include "drivers/drvinstall/UdevDriverStore.h"
#include "platform/settings/SettingsRoot.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        program = argv[0];
    drvinstall::SystemCommandRunner runner;
    drvinstall::UdevDriverStore store(
        settingsRoot() / "driverstore", drvinstall::DefaultRulesFolder(), runner);
    return drvinstall::RunInstaller(
        program, std::vector<std::string>(argv + 1, argv + argc), store, std::cout, std::cerr);
}
