#pragma once
// The I/O manager's requests. A request (IRP) travels down a device stack and its completion
// travels back up:
//
// 1. Whoever sends it fills the next stack location (IoGetNextIrpStackLocation) and calls
//    IoCallDriver on a device; the I/O manager makes that location current, records the
//    device in it and calls the device's driver's dispatch routine for the major function.
// 2. A driver passes it on by filling the location below its own (IoCopyCurrentIrpStack-
//    LocationToNext, or IoSkipCurrentIrpStackLocation to hand over its own location) and
//    calling IoCallDriver on the device below; before that it may set a completion routine
//    in the next location (IoSetCompletionRoutine) to see the result on the way back.
// 3. The driver that finishes it sets IoStatus and calls IoCompleteRequest. Each location
//    above is then visited bottom to top: its completion routine runs when its conditions
//    (success, error, cancel) match, with the device of the driver that set it, at the
//    level the completion happens at (DISPATCH_LEVEL when it happens in a DPC). A routine
//    that returns STATUS_MORE_PROCESSING_REQUIRED stops the walk: the request is that
//    driver's again (to resend, or to free when it allocated it). A driver that returns
//    STATUS_PENDING from dispatch must have called IoMarkIrpPending; a completion routine
//    that lets the walk go on must propagate PendingReturned the same way.
// 4. At the top, a request the I/O manager built for a caller (IoBuildDeviceIoControlRequest,
//    the PnP and power managers, user requests) is finished: its status block is copied
//    to the caller's, a buffered output is copied back, its event is set and it is freed.
//    A request a driver allocated (IoAllocateIrp) must be taken back by a completion
//    routine with STATUS_MORE_PROCESSING_REQUIRED and freed with IoFreeIrp (or re-
//    initialised with IoReuseIrp and sent again); reaching the top bug checks.
//
// Cancel: a driver that holds a request pending sets a cancel routine (IoSetCancelRoutine).
// IoCancelIrp sets Cancel, takes the cancel spin lock and calls the routine it clears
// atomically; the routine must release the lock (IoReleaseCancelSpinLock with CancelIrql)
// and complete the request. A driver completing a request first clears the routine and, if
// it was already gone, leaves the request to the cancel routine. Completing a request that
// still has a cancel routine, completing one twice, or sending one past its last stack
// location bug checks.
//
// Buffers of device-control requests, by the code's method (its low two bits):
// - METHOD_BUFFERED: one system buffer (AssociatedIrp.SystemBuffer) of the larger of the
//   input and output lengths, holding the input; the first IoStatus.Information bytes are
//   the output, copied to the caller when the request succeeds (or warns). Reporting more
//   bytes than the output length bug checks.
// - METHOD_IN_DIRECT, METHOD_OUT_DIRECT: the input in the system buffer; the output buffer
//   described by MdlAddress and reached through MmGetSystemAddressForMdlSafe (no copy).
// - METHOD_NEITHER: Parameters.DeviceIoControl.Type3InputBuffer and UserBuffer are the
//   caller's own pointers (the internal USB requests are of this kind).
//
// Requests, system buffers, MDLs, device objects and work items come from the pool with
// tags of their own (below), so the leak report names what a driver never gave back.

#include "platform/wdm/Dispatcher.h"
#include "platform/wdm/Interlocked.h"
#include "platform/wdm/Irql.h"
#include "platform/wdm/NtStatus.h"
#include "platform/wdm/Pnp.h"
#include "platform/wdm/Power.h"
#include "platform/wdm/Thread.h"
#include "platform/wdm/WdmTypes.h"

#include <atomic>

namespace wdm {
inline constexpr ULONG kIrpTag = 0x20707249; // "Irp "
inline constexpr ULONG kSystemBufferTag = 0x42737953; // "SysB"
inline constexpr ULONG kMdlTag = 0x206C644D; // "Mdl "
inline constexpr ULONG kDeviceTag = 0x69766544; // "Devi"
inline constexpr ULONG kWorkItemTag = 0x6B576F49; // "IoWk"
} // namespace wdm

struct IRP;
struct DEVICE_OBJECT;
struct DRIVER_OBJECT;
using PIRP = IRP*;
using PDEVICE_OBJECT = DEVICE_OBJECT*;
using PDRIVER_OBJECT = DRIVER_OBJECT*;

inline constexpr UCHAR IRP_MJ_CREATE = 0x00;
inline constexpr UCHAR IRP_MJ_CLOSE = 0x02;
inline constexpr UCHAR IRP_MJ_DEVICE_CONTROL = 0x0E;
inline constexpr UCHAR IRP_MJ_INTERNAL_DEVICE_CONTROL = 0x0F;
inline constexpr UCHAR IRP_MJ_POWER = 0x16;
inline constexpr UCHAR IRP_MJ_PNP = 0x1B;
inline constexpr UCHAR IRP_MJ_MAXIMUM_FUNCTION = 0x1B;

