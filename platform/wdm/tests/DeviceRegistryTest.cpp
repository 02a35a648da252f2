/*
 * Tests the device registry through the kernel calls a driver would make: keys are opened under a
 * device, values are written and read back, and the statuses and lengths are checked. Each test
 * works in a folder of its own, which stands for the disk: a second Kernel given the same folder
 * sees what the first one stored. The helpers above the tests build the names and open the
 * "Settings" key the value tests use.
 */
#include "platform/wdm/DeviceRegistry.h"

#include "platform/wdm/Kernel.h"
#include "platform/wdm/PnpManager.h"
#include "platform/wdm/tests/TestStack.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

using wdm::Kernel;
using wdm::KernelOptions;

// The folder carries the running test's name, so tests do not see each other's keys. It is emptied
// before the test as well as after, because a run that was cut short leaves its folder behind.
class DeviceRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::path(::testing::TempDir()) / "wdm-registry"
            / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    KernelOptions options() const
    {
        KernelOptions options;
        options.scheduling = wdm::Scheduling::Deterministic;
        // Each Kernel built from these options within one test gets the same folder, which is what
        // lets values outlive a Kernel.
        options.registryFolder = folder_;
        return options;
    }

    std::filesystem::path folder_;
};

// The result points into value, so callers pass literals or other text that outlives it.
UNICODE_STRING text(const char16_t* value)
{
    UNICODE_STRING result;
    RtlInitUnicodeString(&result, value);
    return result;
}

// The name is taken relative to root, an open key handle. disposition, when given, tells whether
// the key was created or already there.
NTSTATUS createKey(HANDLE root, const char16_t* name, HANDLE* key, ULONG* disposition = nullptr)
{
    UNICODE_STRING keyName = text(name);
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(
        &attributes, &keyName, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, root, nullptr);
    return ZwCreateKey(key, KEY_ALL_ACCESS, &attributes, 0, nullptr, REG_OPTION_NON_VOLATILE, disposition);
}

// Opens the device's driver key and its "Settings" subkey.
HANDLE openSettings(PDEVICE_OBJECT pdo, ULONG* disposition = nullptr)
{
    HANDLE driverKey = nullptr, settings = nullptr;
    EXPECT_EQ(IoOpenDeviceRegistryKey(pdo, PLUGPLAY_REGKEY_DRIVER, 0x20000, &driverKey), STATUS_SUCCESS);
    EXPECT_EQ(createKey(driverKey, u"Settings", &settings, disposition), STATUS_SUCCESS);
    // The subkey's handle stays usable after its parent's is closed, so callers have one handle to
    // close.
    ZwClose(driverKey);
    return settings;
}

