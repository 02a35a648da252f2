/*
 * Checks the arguments that this model restricts and forwards each call to the camera class layer,
 * stepping back from a camera context to its device extension where the layer needs the latter.
 */
#include "drivers/isocamdrv/classdriver/CamdZyn.h"

namespace {

// The device extension whose camera context this is (the class record comes first).
PVOID extensionOf(PVOID cameraContext)
{
    // The extension size for an empty context is also the offset at which the context begins, so
    // only the pointer to the very start of a context may be passed.
    return static_cast<UCHAR*>(cameraContext) - (CamDeviceExtensionSize(0));
}

} // namespace

NTSTATUS USBCAMDZYN_DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath, ULONG deviceContextSize,
    ULONG frameContextSize, PHW_RECEIVE_DEVICE_SRB receivePacket)
{
    if (frameContextSize != 0 || !receivePacket)
        return STATUS_INVALID_PARAMETER;
    return CamRegisterAdapter(driver, registryPath, deviceContextSize, receivePacket);
}

PVOID USBCAMDZYN_AdapterReceivePacket(
    PHW_STREAM_REQUEST_BLOCK srb, const CameraOps* ops, PDEVICE_OBJECT* deviceObject, BOOLEAN needsCompletion)
{
    return ClassAdapterReceivePacket(srb, ops, deviceObject, needsCompletion);
}

NTSTATUS USBCAMDZYN_InitializeNewInterface(
    PVOID cameraContext, const CameraOps* ops, ULONG interfaceVersion, ULONG controlFlags)
{
    // Any bit outside these two options is refused; the minidriver's 12 is 4 + 8 and passes.
    constexpr ULONG kKnownFlags = kCamOptionStillUsesVideoFormat | kCamOptionStillButtonEvent;
    if (!cameraContext || !ops || interfaceVersion != kUsbcamdInterfaceVersion
        || (controlFlags & ~kKnownFlags))
        return STATUS_INVALID_PARAMETER;
    CamSetOperations(extensionOf(cameraContext), *ops, interfaceVersion, controlFlags);
    return STATUS_SUCCESS;
}

NTSTATUS USBCAMDZYN_SelectAlternateInterface(PVOID cameraContext, PUSBD_INTERFACE_INFORMATION interface)
{
    return SelectAlternateSetting(cameraContext, interface);
}

NTSTATUS USBCAMDZYN_ControlVendorCommand(PVOID cameraContext, UCHAR request, USHORT value, USHORT index,
    PVOID buffer, ULONG* bufferLength, BOOLEAN getData, UsbcamdCommandComplete completion, PVOID)
{
    // Refused before anything is sent, so the caller's routine is never left waiting.
    if (completion)
        return STATUS_NOT_SUPPORTED;
    return SendVendorCommand(cameraContext, request, value, index, buffer, bufferLength, getData);
}
