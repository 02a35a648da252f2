// The Linux driver store in a folder of the test's own, with a udevadm that records what it
// is asked and replays the devices the test says are present.

#include "drivers/drvinstall/UdevDriverStore.h"

#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using drvinstall::DriverFile;

// Takes the place of the real udevadm. A command is recorded before the outcome is decided, so one
// that "could not be started" is listed as well.
class FakeUdevadm final : public drvinstall::CommandRunner {
public:
    bool Run(const std::vector<std::string>& arguments, std::string& output, int& exitCode) override
    {
        std::string line;
        for (const std::string& argument : arguments)
            line += (line.empty() ? "" : " ") + argument;
        commands.push_back(line);
        // The program name is argument 0, which puts udevadm's own command at index 1. Only a
        // trigger names devices; the reload prints nothing.
        output = arguments.size() > 1 && arguments[1] == "trigger" ? devices : "";
        exitCode = exit;
        return startable;
    }
    std::vector<std::string> commands;
    std::string devices = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2\n";
    int exit = 0;
    // False plays a udevadm that cannot be run at all, as opposed to one that runs and exits with
    // an error.
    bool startable = true;
};

// After the constructor the tree holds nothing but the package folder. The store and rules folders
// are missing, so a first copy or update has to succeed without them.
class UdevStore : public ::testing::Test {
protected:
    UdevStore()
        : root_(fs::temp_directory_path() / ("drvinstall-store-" + std::to_string(getpid())))
    {
        fs::remove_all(root_);
        fs::create_directories(root_ / "package");
        write(root_ / "package/60-camera.rules", "rule one\n");
        write(root_ / "package/other.rules", "rule two\n");
    }
    ~UdevStore() override { fs::remove_all(root_); }

    // Returns void because ASSERT_TRUE needs it; a failed write ends this helper, not the test
    // that called it.
    static void write(const fs::path& path, const std::string& bytes)
    {
        ASSERT_TRUE(writeFileAtomically(path, bytes));
    }
    static std::string read(const fs::path& path)
    {
        std::string bytes;
        readWholeFile(path, bytes);
        return bytes;
    }
    fs::path setup(const char* name) const { return root_ / "package" / name; }

    fs::path root_;
    FakeUdevadm udevadm_;
    // Must stay below root_ and udevadm_: members are built in the order of declaration, and the
    // store takes its paths from the one and keeps a reference to the other.
    drvinstall::UdevDriverStore store_{root_ / "store", root_ / "rules.d", udevadm_};
};

TEST_F(UdevStore, ACopyIsStoredOnceUnderTheFirstFreeName)
{
    std::string name;
    ASSERT_TRUE(store_.CopyIntoStore(setup("60-camera.rules"), false, name));
    EXPECT_EQ(name, "oem0.rules");
    EXPECT_EQ(read(root_ / "store/oem0.rules"), "rule one\n");
    // Installed twice: the same name, no second copy.
    ASSERT_TRUE(store_.CopyIntoStore(setup("60-camera.rules"), false, name));
    EXPECT_EQ(name, "oem0.rules");
    // Different bytes get a name of their own: oem0 is taken, so the first free number is 1.
    ASSERT_TRUE(store_.CopyIntoStore(setup("other.rules"), false, name));
    EXPECT_EQ(name, "oem1.rules");
    // Without overwriting, the copy there already is named and the call fails.
    name.clear();
    EXPECT_FALSE(store_.CopyIntoStore(setup("60-camera.rules"), true, name));
    EXPECT_EQ(store_.LastError(), drvinstall::ERROR_FILE_EXISTS);
    EXPECT_EQ(name, "oem0.rules");
    EXPECT_FALSE(store_.CopyIntoStore(setup("missing.rules"), false, name));
    EXPECT_EQ(store_.LastError(), drvinstall::ERROR_FILE_NOT_FOUND);
    // A freed name is taken again.
    ASSERT_TRUE(store_.Uninstall("oem0.rules"));
    write(setup("third.rules"), "rule three\n");
    ASSERT_TRUE(store_.CopyIntoStore(setup("third.rules"), false, name));
    EXPECT_EQ(name, "oem0.rules");
}

