/*
 * Builds counted UTF-16 strings and carries out the kernel's thread calls on the model's core
 * object. Calls that look up threads or handles fetch the core under their own name and hold
 * core.lock meanwhile. A created thread runs its routine inside a try block, and
 * PsTerminateSystemThread ends it from any call depth by throwing a private type that unwinds to
 * that block. ObReferenceObjectByHandle leads from handle to thread object and takes a reference,
 * which ObDereferenceObject gives back.
 */
#include "platform/wdm/Thread.h"

#include "platform/wdm/BugCheck.h"
#include "platform/wdm/Irql.h"
#include "platform/wdm/KernelCore.h"

namespace {

// Unwinds a system thread's routine when it calls PsTerminateSystemThread.
struct ThreadTermination { };

} // namespace

// The text is not copied: Buffer points at source, which must outlive the string. u"abc" gives
// Length 6 and MaximumLength 8, the extra two bytes being the terminator; a null source gives a
// null Buffer and 0 for both.
VOID RtlInitUnicodeString(PUNICODE_STRING destination, const WCHAR* source)
{
    size_t length = 0;
    if (source) {
        while (source[length])
            ++length;
    }
    destination->Buffer = const_cast<WCHAR*>(source);
    destination->Length = USHORT(length * sizeof(WCHAR));
    destination->MaximumLength = USHORT(source ? destination->Length + sizeof(WCHAR) : 0);
}

NTSTATUS PsCreateSystemThread(HANDLE* threadHandle, ULONG, POBJECT_ATTRIBUTES, HANDLE, CLIENT_ID*,
    PKSTART_ROUTINE startRoutine, PVOID startContext)
{
    wdm::RequireIrqlAtMost(PASSIVE_LEVEL, "PsCreateSystemThread");
    auto& core = wdm::core("PsCreateSystemThread");
    std::lock_guard l(core.lock);
    // startContext is captured as a bare pointer, so what it points to must live until the routine
    // is done with it.
    KTHREAD* thread = core.startThread(
        [startRoutine, startContext] {
            try {
                startRoutine(startContext);
            } catch (const ThreadTermination&) {
            }
        },
        true);
    *threadHandle = core.newHandle(thread, nullptr);
    return STATUS_SUCCESS;
}

NTSTATUS PsTerminateSystemThread(NTSTATUS)
{
    auto& core = wdm::core("PsTerminateSystemThread");
    KTHREAD* self;
    {
        std::lock_guard l(core.lock);
        self = core.currentThread();
    }
    // The lock has been dropped by now, so neither the bug check nor the throw happens with it
    // held.
    if (!self->system)
        wdm::BugCheck("a thread that is not a system thread ended itself", "PsTerminateSystemThread");
    throw ThreadTermination{};
}

PKTHREAD KeGetCurrentThread()
{
    auto& core = wdm::core("KeGetCurrentThread");
    std::lock_guard l(core.lock);
    return core.currentThread();
}

KPRIORITY KeSetPriorityThread(PKTHREAD thread, KPRIORITY priority)
{
    auto& core = wdm::core("KeSetPriorityThread");
    std::lock_guard l(core.lock);
    const KPRIORITY before = thread->Priority;
    thread->Priority = priority;
    return before;
}

KPRIORITY KeQueryPriorityThread(PKTHREAD thread)
{
    auto& core = wdm::core("KeQueryPriorityThread");
    std::lock_guard l(core.lock);
    return thread->Priority;
}

NTSTATUS ObReferenceObjectByHandle(HANDLE handle, ACCESS_MASK, PVOID, KPROCESSOR_MODE, PVOID* object, PVOID)
{
    auto& core = wdm::core("ObReferenceObjectByHandle");
    std::lock_guard l(core.lock);
    KTHREAD* thread = core.threadOfHandle(handle);
    if (!thread)
        return STATUS_INVALID_HANDLE;
    // Counted under the same lock as the lookup, so ZwClose on another thread cannot come between
    // the two.
    ++thread->references;
    *object = thread;
    return STATUS_SUCCESS;
}

VOID ObDereferenceObject(PVOID object)
{
    auto* thread = static_cast<KTHREAD*>(object);
    if (--thread->references < 0)
        wdm::BugCheck(
            "REFERENCE_BY_POINTER (an object released more often than referenced)", "ObDereferenceObject");
}

NTSTATUS ZwClose(HANDLE handle)
{
    wdm::RequireIrqlAtMost(PASSIVE_LEVEL, "ZwClose");
    auto& core = wdm::core("ZwClose");
    std::lock_guard l(core.lock);
    return core.closeHandle(handle) ? STATUS_SUCCESS : STATUS_INVALID_HANDLE;
}