TEST_F(DeviceRegistry, ValuesSurviveARebootOfTheModel)
{
    {
        // The inner scope ends this Kernel before the next is built, so the second half can get
        // the values only from the folder.
        Kernel kernel(options());
        wdmtest::Bus bus = wdmtest::LoadBus(u"USB\\VID_0A5F&PID_0006\\5&2F6C1B3&0&1");
        ULONG disposition = 0;
        HANDLE settings = openSettings(bus.pdo, &disposition);
        EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
        ULONG contrast = 200, brightness = 55;
        UNICODE_STRING contrastName = text(u"Contrast"), brightnessName = text(u"Brightness");
        EXPECT_EQ(ZwSetValueKey(settings, &contrastName, 0, REG_DWORD, &contrast, 4), STATUS_SUCCESS);
        EXPECT_EQ(ZwSetValueKey(settings, &brightnessName, 0, REG_DWORD, &brightness, 4), STATUS_SUCCESS);
        ZwClose(settings);
        wdmtest::UnloadBus(bus);
    }
    Kernel kernel(options());
    wdmtest::Bus bus = wdmtest::LoadBus(u"USB\\VID_0A5F&PID_0006\\5&2F6C1B3&0&1");
    ULONG disposition = 0;
    HANDLE settings = openSettings(bus.pdo, &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    UNICODE_STRING contrastName = text(u"CONTRAST"); // names compare without case
    // Aligned because the bytes are read below as a structure of ULONGs.
    alignas(8) UCHAR buffer[32];
    ULONG needed = 0;
    EXPECT_EQ(
        ZwQueryValueKey(settings, &contrastName, KeyValuePartialInformation, buffer, sizeof(buffer), &needed),
        STATUS_SUCCESS);
    const auto* information = reinterpret_cast<KEY_VALUE_PARTIAL_INFORMATION*>(buffer);
    // 12 bytes of fixed part (title index, type, data length) and 4 bytes of data.
    EXPECT_EQ(needed, 16u);
    EXPECT_EQ(information->Type, REG_DWORD);
    EXPECT_EQ(information->DataLength, 4u);
    ULONG value = 0;
    std::memcpy(&value, information->Data, 4);
    EXPECT_EQ(value, 200u);
    ZwClose(settings);

    // Another device has keys of its own.
    wdmtest::Bus other = wdmtest::LoadBus(u"USB\\VID_0A5F&PID_0006\\5&2F6C1B3&0&2");
    // This device's path differs from the first only in its last digit, yet its "Settings" key
    // holds no contrast.
    HANDLE otherSettings = openSettings(other.pdo);
    EXPECT_EQ(ZwQueryValueKey(
                  otherSettings, &contrastName, KeyValuePartialInformation, buffer, sizeof(buffer), &needed),
        STATUS_OBJECT_NAME_NOT_FOUND);
    ZwClose(otherSettings);
    wdmtest::UnloadBus(other);
    wdmtest::UnloadBus(bus);
}

TEST_F(DeviceRegistry, PartialInformationTellsTheLengthItNeeds)
{
    Kernel kernel(options());
    wdmtest::Bus bus = wdmtest::LoadBus();
    HANDLE settings = openSettings(bus.pdo);
    UCHAR eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    UNICODE_STRING name = text(u"Sharpness");
    ASSERT_EQ(ZwSetValueKey(settings, &name, 0, REG_BINARY, eight, 8), STATUS_SUCCESS);
    struct Case {
        ULONG length;
        NTSTATUS status;
        bool fixedPartFilled;
    };
    // The 8-byte value needs 12 + 8 = 20 bytes. A length of 8 cannot hold the fixed part; 12 and
    // 19 hold it but not all the data; 20 holds everything. The needed length comes back as 20 in
    // each case.
    for (const Case& c : {Case{8, STATUS_BUFFER_TOO_SMALL, false}, Case{12, STATUS_BUFFER_OVERFLOW, true},
             Case{19, STATUS_BUFFER_OVERFLOW, true}, Case{20, STATUS_SUCCESS, true}}) {
        alignas(8) UCHAR buffer[24];
        std::memset(buffer, 0xCC, sizeof(buffer));
        ULONG needed = 0;
        EXPECT_EQ(
            ZwQueryValueKey(settings, &name, KeyValuePartialInformation, buffer, c.length, &needed), c.status)
            << c.length;
        EXPECT_EQ(needed, 20u);
        const auto* information = reinterpret_cast<KEY_VALUE_PARTIAL_INFORMATION*>(buffer);
        if (c.fixedPartFilled) {
            EXPECT_EQ(information->Type, REG_BINARY);
            EXPECT_EQ(information->DataLength, 8u);
        }
        // Byte 12 is the first data byte. At length 19 it still holds the 0xCC fill, so data that
        // does not fit is not begun.
        EXPECT_EQ(buffer[12], c.status == STATUS_SUCCESS ? 1 : 0xCC) << c.length;
    }
    ZwClose(settings);
    wdmtest::UnloadBus(bus);
}

TEST_F(DeviceRegistry, KeysAreCreatedOneLevelAtATime)
{
    Kernel kernel(options());
    wdmtest::Bus bus = wdmtest::LoadBus();
    HANDLE driverKey = nullptr, key = nullptr;
    ASSERT_EQ(
        IoOpenDeviceRegistryKey(bus.pdo, PLUGPLAY_REGKEY_DRIVER, KEY_ALL_ACCESS, &driverKey), STATUS_SUCCESS);
    // Fails while "Camera" does not exist; the same call succeeds below once that level has been
    // created.
    EXPECT_EQ(createKey(driverKey, u"Camera\\Settings", &key), STATUS_OBJECT_NAME_NOT_FOUND);
    HANDLE camera = nullptr;
    EXPECT_EQ(createKey(driverKey, u"Camera", &camera), STATUS_SUCCESS);
    EXPECT_EQ(createKey(driverKey, u"Camera\\Settings", &key), STATUS_SUCCESS);
    for (HANDLE handle : {driverKey, camera, key})
        EXPECT_EQ(ZwClose(handle), STATUS_SUCCESS);
    // The loop above has closed this handle already, so a second close must be refused.
    EXPECT_EQ(ZwClose(key), STATUS_INVALID_HANDLE);

    // Only the bus's physical device object has keys.
    PDRIVER_OBJECT function = wdmtest::LoadFunctionDriver();
    // AddDevice puts the function driver's device on top of the bus's, so AttachedDevice below is
    // a device object other than the physical one.
    ASSERT_EQ(wdm::AddDevice(function, bus.pdo), STATUS_SUCCESS);
    EXPECT_EQ(
        IoOpenDeviceRegistryKey(bus.pdo->AttachedDevice, PLUGPLAY_REGKEY_DRIVER, KEY_ALL_ACCESS, &driverKey),
        STATUS_INVALID_DEVICE_REQUEST);
    EXPECT_EQ(wdm::RemoveDevice(bus.pdo), STATUS_SUCCESS);
    wdm::UnloadDriver(function);
    wdmtest::UnloadBus(bus);
}

} // namespace
