// drvinstall from the install image installs the command-channel cameras' udev rule through
// its store and removes it again, with a settings root and rules folder of the test's own and
// a udevadm of the test's on PATH that logs what it is asked and replays one device.

#include "platform/base/AtomicFile.h"
#include "platform/testing/ProgramProcess.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr char kRule[] = "60-tarvexusb.rules";
constexpr char kHardwareId[] = "USB\\VID_2C3A&PID_0101";

// Each test gets a fresh tree under the temporary folder. The process id in its name keeps test
// processes running at once apart, and the constructor clears leftovers before it creates
// anything.
class DrvInstall : public ::testing::Test {
protected:
    DrvInstall()
        : root_(fs::temp_directory_path() / ("drvinstall-test-" + std::to_string(getpid())))
    {
        fs::remove_all(root_);
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "settings");
        FakeUdevadm(true);
    }
    ~DrvInstall() override { fs::remove_all(root_); }

    // A udevadm that logs its arguments and, when a device is present, names it on trigger.
    void FakeUdevadm(bool devicePresent)
    {
        // The script appends, so the log gathers the calls of successive runs within a test in
        // order. A shell `if` needs a command in its body, hence the `:` when no device is to be
        // named.
        const std::string script = "#!/bin/sh\necho \"$@\" >> '" + (root_ / "udevadm.log").string()
            + "'\nif [ \"$1\" = trigger ]; then\n"
            + (devicePresent ? "  echo /sys/devices/pci0000:00/usb1/1-2\n" : "  :\n") + "fi\nexit 0\n";
        // ASSERT_TRUE returns from this function alone: a failed write is reported, but the
        // calling constructor or test goes on.
        ASSERT_TRUE(writeFileAtomically(root_ / "bin/udevadm", script));
        // The PATH search wants an executable file, so the mode is set again after the script is
        // written.
        chmod((root_ / "bin/udevadm").c_str(), 0755);
    }

    struct Result {
        std::optional<int> exitCode;
        std::string out, err;
    };
    Result run(std::vector<std::string> arguments)
    {
        ProgramOptions options;
        options.arguments = std::move(arguments);
        const char* path = std::getenv("PATH");
        // The test's bin folder leads PATH so that its udevadm is found before the system's.
        options.environment = {{"SUITE_SETTINGS_ROOT", (root_ / "settings").string()},
            {"SUITE_UDEV_RULES_DIR", (root_ / "rules.d").string()},
            {"PATH", (root_ / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")}};
        ProgramProcess program("drvinstall", options);
        EXPECT_TRUE(program.Started());
        // The output is collected after the wait. An empty exit code compares unequal to any
        // number, so a run without one fails its check.
        Result result{program.WaitForExit(20000), {}, {}};
        result.out = program.Output();
        result.err = program.ErrorOutput();
        return result;
    }
    static std::string read(const fs::path& path)
    {
        std::string bytes;
        readWholeFile(path, bytes);
        return bytes;
    }

    fs::path root_;
};

TEST_F(DrvInstall, InstallsTheCamerasRuleThroughItsStoreAndRemovesItAgain)
{
    const std::string rule = read(ProgramProcess::ImageFolder() / kRule);
    // Guards the comparisons below: read() ignores a failed read, and without this check two empty
    // strings could match.
    ASSERT_NE(rule.find("ATTR{idVendor}==\"2c3a\""), std::string::npos);

    Result result = run({kRule, kHardwareId});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Stored as oem0.rules\n");
    EXPECT_EQ(read(root_ / "settings/driverstore/oem0.rules"), rule);
    EXPECT_EQ(read(root_ / "rules.d" / kRule), rule);
    // The reload has to come before the trigger, or the replayed device would be handled under the
    // old rules. The ids are those of kHardwareId in lower case.
    EXPECT_EQ(read(root_ / "udevadm.log"),
        "control --reload-rules\n"
        "trigger --verbose --action=add --subsystem-match=usb --attr-match=idVendor=2c3a "
        "--attr-match=idProduct=0101\n");
    // A second install finds its copy in the store.
    result = run({kRule, kHardwareId});
    EXPECT_EQ(result.out, "Stored as oem0.rules\n");
    EXPECT_FALSE(fs::exists(root_ / "settings/driverstore/oem1.rules"));

    // Removal takes away both the rule in force and the stored copy. The success message is fixed
    // text: it says oem.inf although the copy was oem0.rules.
    result = run({kRule, kHardwareId, "Uninstall"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Delete oem.inf success\n");
    EXPECT_FALSE(fs::exists(root_ / "rules.d" / kRule));
    EXPECT_FALSE(fs::exists(root_ / "settings/driverstore/oem0.rules"));
}

TEST_F(DrvInstall, ReportsAMissingDeviceAndLeavesARuleItDidNotInstall)
{
    FakeUdevadm(false);
    Result result = run({kRule, kHardwareId, "Pnp"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "ERROR_NO_SUCH_DEVINST\n");

    // The Pnp run above puts no copy in the store, so these bytes match nothing there and the file
    // counts as foreign.
    ASSERT_TRUE(writeFileAtomically(root_ / "rules.d" / kRule, "# the administrator's own\n"));
    result = run({kRule, kHardwareId, "remove"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("not installed by drvinstall"), std::string::npos) << result.err;
    EXPECT_EQ(read(root_ / "rules.d" / kRule), "# the administrator's own\n");

    // Exit code 2 marks a bad command line, 1 an operation that failed.
    result = run({kRule});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("usage: drvinstall"), std::string::npos);
}

} // namespace