TEST_F(UdevStore, UpdatePutsTheRuleInForceAndReplaysTheDevicesOfTheHardwareId)
{
    // The prefix and keys may be in lower case and further parts such as rev_0100 may follow; the
    // digits reach udevadm in lower case. The rule is in place before the reload, and the reload
    // comes before the replay, so the devices are replayed under the new rule.
    ASSERT_TRUE(store_.UpdateDevices("usb\\vid_2C3A&pid_0101&rev_0100", setup("60-camera.rules")));
    EXPECT_EQ(read(root_ / "rules.d/60-camera.rules"), "rule one\n");
    EXPECT_EQ(udevadm_.commands,
        (std::vector<std::string>{"udevadm control --reload-rules",
            "udevadm trigger --verbose --action=add --subsystem-match=usb "
            "--attr-match=idVendor=2c3a --attr-match=idProduct=0101"}));

    // Apart from the first row the fake names a device, "x". An ERROR_NO_SUCH_DEVINST for the PCI
    // id or for "01;rm" thus comes from the id being refused, not from an empty replay. With exit
    // code 1 the update fails even though a device was named.
    const struct {
        const char* what;
        const char* hardwareId;
        const char* setupFile;
        std::string devices;
        int exit;
        bool startable;
        uint32_t error;
    } failures[] = {
        {"no device present", "USB\\VID_2C3A&PID_0101", "60-camera.rules", "", 0, true,
            drvinstall::ERROR_NO_SUCH_DEVINST},
        {"an id naming no USB device", "PCI\\VEN_8086&DEV_1234", "60-camera.rules", "x\n", 0, true,
            drvinstall::ERROR_NO_SUCH_DEVINST},
        {"an id with a word in it", "USB\\VID_2C3A&PID_01;rm", "60-camera.rules", "x\n", 0, true,
            drvinstall::ERROR_NO_SUCH_DEVINST},
        {"no set-up file", "USB\\VID_2C3A&PID_0101", "missing.rules", "x\n", 0, true,
            drvinstall::ERROR_FILE_NOT_FOUND},
        {"udevadm failing", "USB\\VID_2C3A&PID_0101", "60-camera.rules", "x\n", 1, true,
            drvinstall::ERROR_GEN_FAILURE},
        {"no udevadm", "USB\\VID_2C3A&PID_0101", "60-camera.rules", "x\n", 0, false,
            drvinstall::ERROR_GEN_FAILURE},
    };
    for (const auto& c : failures) {
        udevadm_.devices = c.devices;
        udevadm_.exit = c.exit;
        udevadm_.startable = c.startable;
        EXPECT_FALSE(store_.UpdateDevices(c.hardwareId, setup(c.setupFile))) << c.what;
        EXPECT_EQ(store_.LastError(), c.error) << c.what;
    }
}

TEST_F(UdevStore, ADriverFileIsRemovedOnlyWhenTheStoreHoldsItAndOnlyStoredNamesAreUninstalled)
{
    std::string name;
    ASSERT_TRUE(store_.CopyIntoStore(setup("60-camera.rules"), false, name));
    ASSERT_TRUE(store_.UpdateDevices("USB\\VID_2C3A&PID_0101", setup("60-camera.rules")));
    EXPECT_EQ(store_.DriverFileOf("60-camera"), DriverFile::Installed);
    EXPECT_EQ(store_.DriverFileOf("other"), DriverFile::Absent);
    // This deletes the file in the rules folder alone; the copy oem0.rules stays in the store
    // until it is uninstalled at the end of the test.
    ASSERT_TRUE(store_.DeleteDriverFile("60-camera"));
    EXPECT_FALSE(fs::exists(root_ / "rules.d/60-camera.rules"));

    // The administrator's own rule of that name, and names that lead out of the folder.
    write(root_ / "rules.d/60-camera.rules", "someone else's rule\n");
    // The name is right but the bytes match no stored copy, which makes the file foreign and its
    // deletion refused.
    EXPECT_EQ(store_.DriverFileOf("60-camera"), DriverFile::Foreign);
    EXPECT_FALSE(store_.DeleteDriverFile("60-camera"));
    EXPECT_EQ(read(root_ / "rules.d/60-camera.rules"), "someone else's rule\n");
    // Holds the same bytes as the stored oem0.rules, so a comparison of contents alone would
    // accept it. It is the name leading out of the rules folder that has to be refused.
    write(root_ / "outside.rules", "rule one\n");
    EXPECT_EQ(store_.DriverFileOf("../outside"), DriverFile::Absent);
    EXPECT_FALSE(store_.DeleteDriverFile("../outside"));
    EXPECT_TRUE(fs::exists(root_ / "outside.rules"));

    // The first name has the right form but no file behind it. "../package/other.rules" does lead
    // to a real file, which must survive, and "oem0.rules/.." would lead back to the store folder
    // itself. Each reports ERROR_FILE_NOT_FOUND.
    for (const char* stored : {"oem7.rules", "../package/other.rules", "oem0.rules/..", ""}) {
        EXPECT_FALSE(store_.Uninstall(stored)) << stored;
        EXPECT_EQ(store_.LastError(), drvinstall::ERROR_FILE_NOT_FOUND) << stored;
    }
    EXPECT_TRUE(fs::exists(setup("other.rules")));
    ASSERT_TRUE(store_.Uninstall("oem0.rules"));
    EXPECT_FALSE(fs::exists(root_ / "store/oem0.rules"));
}

TEST(UsbHardwareId, GivesTheVendorAndProductInLowerCase)
{
    std::string vendor, product;
    ASSERT_TRUE(drvinstall::ParseUsbHardwareId("USB\\VID_2C3A&PID_010B", vendor, product));
    EXPECT_EQ(vendor, "2c3a");
    EXPECT_EQ(product, "010b");
    // More parts may follow the product id after another "&".
    ASSERT_TRUE(drvinstall::ParseUsbHardwareId("USB\\VID_2C3A&PID_0101&MI_00", vendor, product));
    // Refused in turn: no product, a vendor of three digits, a slash for the backslash, no USB
    // prefix, and a character right after the fourth product digit.
    for (const char* id : {"USB\\VID_2C3A", "USB\\VID_2C3&PID_0101", "USB/VID_2C3A&PID_0101",
             "VID_2C3A&PID_0101", "USB\\VID_2C3A&PID_0101X"})
        EXPECT_FALSE(drvinstall::ParseUsbHardwareId(id, vendor, product)) << id;
}

} // namespace
