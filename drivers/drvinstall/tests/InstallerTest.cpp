// drvinstall's command line and modes over a driver store that records what it is asked and
// fails where told.

#include "drivers/drvinstall/Installer.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using drvinstall::DriverFile;

// Stands in for the real store so that RunInstaller's calls can be checked by content and order.
// Each call is logged before its result is decided, so failing calls appear in the log too.
// Assigning `{}` clears the log and the errors and puts driverFile back to Installed.
class RecordingStore final : public drvinstall::DriverStore {
public:
    bool CopyIntoStore(
        const std::filesystem::path& setupFile, bool noOverwrite, std::string& storedName) override
    {
        log.push_back(std::string(noOverwrite ? "copy-no-overwrite " : "copy ") + setupFile.string());
        // The name is set even when the copy is told to fail. Removal depends on this: it gets
        // ERROR_FILE_EXISTS and still needs the name to uninstall.
        storedName = "oem3.rules";
        return answer(copyError);
    }
    bool Uninstall(const std::string& storedName) override
    {
        log.push_back("uninstall " + storedName);
        return answer(uninstallError);
    }
    bool UpdateDevices(const std::string& hardwareId, const std::filesystem::path& setupFile) override
    {
        log.push_back("update " + hardwareId + " " + setupFile.string());
        return answer(updateError);
    }
    DriverFile DriverFileOf(const std::string& driverName) override
    {
        log.push_back("look " + driverName);
        return driverFile;
    }
    bool DeleteDriverFile(const std::string& driverName) override
    {
        log.push_back("delete " + driverName);
        return answer(deleteError);
    }
    uint32_t LastError() const override { return last; }

    std::vector<std::string> log;
    // The code each operation fails with; 0 lets it succeed.
    uint32_t copyError = 0, uninstallError = 0, updateError = 0, deleteError = 0;
    // Installed by default, so that a removal runs through to the end unless a test says
    // otherwise.
    DriverFile driverFile = DriverFile::Installed;

private:
    // Keeps LastError in step with the result: a success resets it to 0, a failure leaves the code
    // for the installer to report.
    bool answer(uint32_t error)
    {
        last = error;
        return error == 0;
    }
    uint32_t last = 0;
};

struct Outcome {
    int exitCode;
    std::string out, err;
};

// The program path is fixed, so a set-up file "camera.rules" shows up in the log as
// "/opt/suite/camera.rules".
Outcome run(RecordingStore& store, std::vector<std::string> arguments)
{
    std::ostringstream out, err;
    const int code = drvinstall::RunInstaller("/opt/suite/drvinstall", arguments, store, out, err);
    return {code, out.str(), err.str()};
}

TEST(Installer, TheModeWordTheSetupFilesPathAndTheDriverNameFollowTheirRules)
{
    using drvinstall::Mode;
    // The third argument is compared with its case: P and Pnp update, while the other words tried
    // here remove, "pnp" and even "Update" among them. Without a third argument the mode is
    // Install.
    const struct {
        std::vector<std::string> arguments;
        Mode mode;
    } modes[] = {
        {{"a.rules", "id"}, Mode::Install},
        {{"a.rules", "id", "P"}, Mode::Update},
        {{"a.rules", "id", "Pnp"}, Mode::Update},
        {{"a.rules", "id", "Update"}, Mode::Remove},
        {{"a.rules", "id", "pnp"}, Mode::Remove},
        {{"a.rules", "id", "x"}, Mode::Remove},
    };
    for (const auto& c : modes)
        EXPECT_EQ(drvinstall::ModeOf(c.arguments), c.mode)
            << (c.arguments.size() > 2 ? c.arguments[2] : "none");

    // The program's own name is dropped from its path and the set-up file is appended to the
    // folder that is left, subfolders included.
    EXPECT_EQ(drvinstall::SetupFilePath("/opt/suite/drvinstall", "camera.rules"), "/opt/suite/camera.rules");
    EXPECT_EQ(drvinstall::SetupFilePath("/opt/suite/drvinstall", "sub/camera.rules"),
        "/opt/suite/sub/camera.rules");

    // The driver name is the file name without folder and extension, except that Usbcam and Ucam
    // both give 2kw9684. The match minds case: "usbcam.inf" stays "usbcam".
    const struct {
        const char* setup;
        const char* driver;
    } names[] = {
        {"Usbcam.inf", "2kw9684"},
        {"camera.inf", "camera"},
        {"usbcam.inf", "usbcam"},
        {"60-tarvexusb.rules", "60-tarvexusb"},
        {"sub/Ucam.rules", "2kw9684"},
    };
    for (const auto& c : names)
        EXPECT_EQ(drvinstall::DriverName(c.setup), c.driver) << c.setup;
}

TEST(Installer, TheErrorTableNamesItsFiveCodes)
{
    EXPECT_EQ(drvinstall::ErrorText(2), "ERROR_FILE_NOT_FOUND\n");
    EXPECT_EQ(drvinstall::ErrorText(0xE0000235), "ERROR_IN_WOW64\n");
    EXPECT_EQ(drvinstall::ErrorText(1004), "ERROR_INVALID_FLAGS\n");
    EXPECT_EQ(drvinstall::ErrorText(0xE000020B), "ERROR_NO_SUCH_DEVINST\n");
    EXPECT_EQ(drvinstall::ErrorText(259), "ERROR_NO_MORE_ITEMS\n");
    // A code outside the table gives an empty text, which the callers use to tell it apart:
    // install then prints the number, update prints nothing.
    EXPECT_EQ(drvinstall::ErrorText(5), "");
}

