/*
 * Serves the registry keys of devices from files. A handle stands for a file and a path in it, not
 * for open or cached content: the Zw calls look that pair up under core.lock, release the lock and
 * then go to the file. The first handle comes from IoOpenDeviceRegistryKey, and ZwCreateKey
 * derives further ones from it. Changes go through changeHive, while ZwQueryValueKey only reads.
 */
#include "platform/wdm/DeviceRegistry.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/FileLock.h"
#include "platform/wdm/KernelCore.h"

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>

namespace wdm {

// A key handle's key: the device's file and the key's path in it.
class RegistryKeyObject {
public:
    std::filesystem::path file;
    // Starts with Driver or Device and has no leading backslash, as in Driver\Parameters.
    std::u16string path;
};

} // namespace wdm

namespace {

using wdm::RegistryKeyObject;

// The instance id as a file name: "\" becomes "#", anything unusual "_".
std::string fileNameOf(const std::u16string& instanceId)
{
    // For example, USB\VID_1234&PID_5678\1 becomes USB#VID_1234&PID_5678#1.registry.
    std::string name;
    for (char16_t c : instanceId) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'_' || c == u'&' || c == u'.' || c == u'-';
        name += plain ? char(c) : c == u'\\' ? '#' : '_';
    }
    return name + ".registry";
}

RegistryHive readHive(const std::filesystem::path& file)
{
    std::string text;
    // Any result but Read gives an empty hive, so a device without a file yet needs no special
    // case.
    if (readWholeFile(file, text) != FileRead::Read)
        return {};
    return RegistryHive::parse(text);
}

// Reads the device's file, lets change alter it and saves it, all under the file's lock.
// False when the file could not be saved.
template <typename Change> bool changeHive(const std::filesystem::path& file, Change change)
{
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // The lock spans reading and writing; otherwise two changes could start from the same content
    // and the later save would drop the earlier one.
    FileLock lock(file);
    RegistryHive hive = readHive(file);
    // change returns false when there is nothing to save. That is not a failed save, so the result
    // is true, and callers learn the reason through variables their lambda captures.
    if (!change(hive))
        return true;
    return writeFileAtomically(file, hive.serialize());
}

std::u16string textOf(PUNICODE_STRING name)
{
    return name ? std::u16string(name->Buffer, name->Length / sizeof(WCHAR)) : std::u16string();
}

std::shared_ptr<RegistryKeyObject> keyOf(HANDLE handle)
{
    // The shared pointer keeps the key alive after the lock is released, even if the handle is
    // closed meanwhile.
    auto& core = wdm::core("the registry");
    std::lock_guard l(core.lock);
    return core.keyOfHandle(handle);
}

HANDLE handleFor(std::shared_ptr<RegistryKeyObject> key)
{
    auto& core = wdm::core("the registry");
    std::lock_guard l(core.lock);
    return core.newHandle(nullptr, std::move(key));
}

} // namespace

NTSTATUS IoOpenDeviceRegistryKey(
    PDEVICE_OBJECT deviceObject, ULONG devInstKeyType, ACCESS_MASK, HANDLE* devInstRegKey)
{
    wdm::RequireIrqlAtMost(PASSIVE_LEVEL, "IoOpenDeviceRegistryKey");
    auto& core = wdm::core("IoOpenDeviceRegistryKey");
    std::u16string instanceId;
    {
        std::lock_guard l(core.lock);
        instanceId = deviceObject->DeviceObjectExtension->instanceId;
    }
    if (instanceId.empty())
        return STATUS_INVALID_DEVICE_REQUEST;
    if (devInstKeyType != PLUGPLAY_REGKEY_DRIVER && devInstKeyType != PLUGPLAY_REGKEY_DEVICE)
        return STATUS_INVALID_PARAMETER;
    auto key = std::make_shared<RegistryKeyObject>();
    key->file = core.options.registryFolder / fileNameOf(instanceId);
    key->path = devInstKeyType == PLUGPLAY_REGKEY_DRIVER ? u"Driver" : u"Device";
    // createKey reports whether it added the key, so opening one that exists writes nothing.
    if (!changeHive(key->file, [&](RegistryHive& hive) { return hive.createKey(key->path); }))
        return STATUS_UNSUCCESSFUL;
    *devInstRegKey = handleFor(std::move(key));
    return STATUS_SUCCESS;
}

