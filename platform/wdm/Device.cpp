/*
 * Creates and deletes device objects and keeps the links between them, together with the tables of
 * device names and symbolic links. A device stays in its driver's NextDevice list until it is
 * deleted; attaching also puts it in a stack, linked upwards by AttachedDevice and downwards by
 * the lower field of its record. Calls that touch these links or tables hold core.lock while they
 * do, so a walk does not meet a half-made change. Table keys are case-folded, while the stored
 * names keep their spelling.
 */
#include "platform/wdm/Device.h"

#include "platform/settings/CaseFold.h"
#include "platform/wdm/BugCheck.h"
#include "platform/wdm/KernelCore.h"
#include "platform/wdm/Pool.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace wdm {

// The length counts bytes, as in a UNICODE_STRING, so 16 bytes give 8 characters and no terminator
// is needed.
std::u16string foldedName(const WCHAR* buffer, USHORT lengthInBytes)
{
    return foldedCopy(std::u16string_view(buffer, lengthInBytes / sizeof(WCHAR)));
}

} // namespace wdm

namespace {

std::u16string nameOf(PUNICODE_STRING name)
{
    return std::u16string(name->Buffer, name->Length / sizeof(WCHAR));
}

} // namespace

NTSTATUS IoCreateDevice(PDRIVER_OBJECT driverObject, ULONG deviceExtensionSize, PUNICODE_STRING deviceName,
    DEVICE_TYPE deviceType, ULONG deviceCharacteristics, BOOLEAN exclusive, PDEVICE_OBJECT* deviceObject)
{
    wdm::RequireIrqlAtMost(PASSIVE_LEVEL, "IoCreateDevice");
    auto& core = wdm::core("IoCreateDevice");
    std::unique_lock l(core.lock);
    const std::u16string folded = deviceName ? wdm::foldedName(deviceName->Buffer, deviceName->Length) : u"";
    if (deviceName && core.deviceNames.contains(folded))
        return STATUS_OBJECT_NAME_COLLISION;
    // The extension shares the device's block, starting at the next multiple of 16: a 72-byte
    // DEVICE_OBJECT would put it at 80. One free then releases both.
    const size_t extensionOffset = (sizeof(DEVICE_OBJECT) + 15) / 16 * 16;
    auto* block = static_cast<char*>(
        ExAllocatePoolWithTag(NonPagedPool, extensionOffset + deviceExtensionSize, wdm::kDeviceTag));
    if (!block)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Zeroing leaves AttachedDevice null, which is how the stack walks recognise the top.
    std::memset(block, 0, extensionOffset + deviceExtensionSize);
    auto* device = reinterpret_cast<PDEVICE_OBJECT>(block);
    device->DriverObject = driverObject;
    device->Flags = DO_DEVICE_INITIALIZING | (exclusive ? DO_EXCLUSIVE : 0);
    device->Characteristics = deviceCharacteristics;
    device->DeviceExtension = deviceExtensionSize ? block + extensionOffset : nullptr;
    device->DeviceType = deviceType;
    device->StackSize = 1;
    device->DeviceObjectExtension = new DEVOBJ_EXTENSION;
    if (deviceName) {
        device->DeviceObjectExtension->name = nameOf(deviceName);
        core.deviceNames[folded] = device;
    }
    // New devices go to the front, so the list runs from newest to oldest.
    device->NextDevice = driverObject->DeviceObject;
    driverObject->DeviceObject = device;
    *deviceObject = device;
    return STATUS_SUCCESS;
}

VOID IoDeleteDevice(PDEVICE_OBJECT deviceObject)
{
    wdm::RequireIrqlAtMost(PASSIVE_LEVEL, "IoDeleteDevice");
    auto& core = wdm::core("IoDeleteDevice");
    std::unique_lock l(core.lock);
    DEVOBJ_EXTENSION* record = deviceObject->DeviceObjectExtension;
    if (!record->name.empty())
        core.deviceNames.erase(
            wdm::foldedName(record->name.data(), USHORT(record->name.size() * sizeof(WCHAR))));
    // link points at the pointer that leads to each device, so removing the first entry or a later
    // one is the same assignment. With C, B, A in the list, deleting B sets C's NextDevice to A.
    for (PDEVICE_OBJECT* link = &deviceObject->DriverObject->DeviceObject; *link;
         link = &(*link)->NextDevice) {
        if (*link == deviceObject) {
            *link = deviceObject->NextDevice;
            break;
        }
    }
    delete record;
    l.unlock();
    ExFreePoolWithTag(deviceObject, wdm::kDeviceTag);
}

