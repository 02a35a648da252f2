#pragma once
// The USB command-channel driver: one named device per camera ("\Device\TarvexUSB<n>", the
// link "\DosDevices\TarvexUSB<n>", the first free n of 0..7) that turns each of its
// device-control codes (UsbChannelIoctl.h) one to one into URBs for the bus driver below it.
// It knows nothing of cameras.
//
// - Requests run at PASSIVE_LEVEL in the caller's thread and wait for their URBs; nothing
//   serialises them. The I/O count lets remove-device wait for every running request.
// - Isochronous transfers keep several URBs in flight, each sent again from its completion
//   routine; the stream mode writes what comes into two rings (payloads and packet
//   records) that user mode reads at its own pace.
// - Power requests go through a state machine per request that passes system requests down
//   and asks for the matching device request.

#include "platform/usbd/Urb.h"
#include "platform/wdm/Device.h"
#include "platform/wdm/Dispatcher.h"
#include "platform/wdm/Interlocked.h"
#include "platform/wdm/Pnp.h"
#include "platform/wdm/RemoveLock.h"
#include "platform/wdm/SpinLock.h"

namespace usbchannel {

// "Wdm ": every allocation of the driver.
inline constexpr ULONG kChannelTag = 0x206D6457;
inline constexpr ULONG kChannelInstances = 8;
// One camera frame of 0x180000 bytes goes to the bus as a single piece.
inline constexpr ULONG kChannelMaxTransfer = 0xA00000;
inline constexpr ULONG kBulkPiece = 0x200000;
inline constexpr ULONG kFirmwareBlock = 64;
// The firmware-load request of the camera's USB controller; its value is an address, and
// the CPU control register's 1 holds the CPU in reset, 0 lets it run.
inline constexpr UCHAR kFirmwareRequest = 0xA0;
inline constexpr USHORT kCpuControlAddress = 0xE600;
// Sent before a primed bulk read.
inline constexpr UCHAR kPrimeRequest = 0x52;
inline constexpr USHORT kDriverVersion[3] = {1, 2, 1};

// A byte ring with one writer (the stream's completion routine) and one reader (the
// read-buffer request); only the used count is shared, under the lock.
struct ChannelRing {
    UCHAR* base;
    UCHAR* write;
    UCHAR* read;
    ULONG capacity;
    ULONG used;
    KSPIN_LOCK lock;
};

ChannelRing* RingCreate(ULONG capacity);
void RingFree(ChannelRing* ring);
// All n bytes or none (0 when there is no room for them).
ULONG RingWrite(ChannelRing& ring, const UCHAR* bytes, ULONG n);
// Up to n bytes; 0 when the ring holds nothing or could never hold n.
ULONG RingRead(ChannelRing& ring, UCHAR* bytes, ULONG n);

struct ChannelIsoJob;

struct ChannelExtension {
    PDEVICE_OBJECT physicalDevice;
    PDEVICE_OBJECT lowerDevice;
    PDEVICE_OBJECT self;
    bool started;
    bool linkCreated;
    USBD_CONFIGURATION_HANDLE configurationHandle;
    USB_DEVICE_DESCRIPTOR* deviceDescriptor; // pool, from start to remove
    PUSBD_INTERFACE_INFORMATION interface; // pool, replaced by a select-interface request
    LONG openCount;
    char16_t linkName[23];
    volatile LONG lastUsbError; // the latest negative URB status; never cleared
    volatile LONG ioCount; // 1 while the device lives, plus one per running request
    volatile LONG removing;
    volatile LONG stopStream;
    KEVENT removeEvent;
    DEVICE_POWER_STATE devicePower;
    SYSTEM_POWER_STATE systemPower;
    DEVICE_CAPABILITIES capabilities;
    ChannelRing* streamData;
    ChannelRing* streamDescriptors;
    ChannelIsoJob* stream; // the running stream, NULL when none
    KSPIN_LOCK streamLock; // guards the three stream pointers against the stream's end
    KEVENT streamIdle; // set while no stream runs
    IO_REMOVE_LOCK removeLock;
};

ChannelExtension& ExtensionOf(PDEVICE_OBJECT device);

// The driver's entry: its dispatch routines and AddDevice.
NTSTATUS UsbChannelDriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath);
NTSTATUS UsbChannelDeviceControl(PDEVICE_OBJECT device, PIRP irp);
NTSTATUS UsbChannelPower(PDEVICE_OBJECT device, PIRP irp);
// Whether the system lacks WDM 1.10, so power requests at raised IRQL go down from a work
// item.
bool ChannelWithoutWdm110();

// A flag or count another thread may change at the same time.
inline LONG ReadShared(volatile LONG& value)
{
    return InterlockedCompareExchange(&value, 0, 0);
}

void IoCountUp(ChannelExtension& channel);
void IoCountDown(ChannelExtension& channel);

// USB operations, each a URB sent down and waited for. A URB whose own status is negative is
// kept as the last USB error and fails the request with STATUS_UNSUCCESSFUL even when the
// bus completed it.
NTSTATUS SubmitUrb(ChannelExtension& channel, PURB urb);
NTSTATUS GetDescriptor(ChannelExtension& channel, UCHAR type, UCHAR index, USHORT language, PVOID buffer,
    ULONG length, ULONG* received);
// The whole configuration descriptor in a block of the pool (freed by the caller with
// kChannelTag); NULL with the failure in status.
PUSB_CONFIGURATION_DESCRIPTOR ReadWholeConfiguration(ChannelExtension& channel, NTSTATUS* status);
NTSTATUS StartChannel(ChannelExtension& channel);
NTSTATUS SelectInterface(ChannelExtension& channel, UCHAR number, UCHAR alternate);
NTSTATUS UnconfigureChannel(ChannelExtension& channel);
// A vendor request to the device; transferred (may be null) receives the bytes moved.
NTSTATUS VendorDeviceRequest(ChannelExtension& channel, UCHAR request, USHORT value, USHORT index,
    bool toHost, PVOID data, ULONG length, ULONG* transferred);
NTSTATUS PipeRequest(ChannelExtension& channel, USHORT function, USBD_PIPE_HANDLE pipe);
// One bulk or interrupt transfer on the pipe, its direction from the endpoint.
NTSTATUS BulkTransfer(ChannelExtension& channel, const USBD_PIPE_INFORMATION& pipe, PVOID buffer,
    ULONG length, ULONG* transferred);
NTSTATUS ResetPort(ChannelExtension& channel);
void AbortAllPipes(ChannelExtension& channel);

// The isochronous request block's transfers, waited for (the synchronous codes), or started
// as the device's stream.
NTSTATUS IsoTransfer(ChannelExtension& channel, const USBD_PIPE_INFORMATION& pipe, ULONG packetSize,
    ULONG packetCount, ULONG packetsPerTransfer, ULONG transfersInFlight, UCHAR* buffer);
NTSTATUS StartIsoStream(ChannelExtension& channel, const USBD_PIPE_INFORMATION& pipe, ULONG packetSize,
    ULONG packetCount, ULONG packetsPerTransfer, ULONG transfersInFlight);
// What the stream's rings hold for a reader of that many packets: payloads first, then the
// packet records of the payloads read. STATUS_UNSUCCESSFUL when no stream runs.
NTSTATUS ReadIsoStream(
    ChannelExtension& channel, ULONG packetSize, ULONG packetCount, UCHAR* out, ULONG* written);
// Sets the stop flag and waits until the stream's transfers have all ended.
void StopIsoStreamAndWait(ChannelExtension& channel);

} // namespace usbchannel
