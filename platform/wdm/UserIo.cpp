/*
 * Plays the user-mode side of a device: it resolves a name to a device object and sends that
 * device's stack create, control and close requests. Open looks the name up, builds the DeviceFile
 * and sends the create; the destructor sends the matching close. The requests of one DeviceFile
 * carry the same file object, so a driver can tell which open they belong to.
 */
#include "platform/wdm/UserIo.h"

#include "platform/wdm/KernelCore.h"

#include <string>

namespace wdm {

namespace {

constexpr std::u16string_view kUserPrefix = u"\\\\.\\";

// \\.\TestDev0 is looked up as the link \DosDevices\TestDev0, and the name that link holds is then
// looked up as a device. Any other path goes straight to the device names. Names are folded first,
// and a miss at either step gives null.
PDEVICE_OBJECT deviceNamed(std::u16string_view path)
{
    auto& core = wdm::core("DeviceFile::Open");
    std::lock_guard l(core.lock);
    std::u16string name(path);
    if (path.starts_with(kUserPrefix)) {
        const std::u16string link = u"\\DosDevices\\" + std::u16string(path.substr(kUserPrefix.size()));
        const auto found = core.links.find(foldedName(link.data(), USHORT(link.size() * sizeof(WCHAR))));
        if (found == core.links.end())
            return nullptr;
        name = found->second;
    }
    const auto device = core.deviceNames.find(foldedName(name.data(), USHORT(name.size() * sizeof(WCHAR))));
    return device == core.deviceNames.end() ? nullptr : device->second;
}

} // namespace

NTSTATUS DeviceFile::Open(std::u16string_view path, std::unique_ptr<DeviceFile>& file)
{
    PDEVICE_OBJECT device = deviceNamed(path);
    if (!device)
        return STATUS_OBJECT_NAME_NOT_FOUND;
    if (device->Flags & DO_DEVICE_INITIALIZING)
        return STATUS_NO_SUCH_DEVICE;
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<DeviceFile> opened(new DeviceFile(device));
    const NTSTATUS status = opened->send(IRP_MJ_CREATE);
    if (NT_SUCCESS(status))
        file = std::move(opened);
    else
        opened->device_ = nullptr; // a failed create is not closed
    return status;
}

DeviceFile::DeviceFile(PDEVICE_OBJECT device)
    : device_(device)
{
    file_.DeviceObject = device;
}

DeviceFile::~DeviceFile()
{
    if (device_)
        send(IRP_MJ_CLOSE);
}

NTSTATUS DeviceFile::send(UCHAR majorFunction)
{
    return requestAndWait(device_, [&](PIRP irp) {
        irp->RequestorMode = UserMode;
        PIO_STACK_LOCATION location = IoGetNextIrpStackLocation(irp);
        location->MajorFunction = majorFunction;
        location->FileObject = &file_;
    }).Status;
}

NTSTATUS DeviceFile::DeviceIoControl(ULONG ioControlCode, const void* inputBuffer, ULONG inputBufferLength,
    void* outputBuffer, ULONG outputBufferLength, ULONG* bytesReturned)
{
    RequireIrqlAtMost(PASSIVE_LEVEL, "DeviceFile::DeviceIoControl");
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, false);
    // This is the result when no request could be built: the caller then gets
    // STATUS_INSUFFICIENT_RESOURCES and 0 bytes.
    IO_STATUS_BLOCK status{STATUS_INSUFFICIENT_RESOURCES, 0};
    PDEVICE_OBJECT top = IoGetAttachedDevice(device_);
    PIRP irp = IoBuildDeviceIoControlRequest(ioControlCode, top, const_cast<void*>(inputBuffer),
        inputBufferLength, outputBuffer, outputBufferLength, false, &done, &status);
    if (irp) {
        irp->RequestorMode = UserMode;
        IoGetNextIrpStackLocation(irp)->FileObject = &file_;
        IoCallDriver(top, irp);
        // The request refers to done and status on this stack, so the function waits whatever
        // IoCallDriver returned, and reads status only afterwards.
        KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
    }
    if (bytesReturned)
        *bytesReturned = ULONG(status.Information);
    return status.Status;
}

} // namespace wdm
