#pragma once
// System threads and the handles that name them. PsCreateSystemThread starts the routine on
// a thread of its own at PASSIVE_LEVEL and gives a handle; ObReferenceObjectByHandle turns
// the handle into the thread object, which is signalled once the thread has ended (wait on
// it to know the routine is gone), and ZwClose closes the handle. The thread ends when its
// routine returns or calls PsTerminateSystemThread. Priorities are recorded, not enforced:
// the model's threads are ordinary threads of the process.
//
// A model must not stop while a system thread it started still runs (it bug checks).

#include "platform/wdm/Dispatcher.h"
#include "platform/wdm/NtStatus.h"
#include "platform/wdm/WdmTypes.h"

using ACCESS_MASK = ULONG;
using PKSTART_ROUTINE = VOID (*)(PVOID startContext);
using PETHREAD = PKTHREAD;

struct UNICODE_STRING {
    USHORT Length; // in bytes, without a terminator
    USHORT MaximumLength;
    WCHAR* Buffer;
};
using PUNICODE_STRING = UNICODE_STRING*;
using PCUNICODE_STRING = const UNICODE_STRING*;

VOID RtlInitUnicodeString(PUNICODE_STRING destination, const WCHAR* source);

inline constexpr ULONG OBJ_CASE_INSENSITIVE = 0x00000040;
inline constexpr ULONG OBJ_KERNEL_HANDLE = 0x00000200;
inline constexpr ACCESS_MASK THREAD_ALL_ACCESS = 0x001FFFFF;

struct OBJECT_ATTRIBUTES {
    ULONG Length;
    HANDLE RootDirectory;
    PUNICODE_STRING ObjectName;
    ULONG Attributes;
    PVOID SecurityDescriptor;
    PVOID SecurityQualityOfService;
};
using POBJECT_ATTRIBUTES = OBJECT_ATTRIBUTES*;

inline VOID InitializeObjectAttributes(
    POBJECT_ATTRIBUTES p, PUNICODE_STRING name, ULONG attributes, HANDLE root, PVOID security)
{
    p->Length = sizeof(OBJECT_ATTRIBUTES);
    p->RootDirectory = root;
    p->ObjectName = name;
    p->Attributes = attributes;
    p->SecurityDescriptor = security;
    p->SecurityQualityOfService = nullptr;
}

struct CLIENT_ID {
    HANDLE UniqueProcess;
    HANDLE UniqueThread;
};

// Process handle and client id are accepted for the call's shape (no processes here).
NTSTATUS PsCreateSystemThread(HANDLE* threadHandle, ULONG desiredAccess, POBJECT_ATTRIBUTES objectAttributes,
    HANDLE processHandle, CLIENT_ID* clientId, PKSTART_ROUTINE startRoutine, PVOID startContext);
// Ends the calling system thread; never returns.
[[noreturn]] NTSTATUS PsTerminateSystemThread(NTSTATUS exitStatus);

PKTHREAD KeGetCurrentThread();
// Returns the priority before; a thread starts at priority 8.
KPRIORITY KeSetPriorityThread(PKTHREAD thread, KPRIORITY priority);
KPRIORITY KeQueryPriorityThread(PKTHREAD thread);

// Thread handles only: STATUS_INVALID_HANDLE for another one. Object type and access
// are accepted for the call's shape. The reference holds the thread object until
// ObDereferenceObject.
NTSTATUS ObReferenceObjectByHandle(HANDLE handle, ACCESS_MASK desiredAccess, PVOID objectType,
    KPROCESSOR_MODE accessMode, PVOID* object, PVOID handleInformation);
VOID ObDereferenceObject(PVOID object);
// Closes a thread handle or a registry key handle (DeviceRegistry.h).
NTSTATUS ZwClose(HANDLE handle);