inline constexpr ULONG METHOD_BUFFERED = 0;
inline constexpr ULONG METHOD_IN_DIRECT = 1;
inline constexpr ULONG METHOD_OUT_DIRECT = 2;
inline constexpr ULONG METHOD_NEITHER = 3;
inline constexpr ULONG FILE_ANY_ACCESS = 0;
inline constexpr ULONG FILE_DEVICE_UNKNOWN = 0x22;

constexpr ULONG CTL_CODE(ULONG deviceType, ULONG function, ULONG method, ULONG access)
{
    return (deviceType << 16) | (access << 14) | (function << 2) | method;
}

struct IO_STATUS_BLOCK {
    NTSTATUS Status;
    ULONG_PTR Information;
};
using PIO_STATUS_BLOCK = IO_STATUS_BLOCK*;

// A memory descriptor list: here simply the buffer it describes.
struct MDL {
    MDL* Next;
    SHORT Size;
    SHORT MdlFlags;
    PVOID StartVa;
    ULONG ByteCount;
    ULONG ByteOffset;
    PVOID MappedSystemVa;
};
using PMDL = MDL*;

inline constexpr SHORT MDL_MAPPED_TO_SYSTEM_VA = 0x0001;
inline constexpr SHORT MDL_PAGES_LOCKED = 0x0002;
inline constexpr SHORT MDL_SOURCE_IS_NONPAGED_POOL = 0x0004;
enum MM_PAGE_PRIORITY { LowPagePriority = 0, NormalPagePriority = 16, HighPagePriority = 32 };

// An MDL for length bytes at virtualAddress (pages counted as locked); with an IRP it becomes
// the IRP's MdlAddress. Freed with IoFreeMdl.
PMDL IoAllocateMdl(
    PVOID virtualAddress, ULONG length, BOOLEAN secondaryBuffer, BOOLEAN chargeQuota, PIRP irp);
VOID IoFreeMdl(PMDL mdl);
VOID MmBuildMdlForNonPagedPool(PMDL mdl);
// The buffer's system address; maps it first when the list is not mapped yet.
PVOID MmGetSystemAddressForMdlSafe(PMDL mdl, ULONG priority);
inline ULONG MmGetMdlByteCount(PMDL mdl)
{
    return mdl->ByteCount;
}
inline PVOID MmGetMdlVirtualAddress(PMDL mdl)
{
    return static_cast<char*>(mdl->StartVa) + mdl->ByteOffset;
}

struct FILE_OBJECT {
    PDEVICE_OBJECT DeviceObject;
    PVOID FsContext;
    PVOID FsContext2;
};
using PFILE_OBJECT = FILE_OBJECT*;

using PIO_COMPLETION_ROUTINE = NTSTATUS (*)(PDEVICE_OBJECT deviceObject, PIRP irp, PVOID context);
using PDRIVER_CANCEL = VOID (*)(PDEVICE_OBJECT deviceObject, PIRP irp);

inline constexpr UCHAR SL_PENDING_RETURNED = 0x01;
inline constexpr UCHAR SL_INVOKE_ON_CANCEL = 0x20;
inline constexpr UCHAR SL_INVOKE_ON_SUCCESS = 0x40;
inline constexpr UCHAR SL_INVOKE_ON_ERROR = 0x80;

struct IO_STACK_LOCATION {
    UCHAR MajorFunction;
    UCHAR MinorFunction;
    UCHAR Flags;
    UCHAR Control;
    union {
        struct {
            ULONG OutputBufferLength;
            ULONG InputBufferLength;
            ULONG IoControlCode;
            PVOID Type3InputBuffer;
        } DeviceIoControl;
        struct {
            PVOID Argument1;
            PVOID Argument2;
            PVOID Argument3;
            PVOID Argument4;
        } Others;
        struct {
            PDEVICE_CAPABILITIES Capabilities;
        } DeviceCapabilities;
        struct {
            const GUID* InterfaceType;
            USHORT Size;
            USHORT Version;
            PINTERFACE Interface;
            PVOID InterfaceSpecificData;
        } QueryInterface;
        struct {
            ULONG SystemContext;
            POWER_STATE_TYPE Type;
            POWER_STATE State;
            POWER_ACTION ShutdownType;
        } Power;
    } Parameters;
    PDEVICE_OBJECT DeviceObject;
    PFILE_OBJECT FileObject;
    PIO_COMPLETION_ROUTINE CompletionRoutine;
    PVOID Context;
};
using PIO_STACK_LOCATION = IO_STACK_LOCATION*;