TEST(Installer, InstallCopiesIntoTheStoreThenUpdatesTheDevicesAndReportsAFailureOfEither)
{
    RecordingStore store;
    Outcome result = run(store, {"camera.rules", "USB\\VID_2C3A&PID_0101"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "Stored as oem3.rules\n");
    EXPECT_EQ(store.log,
        (std::vector<std::string>{
            "copy /opt/suite/camera.rules", "update USB\\VID_2C3A&PID_0101 /opt/suite/camera.rules"}));

    store = {};
    store.copyError = drvinstall::ERROR_FILE_NOT_FOUND;
    result = run(store, {"camera.rules", "USB\\VID_2C3A&PID_0101"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "ERROR_FILE_NOT_FOUND\n");
    // One log entry means that the failed copy ended the run before the devices were touched.
    EXPECT_EQ(store.log.size(), 1u);

    store = {};
    store.updateError = drvinstall::ERROR_NO_SUCH_DEVINST;
    result = run(store, {"camera.rules", "USB\\VID_2C3A&PID_0101"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "ERROR_NO_SUCH_DEVINST\n");

    // A code the table lacks is named by number.
    store = {};
    store.updateError = drvinstall::ERROR_ACCESS_DENIED;
    EXPECT_EQ(run(store, {"camera.rules", "id"}).err, "drvinstall: error 5\n");
}

TEST(Installer, UpdateOnlyUpdatesAndShowsTheTablesCodesAlone)
{
    RecordingStore store;
    EXPECT_EQ(run(store, {"camera.rules", "id", "Pnp"}).exitCode, 0);
    // An update leaves the store alone: no copy is made and no stored name is printed.
    EXPECT_EQ(store.log, (std::vector<std::string>{"update id /opt/suite/camera.rules"}));

    store = {};
    store.updateError = drvinstall::ERROR_NO_MORE_ITEMS;
    Outcome result = run(store, {"camera.rules", "id", "P"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "ERROR_NO_MORE_ITEMS\n");

    store = {};
    // ERROR_GEN_FAILURE is not in the table, so the exit code is the one sign of this failure.
    store.updateError = drvinstall::ERROR_GEN_FAILURE;
    result = run(store, {"camera.rules", "id", "P"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "");
}

// Removal looks at the driver file, deletes it, learns the stored name through a copy that may not
// overwrite, and uninstalls that name. A copy failing with ERROR_FILE_EXISTS is therefore the
// normal case here and the exit code is still 0.
TEST(Installer, RemoveDeletesOnlyADriverFileTheStorePutThereThenUninstallsItsStoredCopy)
{
    RecordingStore store;
    store.copyError = drvinstall::ERROR_FILE_EXISTS; // the copy is there already
    Outcome result = run(store, {"camera.rules", "id", "U"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "Delete oem.inf success\n");
    EXPECT_EQ(store.log,
        (std::vector<std::string>{"look camera", "delete camera", "copy-no-overwrite /opt/suite/camera.rules",
            "uninstall oem3.rules"}));

    // No driver file: nothing more is done.
    store = {};
    // An absent driver file counts as success. The log also shows that the special name reaches
    // the store: Usbcam.rules is looked up as 2kw9684.
    store.driverFile = DriverFile::Absent;
    result = run(store, {"Usbcam.rules", "id", "remove"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(store.log, (std::vector<std::string>{"look 2kw9684"}));

    // A file of that name the store did not install stays, and so does the package.
    store = {};
    store.driverFile = DriverFile::Foreign;
    result = run(store, {"camera.rules", "id", "remove"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("not installed by drvinstall"), std::string::npos);
    EXPECT_EQ(store.log, (std::vector<std::string>{"look camera"}));

    // A driver file that cannot be deleted keeps the package in the store.
    store = {};
    // The order matters because the udev store knows a driver file as its own by finding the same
    // bytes among its copies. Were the copy uninstalled while the file stayed, a later removal
    // would take the file for a foreign one and refuse it.
    store.deleteError = drvinstall::ERROR_ACCESS_DENIED;
    EXPECT_EQ(run(store, {"camera.rules", "id", "remove"}).exitCode, 1);
    EXPECT_EQ(store.log.back(), "delete camera");

    store = {};
    store.copyError = drvinstall::ERROR_FILE_EXISTS;
    // The driver file is already deleted when the uninstall fails; the run still exits with 1 and
    // must not print the success message.
    store.uninstallError = drvinstall::ERROR_FILE_NOT_FOUND;
    result = run(store, {"camera.rules", "id", "remove"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
}

TEST(Installer, ABadCommandLineGetsItsUsage)
{
    // No arguments, one, an empty set-up file, an empty hardware id, and one argument too many.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {}, {"camera.rules"}, {"", "id"}, {"camera.rules", ""}, {"a", "b", "c", "d"}}) {
        RecordingStore store;
        const Outcome result = run(store, arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("usage: drvinstall"), std::string::npos);
        // The command line is judged before the store is asked for anything, so a bad one changes
        // nothing.
        EXPECT_TRUE(store.log.empty());
    }
}

} // namespace
