#pragma once
// What a user-mode program does with a device, for tests and hosts: open it by name, send it
// device-control requests, close it. Open sends IRP_MJ_CREATE to the top of the named
// device's stack, DeviceIoControl an IRP_MJ_DEVICE_CONTROL request with the buffers of the
// code's method (Irp.h), and the destructor IRP_MJ_CLOSE; each waits for its request
// (bounded by the model's wait limit) and gives the status it completed with.

#include "platform/wdm/Device.h"

#include <memory>
#include <string_view>

namespace wdm {

class DeviceFile {
public:
    // path is "\\.\Name" (the link "\DosDevices\Name") or a device's own name. No such
    // name: STATUS_OBJECT_NAME_NOT_FOUND; a device still initialising: STATUS_NO_SUCH_DEVICE;
    // else the create request's status, with file set when it succeeded.
    static NTSTATUS Open(std::u16string_view path, std::unique_ptr<DeviceFile>& file);
    ~DeviceFile();
    DeviceFile(const DeviceFile&) = delete;
    DeviceFile& operator=(const DeviceFile&) = delete;

    // bytesReturned (may be null) receives IoStatus.Information.
    NTSTATUS DeviceIoControl(ULONG ioControlCode, const void* inputBuffer, ULONG inputBufferLength,
        void* outputBuffer, ULONG outputBufferLength, ULONG* bytesReturned);

private:
    explicit DeviceFile(PDEVICE_OBJECT device);
    NTSTATUS send(UCHAR majorFunction);

    PDEVICE_OBJECT device_;
    FILE_OBJECT file_{};
};

} // namespace wdm