inline constexpr ULONG IRP_BUFFERED_IO = 0x00000010;
inline constexpr ULONG IRP_DEALLOCATE_BUFFER = 0x00000020;
inline constexpr ULONG IRP_INPUT_OPERATION = 0x00000040;

// The stack locations follow the IRP in memory.
struct IRP {
    USHORT Type;
    USHORT Size; // of the IRP with its stack locations, in bytes
    PMDL MdlAddress;
    ULONG Flags;
    union {
        IRP* MasterIrp;
        PVOID SystemBuffer;
    } AssociatedIrp;
    IO_STATUS_BLOCK IoStatus;
    KPROCESSOR_MODE RequestorMode;
    BOOLEAN PendingReturned;
    CHAR StackCount;
    CHAR CurrentLocation; // StackCount + 1 before the first IoCallDriver
    std::atomic<BOOLEAN> Cancel; // set by IoCancelIrp on any thread, read by the driver on another
    KIRQL CancelIrql;
    PDRIVER_CANCEL CancelRoutine;
    PIO_STATUS_BLOCK UserIosb;
    PKEVENT UserEvent;
    PVOID UserBuffer;
    struct {
        struct {
            PVOID DriverContext[4];
            LIST_ENTRY ListEntry; // free for the driver that owns the request now
            PIO_STACK_LOCATION CurrentStackLocation;
        } Overlay;
    } Tail;
};

inline PIO_STACK_LOCATION IoGetCurrentIrpStackLocation(PIRP irp)
{
    return irp->Tail.Overlay.CurrentStackLocation;
}

inline PIO_STACK_LOCATION IoGetNextIrpStackLocation(PIRP irp)
{
    return irp->Tail.Overlay.CurrentStackLocation - 1;
}

inline VOID IoSkipCurrentIrpStackLocation(PIRP irp)
{
    ++irp->CurrentLocation;
    ++irp->Tail.Overlay.CurrentStackLocation;
}

VOID IoCopyCurrentIrpStackLocationToNext(PIRP irp);
VOID IoSetCompletionRoutine(PIRP irp, PIO_COMPLETION_ROUTINE routine, PVOID context, BOOLEAN invokeOnSuccess,
    BOOLEAN invokeOnError, BOOLEAN invokeOnCancel);

inline VOID IoMarkIrpPending(PIRP irp)
{
    IoGetCurrentIrpStackLocation(irp)->Control |= SL_PENDING_RETURNED;
}

inline USHORT IoSizeOfIrp(CCHAR stackSize)
{
    return USHORT(sizeof(IRP) + stackSize * sizeof(IO_STACK_LOCATION));
}

// A request with stackSize locations from non-paged pool (NULL when the pool is exhausted).
PIRP IoAllocateIrp(CCHAR stackSize, BOOLEAN chargeQuota);
// Sets up a request in packetSize bytes (IoSizeOfIrp) the caller provides.
VOID IoInitializeIrp(PIRP irp, USHORT packetSize, CCHAR stackSize);
// Makes a completed request of IoAllocateIrp new again, with that status.
VOID IoReuseIrp(PIRP irp, NTSTATUS status);
VOID IoFreeIrp(PIRP irp);

// A synchronous device-control request for deviceObject's stack, buffers set up by the
// code's method; when it completes, ioStatusBlock is filled, the output is in place and
// event is set. The caller sends it with IoCallDriver and waits on event when that returns
// STATUS_PENDING. NULL when the pool is exhausted.
PIRP IoBuildDeviceIoControlRequest(ULONG ioControlCode, PDEVICE_OBJECT deviceObject, PVOID inputBuffer,
    ULONG inputBufferLength, PVOID outputBuffer, ULONG outputBufferLength, BOOLEAN internalDeviceIoControl,
    PKEVENT event, PIO_STATUS_BLOCK ioStatusBlock);

NTSTATUS IoCallDriver(PDEVICE_OBJECT deviceObject, PIRP irp);
inline NTSTATUS IofCallDriver(PDEVICE_OBJECT deviceObject, PIRP irp)
{
    return IoCallDriver(deviceObject, irp);
}
VOID IoCompleteRequest(PIRP irp, CCHAR priorityBoost);
inline VOID IofCompleteRequest(PIRP irp, CCHAR priorityBoost)
{
    IoCompleteRequest(irp, priorityBoost);
}

// Returns the routine set before.
PDRIVER_CANCEL IoSetCancelRoutine(PIRP irp, PDRIVER_CANCEL cancelRoutine);
// TRUE when a cancel routine was called.
BOOLEAN IoCancelIrp(PIRP irp);
VOID IoAcquireCancelSpinLock(KIRQL* irql);
VOID IoReleaseCancelSpinLock(KIRQL irql);