NTSTATUS ZwCreateKey(HANDLE* keyHandle, ACCESS_MASK, POBJECT_ATTRIBUTES objectAttributes, ULONG,
    PUNICODE_STRING, ULONG, ULONG* disposition)
{
    wdm::RequireIrqlAtMost(PASSIVE_LEVEL, "ZwCreateKey");
    std::shared_ptr<RegistryKeyObject> root = keyOf(objectAttributes->RootDirectory);
    // A null root means the name came without one; any other value that finds no key is a bad
    // handle.
    if (!root)
        return objectAttributes->RootDirectory ? STATUS_INVALID_HANDLE : STATUS_INVALID_PARAMETER;
    const std::u16string name = textOf(objectAttributes->ObjectName);
    if (!RegistryHive::isValidPath(name) || RegistryHive::normalPath(name).empty())
        return STATUS_OBJECT_NAME_INVALID;
    auto key = std::make_shared<RegistryKeyObject>();
    key->file = root->file;
    key->path = root->path + u"\\" + RegistryHive::normalPath(name);
    // With root Driver and name a\b the path is Driver\a\b and the parent Driver\a, which must
    // exist. The backslash joined in above means rfind always finds one.
    const std::u16string parent = key->path.substr(0, key->path.rfind(u'\\'));
    NTSTATUS status = STATUS_SUCCESS;
    bool created = false;
    const bool saved = changeHive(key->file, [&](RegistryHive& hive) {
        if (!hive.hasKey(parent)) {
            status = STATUS_OBJECT_NAME_NOT_FOUND;
            return false;
        }
        created = hive.createKey(key->path);
        return created;
    });
    // status is tested before saved, because changeHive returns true when a missing parent stopped
    // the change.
    if (!NT_SUCCESS(status))
        return status;
    if (!saved)
        return STATUS_UNSUCCESSFUL;
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *keyHandle = handleFor(std::move(key));
    return STATUS_SUCCESS;
}

NTSTATUS ZwQueryValueKey(HANDLE keyHandle, PUNICODE_STRING valueName,
    KEY_VALUE_INFORMATION_CLASS keyValueInformationClass, PVOID keyValueInformation, ULONG length,
    ULONG* resultLength)
{
    wdm::RequireIrqlAtMost(PASSIVE_LEVEL, "ZwQueryValueKey");
    std::shared_ptr<RegistryKeyObject> key = keyOf(keyHandle);
    if (!key)
        return STATUS_INVALID_HANDLE;
    if (keyValueInformationClass != KeyValuePartialInformation)
        return STATUS_INVALID_PARAMETER;
    const RegistryHive hive = readHive(key->file);
    // value points into hive, so hive has to live until the bytes are copied.
    const RegistryValue* value = hive.value(key->path, textOf(valueName));
    if (!value)
        return STATUS_OBJECT_NAME_NOT_FOUND;
    // The three ULONGs before Data take 12 bytes. A 4-byte value therefore needs 16: a length of
    // 11 is refused, 12 to 15 get the fixed part alone, and 16 gets everything.
    constexpr ULONG fixedPart = offsetof(KEY_VALUE_PARTIAL_INFORMATION, Data);
    const ULONG needed = fixedPart + ULONG(value->data.size());
    *resultLength = needed;
    if (length < fixedPart)
        return STATUS_BUFFER_TOO_SMALL;
    auto* information = static_cast<KEY_VALUE_PARTIAL_INFORMATION*>(keyValueInformation);
    information->TitleIndex = 0;
    information->Type = value->type;
    information->DataLength = ULONG(value->data.size());
    if (length < needed)
        return STATUS_BUFFER_OVERFLOW;
    std::memcpy(information->Data, value->data.data(), value->data.size());
    return STATUS_SUCCESS;
}

NTSTATUS ZwSetValueKey(
    HANDLE keyHandle, PUNICODE_STRING valueName, ULONG, ULONG type, PVOID data, ULONG dataSize)
{
    wdm::RequireIrqlAtMost(PASSIVE_LEVEL, "ZwSetValueKey");
    std::shared_ptr<RegistryKeyObject> key = keyOf(keyHandle);
    if (!key)
        return STATUS_INVALID_HANDLE;
    const auto* bytes = static_cast<const BYTE*>(data);
    RegistryValue value{type, std::vector<BYTE>(bytes, bytes + dataSize)};
    bool found = true;
    const bool saved = changeHive(key->file, [&](RegistryHive& hive) {
        found = hive.setValue(key->path, textOf(valueName), value);
        return found;
    });
    // If the file no longer holds the key, setValue returns false, nothing is written and
    // changeHive still returns true, so found has to be tested first.
    if (!found)
        return STATUS_KEY_DELETED;
    return saved ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}