PDEVICE_OBJECT IoGetAttachedDevice(PDEVICE_OBJECT deviceObject)
{
    auto& core = wdm::core("IoGetAttachedDevice");
    std::lock_guard l(core.lock);
    while (deviceObject->AttachedDevice)
        deviceObject = deviceObject->AttachedDevice;
    return deviceObject;
}

PDEVICE_OBJECT IoAttachDeviceToDeviceStack(PDEVICE_OBJECT sourceDevice, PDEVICE_OBJECT targetDevice)
{
    wdm::RequireIrqlAtMost(PASSIVE_LEVEL, "IoAttachDeviceToDeviceStack");
    auto& core = wdm::core("IoAttachDeviceToDeviceStack");
    std::lock_guard l(core.lock);
    PDEVICE_OBJECT top = targetDevice;
    while (top->AttachedDevice)
        top = top->AttachedDevice;
    top->AttachedDevice = sourceDevice;
    // With a bottom device of StackSize 1 and one above it at 2, the next gets 3.
    sourceDevice->StackSize = CCHAR(top->StackSize + 1);
    sourceDevice->AlignmentRequirement
        = std::max(sourceDevice->AlignmentRequirement, top->AlignmentRequirement);
    sourceDevice->DeviceObjectExtension->lower = top;
    return top;
}

VOID IoDetachDevice(PDEVICE_OBJECT targetDevice)
{
    wdm::RequireIrqlAtMost(PASSIVE_LEVEL, "IoDetachDevice");
    auto& core = wdm::core("IoDetachDevice");
    std::lock_guard l(core.lock);
    // Both directions are cut together; the device taken off keeps its StackSize.
    if (PDEVICE_OBJECT above = targetDevice->AttachedDevice)
        above->DeviceObjectExtension->lower = nullptr;
    targetDevice->AttachedDevice = nullptr;
}

NTSTATUS IoCreateSymbolicLink(PUNICODE_STRING symbolicLinkName, PUNICODE_STRING deviceName)
{
    wdm::RequireIrqlAtMost(PASSIVE_LEVEL, "IoCreateSymbolicLink");
    auto& core = wdm::core("IoCreateSymbolicLink");
    std::lock_guard l(core.lock);
    // The link stores the device's name as text without looking it up, so the device need not
    // exist yet. An existing link is left as it was.
    const auto [where, added] = core.links.emplace(
        wdm::foldedName(symbolicLinkName->Buffer, symbolicLinkName->Length), nameOf(deviceName));
    return added ? STATUS_SUCCESS : STATUS_OBJECT_NAME_COLLISION;
}

NTSTATUS IoDeleteSymbolicLink(PUNICODE_STRING symbolicLinkName)
{
    wdm::RequireIrqlAtMost(PASSIVE_LEVEL, "IoDeleteSymbolicLink");
    auto& core = wdm::core("IoDeleteSymbolicLink");
    std::lock_guard l(core.lock);
    return core.links.erase(wdm::foldedName(symbolicLinkName->Buffer, symbolicLinkName->Length))
        ? STATUS_SUCCESS
        : STATUS_OBJECT_NAME_NOT_FOUND;
}

BOOLEAN IoIsWdmVersionAvailable(UCHAR majorVersion, UCHAR minorVersion)
{
    const auto& options = wdm::core("IoIsWdmVersionAvailable").options;
    // Differing major versions decide alone. If the system offers 1.16, then 1.10 is available,
    // but 1.32 and 2.0 are not.
    if (majorVersion != options.wdmMajorVersion)
        return majorVersion < options.wdmMajorVersion;
    return minorVersion <= options.wdmMinorVersion;
}
