#pragma once
// The driver store of drvinstall on Linux. A package's set-up file is a udev rule file; the
// store is a folder of ours holding the copies as "oem<N>.rules" (the first free N from 0);
// the rule in force for the devices lies in the udev rules folder under the set-up file's own
// name, and a package's driver file is "<driver name>.rules" there. Bringing devices up to
// date copies the rule into the rules folder and has udev reload its rules and replay the
// devices of the hardware id's vendor and product ("USB\VID_2C3A&PID_0101", any case) through
// `udevadm`; a replay that names no device means none is present.

#include "drivers/drvinstall/DriverStore.h"

#include <string>
#include <vector>

namespace drvinstall {

// Runs a program found on PATH with those arguments (never through a shell) and waits for it.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // False when it could not be started; else its standard output and exit code.
    virtual bool Run(const std::vector<std::string>& arguments, std::string& output, int& exitCode) = 0;
};

class SystemCommandRunner final : public CommandRunner {
public:
    bool Run(const std::vector<std::string>& arguments, std::string& output, int& exitCode) override;
};

// The rules folder unless SUITE_UDEV_RULES_DIR names another.
std::filesystem::path DefaultRulesFolder();

class UdevDriverStore final : public DriverStore {
public:
    UdevDriverStore(
        std::filesystem::path storeFolder, std::filesystem::path rulesFolder, CommandRunner& runner);

    bool CopyIntoStore(
        const std::filesystem::path& setupFile, bool noOverwrite, std::string& storedName) override;
    bool Uninstall(const std::string& storedName) override;
    bool UpdateDevices(const std::string& hardwareId, const std::filesystem::path& setupFile) override;
    DriverFile DriverFileOf(const std::string& driverName) override;
    bool DeleteDriverFile(const std::string& driverName) override;
    uint32_t LastError() const override { return lastError_; }

private:
    bool fail(uint32_t code);
    // The stored file with exactly these bytes; empty when there is none.
    std::string storedWith(const std::string& bytes) const;
    bool udevadm(const std::vector<std::string>& arguments, std::string& output);

    std::filesystem::path store_;
    std::filesystem::path rules_;
    CommandRunner& runner_;
    uint32_t lastError_ = ERROR_SUCCESS;
};

// The vendor and product ids of a USB hardware id, as four lower-case hexadecimal digits
// each; false when it names none.
bool ParseUsbHardwareId(const std::string& hardwareId, std::string& vendor, std::string& product);

} // namespace drvinstall
