#pragma once
// Our model of the USB camera class driver that the isochronous camera minidriver registers
// with: its five entry points over the camera class layer (bulkcamclass), which does the USB
// and stream work (device and pipe set-up, isochronous reads and frame assembly, stream
// states and buffers) and calls the minidriver's camera operations (CameraOps) for what
// depends on the camera.
//
// - USBCAMDZYN_DriverEntry registers the minidriver's adapter routine with the stream class,
//   with room for its camera context in every device extension. The class layer's frame
//   records carry no per-frame context of the minidriver's: a frame context size above 0 is
//   refused (STATUS_INVALID_PARAMETER).
// - USBCAMDZYN_AdapterReceivePacket passes an adapter request to the class layer; with
//   needsCompletion FALSE it only gives back the camera context.
// - USBCAMDZYN_InitializeNewInterface registers the operations table (at SRB_INITIALIZE_DEVICE,
//   before the request is passed on); interface version 0x200 only. The control flags are the
//   class layer's options: 4, a still stream on the video pipe uses the video format; 8, the
//   still-button event.
// - USBCAMDZYN_SelectAlternateInterface selects the alternate setting named in the caller's
//   interface record and copies the new pipes back into it.
// - USBCAMDZYN_ControlVendorCommand sends a vendor request on the default pipe; no completion
//   routine (one given is STATUS_NOT_SUPPORTED), so above PASSIVE_LEVEL the class layer
//   defers it to a work item and the reply of an IN request reaches nobody.

#include "drivers/bulkcamdrv/classlayer/CamDevice.h"

inline constexpr ULONG kUsbcamdInterfaceVersion = 0x200;

NTSTATUS USBCAMDZYN_DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath, ULONG deviceContextSize,
    ULONG frameContextSize, PHW_RECEIVE_DEVICE_SRB receivePacket);

PVOID USBCAMDZYN_AdapterReceivePacket(PHW_STREAM_REQUEST_BLOCK srb, const CameraOps* ops,
    PDEVICE_OBJECT* deviceObject, BOOLEAN needsCompletion);

NTSTATUS USBCAMDZYN_InitializeNewInterface(
    PVOID cameraContext, const CameraOps* ops, ULONG interfaceVersion, ULONG controlFlags);

NTSTATUS USBCAMDZYN_SelectAlternateInterface(PVOID cameraContext, PUSBD_INTERFACE_INFORMATION interface);

using UsbcamdCommandComplete = VOID (*)(PVOID cameraContext, PVOID context, NTSTATUS status);

NTSTATUS USBCAMDZYN_ControlVendorCommand(PVOID cameraContext, UCHAR request, USHORT value, USHORT index,
    PVOID buffer, ULONG* bufferLength, BOOLEAN getData, UsbcamdCommandComplete completion, PVOID context);
