/*
 * Tests how requests travel through the model's driver stacks: down through dispatch routines, up
 * through completion routines, and across cancel, timeout, removal, power and work items. A small
 * logging chain and single-purpose drivers cover the basic rules, while the FunctionStack fixture
 * runs a function driver over a test bus. Tests mostly use the deterministic scheduler, where
 * other threads run only when the test thread waits or settles, so exact orders and times can be
 * checked; CancelRace uses real threads. The death tests at the end break one rule each and expect
 * the bug check's text.
 */
#include "platform/wdm/Device.h"
#include "platform/wdm/Kernel.h"
#include "platform/wdm/PnpManager.h"
#include "platform/wdm/Pool.h"
#include "platform/wdm/UserIo.h"
#include "platform/wdm/WorkItem.h"
#include "platform/wdm/tests/TestStack.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace wdmtest;
using wdm::DeviceFile;
using wdm::Kernel;
using wdm::KernelOptions;
using wdm::Scheduling;

// With this scheduling the system time moves only when every thread waits, so tests can compare
// elapsed times exactly.
KernelOptions deterministicKernel()
{
    KernelOptions options;
    options.scheduling = Scheduling::Deterministic;
    return options;
}

// No request, buffer, MDL, device or work item of the model is left in the pool.
void expectNoModelLeaks()
{
    for (ULONG tag : {wdm::kIrpTag, wdm::kSystemBufferTag, wdm::kMdlTag, wdm::kDeviceTag, wdm::kWorkItemTag})
        EXPECT_EQ(wdm::PoolUsage(tag).blocks, 0u) << wdm::PoolTagText(tag);
}

// ---- a three-driver chain that logs its way down and up

std::vector<std::string> chainLog;

// Device extension of one link in the chain. lower is null for the bottom device, which is how
// chainDispatch knows to complete the request; held keeps the request between the bottom's
// dispatch and its DPC.
struct ChainDevice {
    const char* name;
    PDEVICE_OBJECT lower;
    bool pendAtBottom;
    KDPC dpc;
    PIRP held;
};

ChainDevice& chainOf(PDEVICE_OBJECT device)
{
    return *static_cast<ChainDevice*>(device->DeviceExtension);
}

// Logs one line for each step up, such as "middle completion on middle pending at dispatch". The
// name comes from context and the device from the call, so a routine called with the wrong device
// shows up as two different names.
NTSTATUS chainCompletion(PDEVICE_OBJECT device, PIRP irp, PVOID context)
{
    chainLog.push_back(std::string(static_cast<const char*>(context)) + " completion on "
        + (device ? chainOf(device).name : "none") + (irp->PendingReturned ? " pending" : "")
        + (KeGetCurrentIrql() == DISPATCH_LEVEL ? " at dispatch" : ""));
    // The pending mark belongs to one stack location, so each driver has to repeat it in its own
    // for the driver above to see it.
    if (irp->PendingReturned)
        IoMarkIrpPending(irp);
    return STATUS_SUCCESS;
}

// Runs as the bottom device's DPC, so the completion routines it sets off run at DISPATCH_LEVEL
// and log " at dispatch".
void completeHeld(PKDPC, PVOID context, PVOID, PVOID)
{
    PIRP irp = static_cast<ChainDevice*>(context)->held;
    irp->IoStatus.Status = STATUS_SUCCESS;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
}

NTSTATUS chainDispatch(PDEVICE_OBJECT device, PIRP irp)
{
    ChainDevice& chain = chainOf(device);
    chainLog.push_back(std::string(chain.name) + " dispatch");
    if (!chain.lower) {
        if (chain.pendAtBottom) {
            // The request is marked pending and stored before the DPC is queued, because from then
            // on the DPC may complete it. A dispatch routine that marks a request pending must
            // return STATUS_PENDING.
            IoMarkIrpPending(irp);
            chain.held = irp;
            KeInsertQueueDpc(&chain.dpc, nullptr, nullptr);
            return STATUS_PENDING;
        }
        irp->IoStatus.Status = STATUS_SUCCESS;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return STATUS_SUCCESS;
    }
    // The copy comes first because it clears the next location's control flags; a completion
    // routine set before it would be lost.
    IoCopyCurrentIrpStackLocationToNext(irp);
    IoSetCompletionRoutine(irp, chainCompletion, const_cast<char*>(chain.name), true, true, true);
    return IoCallDriver(chain.lower, irp);
}

NTSTATUS chainEntry(PDRIVER_OBJECT driver, PUNICODE_STRING)
{
    driver->MajorFunction[IRP_MJ_INTERNAL_DEVICE_CONTROL] = chainDispatch;
    return STATUS_SUCCESS;
}

// Runs the chain twice, once completed inside the bottom's dispatch and once later from a DPC. The
// order of the log must be the same, with only the pending and dispatch-level notes differing.
TEST(IoStack, CompletionRoutinesRunBottomUpWithTheirOwnDevices)
{
    for (bool pend : {false, true}) {
        Kernel kernel(deterministicKernel());
        chainLog.clear();
        PDRIVER_OBJECT driver;
        ASSERT_EQ(wdm::LoadDriver(chainEntry, u"chain", &driver), STATUS_SUCCESS);
        PDEVICE_OBJECT devices[3];
        const char* names[3] = {"bottom", "middle", "top"};
        for (int i = 0; i < 3; ++i) {
            IoCreateDevice(driver, sizeof(ChainDevice), nullptr, FILE_DEVICE_UNKNOWN, 0, false, &devices[i]);
            ChainDevice& chain = chainOf(devices[i]);
            // Attaching returns the device that was on top until then, so "middle" gets the bottom
            // as its lower device and "top" gets the middle, although both name devices[0] as the
            // target.
            chain = ChainDevice{names[i], i ? IoAttachDeviceToDeviceStack(devices[i], devices[0]) : nullptr,
                pend, {}, nullptr};
            // Has to follow the assignment above, which overwrites the whole extension including
            // the DPC.
            KeInitializeDpc(&chain.dpc, completeHeld, &chain);
        }
        // Each attach makes the stack one deeper: 1, 2, 3.
        EXPECT_EQ(devices[2]->StackSize, 3);
        EXPECT_EQ(IoGetAttachedDevice(devices[0]), devices[2]);

        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, false);
        IO_STATUS_BLOCK status{STATUS_PENDING, 0};
        PIRP irp = IoBuildDeviceIoControlRequest(
            kBusComplete, devices[2], nullptr, 0, nullptr, 0, true, &done, &status);
        // The sender has no device object of its own, so this routine is called with a null device
        // and logs "none".
        IoSetCompletionRoutine(irp, chainCompletion, const_cast<char*>("sender"), true, true, true);
        const NTSTATUS sent = IoCallDriver(devices[2], irp);
        // In the pending round the DPC gets to run while this thread waits; in the other round the
        // event is signalled already.
        KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
        EXPECT_EQ(sent, pend ? STATUS_PENDING : STATUS_SUCCESS);
        EXPECT_EQ(status.Status, STATUS_SUCCESS);
        const std::string how = pend ? " pending at dispatch" : "";
        EXPECT_EQ(chainLog,
            (std::vector<std::string>{"top dispatch", "middle dispatch", "bottom dispatch",
                "middle completion on middle" + how, "top completion on top" + how,
                "sender completion on none" + how}))
            << pend;

        // Detached from the top down, each through the device below it, so that no device is
        // deleted while another is attached to it.
        for (PDEVICE_OBJECT device : {devices[2], devices[1]})
            IoDetachDevice(chainOf(device).lower);
        for (PDEVICE_OBJECT device : devices)
            IoDeleteDevice(device);
        wdm::UnloadDriver(driver);
        expectNoModelLeaks();
    }
}

// STATUS_MORE_PROCESSING_REQUIRED stops the completion here and leaves the request with its
// sender, who may then reuse it and must free it.
NTSTATUS takeBack(PDEVICE_OBJECT, PIRP, PVOID context)
{
    ++*static_cast<int*>(context);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

TEST(IoStack, ARequestTakenBackCanBeReusedAndFreed)
{
    Kernel kernel(deterministicKernel());
    Bus bus = LoadBus();
    int completions = 0;
    PIRP irp = IoAllocateIrp(bus.pdo->StackSize + 1, false);
    for (int round = 0; round < 3; ++round) {
        // Each trip uses up stack locations, so the request is reset before its next location is
        // fetched and filled again.
        IoReuseIrp(irp, STATUS_NOT_SUPPORTED);
        PIO_STACK_LOCATION location = IoGetNextIrpStackLocation(irp);
        location->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
        location->Parameters.DeviceIoControl.IoControlCode = kBusComplete;
        IoSetCompletionRoutine(irp, takeBack, &completions, true, true, true);
        EXPECT_EQ(IoCallDriver(bus.pdo, irp), STATUS_SUCCESS);
        EXPECT_EQ(irp->IoStatus.Information, 7u);
    }
    EXPECT_EQ(completions, 3);
    // Three rounds, still one block: the request was reused and not yet freed. The report line
    // below is compared only up to "Irp : 1 block,", its first 14 characters.
    EXPECT_EQ(wdm::PoolUsage(wdm::kIrpTag).blocks, 1u);
    EXPECT_EQ(wdm::FormatPoolLeakReport({wdm::PoolUsage(wdm::kIrpTag)}).substr(0, 14), "Irp : 1 block,");
    IoFreeIrp(irp);
    UnloadBus(bus);
    expectNoModelLeaks();
}

// ---- the function driver over the bus

class FunctionStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Kernel has to exist before the drivers are loaded, and the function driver's device
        // goes on the bus's device last. The device is added but not started; tests that need it
        // running call StartDevice.
        kernel_ = std::make_unique<Kernel>(options());
        bus_ = LoadBus();
        driver_ = LoadFunctionDriver();
        ASSERT_EQ(wdm::AddDevice(driver_, bus_.pdo), STATUS_SUCCESS);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the device, its driver, the bus, then the Kernel. The pool is
        // counted last, so that whatever the Kernel itself frees on ending is not taken for a
        // leak.
        EXPECT_EQ(wdm::RemoveDevice(bus_.pdo), STATUS_SUCCESS);
        wdm::UnloadDriver(driver_);
        UnloadBus(bus_);
        kernel_.reset();
        expectNoModelLeaks();
    }
    // Virtual so that CancelRace can run the same stack on real threads.
    virtual KernelOptions options() const { return deterministicKernel(); }

    std::unique_ptr<Kernel> kernel_;
    Bus bus_;
    PDRIVER_OBJECT driver_ = nullptr;
};

// A link name is known as soon as the device is added, but the create fails until the device is
// started. After that the link in any case and the device's own name lead to the same device, and
// its open count follows the files.
TEST_F(FunctionStack, OpensByItsLinkOnceStarted)
{
    std::unique_ptr<DeviceFile> file;
    EXPECT_EQ(DeviceFile::Open(u"\\\\.\\TestDev0", file), STATUS_UNSUCCESSFUL); // not started
    EXPECT_EQ(DeviceFile::Open(u"\\\\.\\TestDev9", file), STATUS_OBJECT_NAME_NOT_FOUND);
    ASSERT_EQ(wdm::StartDevice(bus_.pdo), STATUS_SUCCESS);
    EXPECT_EQ(DeviceFile::Open(u"\\\\.\\testdev0", file), STATUS_SUCCESS);
    ASSERT_TRUE(file);
    EXPECT_EQ(FunctionOf(bus_.pdo).opens, 1);
    std::unique_ptr<DeviceFile> second;
    EXPECT_EQ(DeviceFile::Open(u"\\Device\\TestDev0", second), STATUS_SUCCESS);
    EXPECT_EQ(FunctionOf(bus_.pdo).opens, 2);
    // The destructor sends the close request, which brings the driver's open count back to 0.
    file.reset();
    second.reset();
    EXPECT_EQ(FunctionOf(bus_.pdo).opens, 0);

    UNICODE_STRING name, link;
    RtlInitUnicodeString(&name, u"\\Device\\TESTDEV0");
    RtlInitUnicodeString(&link, u"\\DosDevices\\TestDev0");
    PDEVICE_OBJECT clash = nullptr;
    // Names are compared without case, so TESTDEV0 collides with TestDev0; the link below collides
    // with the one the device already has.
    EXPECT_EQ(IoCreateDevice(driver_, 0, &name, FILE_DEVICE_UNKNOWN, 0, false, &clash),
        STATUS_OBJECT_NAME_COLLISION);
    EXPECT_EQ(IoCreateSymbolicLink(&link, &name), STATUS_OBJECT_NAME_COLLISION);
}

TEST_F(FunctionStack, DeviceControlBuffersFollowTheMethod)
{
    ASSERT_EQ(wdm::StartDevice(bus_.pdo), STATUS_SUCCESS);
    std::unique_ptr<DeviceFile> file;
    ASSERT_EQ(DeviceFile::Open(u"\\\\.\\TestDev0", file), STATUS_SUCCESS);
    struct Case {
        ULONG code;
        ULONG in, out;
        ULONG systemBytes; // the system buffer's size
        bool mdl;
    };
    // For the buffered code the system buffer is as large as the longer side: 3 in and 9 out give
    // 9, 12 in and 4 out give 12. For the direct codes it holds the input alone, and the output is
    // described by an MDL.
    const Case cases[] = {
        {kEchoBuffered, 3, 9, 9, false},
        {kEchoBuffered, 12, 4, 12, false},
        {kEchoBuffered, 0, 0, 0, false},
        {kEchoInDirect, 3, 9, 3, true},
        {kEchoOutDirect, 5, 2, 5, true},
        {kEchoOutDirect, 0, 6, 0, true},
    };
    for (const Case& c : cases) {
        // The output starts as 0x11, so bytes that were not written can be told from those the
        // driver wrote.
        std::vector<UCHAR> input(c.in), output(c.out, 0x11);
        for (ULONG i = 0; i < c.in; ++i)
            input[i] = UCHAR(i + 1);
        ULONG returned = 99;
        EXPECT_EQ(file->DeviceIoControl(c.code, input.data(), c.in, output.data(), c.out, &returned),
            STATUS_SUCCESS);
        const EchoSeen& seen = FunctionOf(bus_.pdo).seen;
        SCOPED_TRACE(testing::Message()
            << "code " << std::hex << c.code << std::dec << " in " << c.in << " out " << c.out);
        EXPECT_EQ(seen.systemBufferBytes, c.systemBytes);
        EXPECT_EQ(seen.input, input);
        // A direct code with no output bytes has no MDL.
        EXPECT_EQ(seen.mdl, c.mdl && c.out > 0);
        EXPECT_EQ(seen.mdlBytes, c.mdl ? c.out : 0);
        EXPECT_EQ(seen.irql, PASSIVE_LEVEL);
        // The driver echoes the input backwards, fills up with 0xEE and reports one byte less than
        // the output holds. With 3 in and 9 out that is 8 bytes: 3, 2, 1 and five times 0xEE,
        // while the ninth keeps its 0x11.
        const ULONG n = c.out ? c.out - 1 : 0;
        EXPECT_EQ(returned, n);
        for (ULONG i = 0; i < n; ++i)
            EXPECT_EQ(output[i], i < c.in ? input[c.in - 1 - i] : 0xEE) << i;
        if (c.out) {
            EXPECT_EQ(output[c.out - 1], 0x11); // past the reported bytes nothing is copied
        }
    }
}

TEST_F(FunctionStack, ARequestThatNeverCompletesTimesOutAndIsCancelled)
{
    ASSERT_EQ(wdm::StartDevice(bus_.pdo), STATUS_SUCCESS);
    std::unique_ptr<DeviceFile> file;
    ASSERT_EQ(DeviceFile::Open(u"\\\\.\\TestDev0", file), STATUS_SUCCESS);
    struct Case {
        ULONG holdMs; // 0: the bus never completes it
        NTSTATUS status;
        LONG cancelled, completedByTimer;
    };
    // The driver gives up after 5000 ms, and the counters add up over the cases. The first is
    // never completed and is cancelled (1, 0); the second ends by timer at 4000 ms (1, 1); the
    // third would need 6000 ms and is cancelled at 5000 (2, 1).
    for (const Case& c : {Case{0, STATUS_IO_TIMEOUT, 1, 0}, Case{4000, STATUS_SUCCESS, 1, 1},
             Case{6000, STATUS_IO_TIMEOUT, 2, 1}}) {
        LARGE_INTEGER before, after;
        KeQuerySystemTime(&before);
        EXPECT_EQ(file->DeviceIoControl(kForwardWithTimeout, &c.holdMs, 4, nullptr, 0, nullptr), c.status)
            << c.holdMs;
        KeQuerySystemTime(&after);
        // 10000 units of 100 ns make one millisecond. Equality holds exactly because time stands
        // still while any thread runs.
        EXPECT_EQ(
            (after.QuadPart - before.QuadPart) / 10000, std::min<LONGLONG>(c.holdMs ? c.holdMs : 5000, 5000));
        EXPECT_EQ(BusOf(bus_).cancelled, c.cancelled);
        EXPECT_EQ(BusOf(bus_).completedByTimer, c.completedByTimer);
        EXPECT_EQ(BusOf(bus_).heldNow, 0);
    }
}

TEST_F(FunctionStack, PlugAndPlayRequestsReachTheStack)
{
    ASSERT_EQ(wdm::StartDevice(bus_.pdo), STATUS_SUCCESS);
    DEVICE_CAPABILITIES capabilities{};
    // Callers state the structure's size and version before sending it, as the capabilities
    // request requires.
    capabilities.Size = sizeof(capabilities);
    capabilities.Version = 1;
    EXPECT_EQ(wdm::QueryCapabilities(bus_.pdo, capabilities), STATUS_SUCCESS);
    EXPECT_EQ(capabilities.SurpriseRemovalOK, 1u); // set on the way up by the function driver
    EXPECT_EQ(capabilities.Removable, 1u); // set by the bus
    EXPECT_EQ(capabilities.DeviceState[PowerSystemSleeping3], PowerDeviceD3);

    const GUID offered = {0x2bcb8511, 0xb27f, 0x11d1, {0xba, 0x41, 0x00, 0xa0, 0xc9, 0x0d, 0x2b, 0x05}};
    const GUID other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    INTERFACE found{};
    EXPECT_EQ(wdm::QueryInterface(bus_.pdo, offered, sizeof(found), 0x200, &found, nullptr), STATUS_SUCCESS);
    EXPECT_EQ(found.Version, 0x200);
    // The context names the function driver's device, which shows that this driver answered and
    // not the bus.
    EXPECT_EQ(found.Context, bus_.pdo->AttachedDevice);
    EXPECT_EQ(wdm::QueryInterface(bus_.pdo, other, sizeof(found), 1, &found, nullptr), STATUS_NOT_SUPPORTED);
    EXPECT_EQ(wdm::StopDevice(bus_.pdo), STATUS_SUCCESS);
    // Passed down to the bus, which takes it (unhandled, it would end as not supported); the
    // removal of the fixture follows it as the system's does.
    EXPECT_EQ(wdm::SurpriseRemoveDevice(bus_.pdo), STATUS_SUCCESS);
}

// Sends system power states and checks the device state that follows: sleeping (S3) must bring the
// device to D3, working must bring it back to D0. The last request only asks about hibernation.
TEST_F(FunctionStack, ASystemPowerRequestBringsItsDevicePowerRequest)
{
    ASSERT_EQ(wdm::StartDevice(bus_.pdo), STATUS_SUCCESS);
    EXPECT_EQ(wdm::SystemPowerRequest(bus_.pdo, IRP_MN_SET_POWER, PowerSystemSleeping3), STATUS_SUCCESS);
    EXPECT_EQ(FunctionOf(bus_.pdo).systemPower, PowerSystemSleeping3);
    EXPECT_EQ(FunctionOf(bus_.pdo).devicePower, PowerDeviceD3);
    EXPECT_EQ(wdm::SystemPowerRequest(bus_.pdo, IRP_MN_SET_POWER, PowerSystemWorking), STATUS_SUCCESS);
    EXPECT_EQ(FunctionOf(bus_.pdo).devicePower, PowerDeviceD0);
    EXPECT_EQ(wdm::SystemPowerRequest(bus_.pdo, IRP_MN_QUERY_POWER, PowerSystemHibernate), STATUS_SUCCESS);
    EXPECT_EQ(wdm::PoolUsage(0x74736554).blocks, 0u);
}

// Remove waits for the request in flight; later requests find the device going.
struct RemoveRace {
    DeviceFile* file;
    // Starts as pending, so the later check for STATUS_SUCCESS fails if the remove lock lets go
    // before the request has ended.
    NTSTATUS status = STATUS_PENDING;
    LONGLONG endedAt = 0;
};

// Thread routine that sends a request the bus holds for 300 ms, then notes the status and the time
// it came back. Both the race and its file belong to the test, which must outlive this thread.
void holdARequest(PVOID context)
{
    auto* race = static_cast<RemoveRace*>(context);
    const ULONG holdMs = 300;
    race->status = race->file->DeviceIoControl(kForwardWithTimeout, &holdMs, 4, nullptr, 0, nullptr);
    LARGE_INTEGER now;
    KeQuerySystemTime(&now);
    race->endedAt = now.QuadPart;
}

TEST_F(FunctionStack, RemoveWaitsForTheRequestsInFlight)
{
    ASSERT_EQ(wdm::StartDevice(bus_.pdo), STATUS_SUCCESS);
    std::unique_ptr<DeviceFile> file;
    ASSERT_EQ(DeviceFile::Open(u"\\\\.\\TestDev0", file), STATUS_SUCCESS);
    RemoveRace race{file.get()};
    HANDLE handle;
    ASSERT_EQ(
        PsCreateSystemThread(&handle, THREAD_ALL_ACCESS, nullptr, nullptr, nullptr, holdARequest, &race),
        STATUS_SUCCESS);
    kernel_->Settle(); // the request is held by the bus now
    EXPECT_EQ(BusOf(bus_).heldNow, 1);
    FunctionExtension& function = FunctionOf(bus_.pdo);
    // The remove lock counts the request; remove marks it removed and waits.
    IoAcquireRemoveLock(&function.removeLock, nullptr);
    // This call gives back the acquisition made just before it, then returns only when the other
    // holders have let go, here the thread's 300 ms request.
    IoReleaseRemoveLockAndWait(&function.removeLock, nullptr);
    LARGE_INTEGER now;
    KeQuerySystemTime(&now);
    EXPECT_EQ(race.status, STATUS_SUCCESS);
    EXPECT_LE(race.endedAt, now.QuadPart);
    // Once the lock is marked as removed, the driver turns new requests away.
    EXPECT_EQ(file->DeviceIoControl(kEchoBuffered, nullptr, 0, nullptr, 0, nullptr), STATUS_DELETE_PENDING);
    PVOID thread;
    // The status being set does not mean the thread is gone. Its object is signalled when the
    // thread has ended, and only then may race and file go out of use; the reference and the
    // handle are given back separately.
    ObReferenceObjectByHandle(handle, THREAD_ALL_ACCESS, nullptr, KernelMode, &thread, nullptr);
    KeWaitForSingleObject(thread, Executive, KernelMode, false, nullptr);
    ObDereferenceObject(thread);
    ZwClose(handle);
    // The close request needs the stack, so the file goes before TearDown removes the device.
    file.reset();
    // The function driver's remove takes the lock once more: give it a fresh one.
    IoInitializeRemoveLock(&function.removeLock, 0, 0, 0);
}

// ---- cancel racing completion, on real threads

class CancelRace : public FunctionStack {
protected:
    KernelOptions options() const override { return KernelOptions{}; }
};

// Counts with an atomic because the completion can come from the cancelling thread or from the
// timer's DPC. It keeps the request, so the test can still read its status and frees it itself.
NTSTATUS countCompletion(PDEVICE_OBJECT, PIRP irp, PVOID context)
{
    static_cast<std::atomic<int>*>(context)->fetch_add(1);
    (void)irp;
    return STATUS_MORE_PROCESSING_REQUIRED;
}

TEST_F(CancelRace, EachRequestCompletesOnceWhenCancelAndCompletionRace)
{
    // The bus holds each request for 1 ms while another thread cancels it at once: either
    // the timer's DPC or the cancel routine completes it, never both.
    for (int round = 0; round < 200; ++round) {
        std::atomic<int> completions{0};
        PIRP irp = IoAllocateIrp(bus_.pdo->StackSize, false);
        PIO_STACK_LOCATION location = IoGetNextIrpStackLocation(irp);
        location->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
        location->Parameters.DeviceIoControl.IoControlCode = kBusHold;
        // The hold time in milliseconds, passed as a pointer-sized argument.
        location->Parameters.Others.Argument1 = reinterpret_cast<PVOID>(ULONG_PTR(1));
        IoSetCompletionRoutine(irp, countCompletion, &completions, true, true, true);
        std::thread canceller([irp, round] {
            // Odd rounds give up the processor first, which shifts the cancel against the send.
            // The cancel can come before the bus has the request, while it holds it, or around the
            // timer's expiry.
            if (round % 2)
                std::this_thread::yield();
            IoCancelIrp(irp);
        });
        IoCallDriver(bus_.pdo, irp);
        // Joined before the request is freed, since IoCancelIrp may still be using it.
        canceller.join();
        // Polls for the first completion at most 5000 times at 200 microseconds or more, about a
        // second, so a lost request fails the check below instead of hanging the test.
        for (int wait = 0; completions.load() == 0 && wait < 5000; ++wait)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Lets work still under way finish, so that a second completion would be counted before
        // the check.
        kernel_->Settle();
        EXPECT_EQ(completions.load(), 1) << round;
        EXPECT_TRUE(irp->IoStatus.Status == STATUS_SUCCESS || irp->IoStatus.Status == STATUS_CANCELLED);
        IoFreeIrp(irp);
    }
    // The two counters sum to the number of rounds: each request was ended by exactly one of the
    // two paths.
    EXPECT_EQ(BusOf(bus_).cancelled + BusOf(bus_).completedByTimer, 200);
    EXPECT_EQ(BusOf(bus_).heldNow, 0);
}

// ---- work items

struct Deferral {
    std::vector<std::string> log;
    PIO_WORKITEM items[3];
    PDEVICE_OBJECT device;
    KDPC dpc;
};

// Logs the text of its entry and adds " raised" when it does not run at PASSIVE_LEVEL, so a wrong
// level fails the comparison of the log.
void logWork(PDEVICE_OBJECT, PVOID context)
{
    auto* entry = static_cast<std::pair<Deferral*, const char*>*>(context);
    entry->first->log.push_back(
        std::string(entry->second) + (KeGetCurrentIrql() == PASSIVE_LEVEL ? "" : " raised"));
}

std::pair<Deferral*, const char*> workEntries[3];

void queueFromDpc(PKDPC, PVOID context, PVOID, PVOID)
{
    auto* deferral = static_cast<Deferral*>(context);
    // The critical item is queued last on purpose: that it runs first in the expected log shows
    // the queue decides, not the order of these calls.
    IoQueueWorkItem(deferral->items[0], logWork, DelayedWorkQueue, &workEntries[0]);
    IoQueueWorkItem(deferral->items[1], logWork, DelayedWorkQueue, &workEntries[1]);
    IoQueueWorkItem(deferral->items[2], logWork, CriticalWorkQueue, &workEntries[2]);
    // Written after the three items are queued, yet first in the log, because no worker runs until
    // the DPC has returned.
    deferral->log.push_back("dpc done");
}

TEST(IoWorkItems, WorkQueuedAtDispatchLevelRunsLaterAtPassiveLevel)
{
    Kernel kernel(deterministicKernel());
    Bus bus = LoadBus();
    Deferral deferral;
    workEntries[0] = {&deferral, "delayed 1"};
    workEntries[1] = {&deferral, "delayed 2"};
    workEntries[2] = {&deferral, "critical"};
    for (PIO_WORKITEM& item : deferral.items)
        item = IoAllocateWorkItem(bus.pdo);
    KeInitializeDpc(&deferral.dpc, queueFromDpc, &deferral);
    KeInsertQueueDpc(&deferral.dpc, nullptr, nullptr);
    EXPECT_TRUE(deferral.log.empty()); // nothing runs until this thread lets it
    kernel.Settle();
    EXPECT_EQ(deferral.log, (std::vector<std::string>{"dpc done", "critical", "delayed 1", "delayed 2"}));
    // Freed only now that Settle has let all three routines run; a waiting item must not be freed.
    for (PIO_WORKITEM item : deferral.items)
        IoFreeWorkItem(item);
    UnloadBus(bus);
}

// Driver entry that creates its device during loading. The device object is not handed back; the
// test reaches it by name or through the driver's device list.
NTSTATUS createNamed(PDRIVER_OBJECT driver, PUNICODE_STRING)
{
    driver->MajorFunction[IRP_MJ_CREATE] = [](PDEVICE_OBJECT, PIRP irp) {
        irp->IoStatus.Status = STATUS_SUCCESS;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return STATUS_SUCCESS;
    };
    UNICODE_STRING name;
    RtlInitUnicodeString(&name, u"\\Device\\Early");
    PDEVICE_OBJECT device;
    return IoCreateDevice(driver, 0, &name, FILE_DEVICE_UNKNOWN, 0, false, &device);
}

// Opens one device made in the driver's entry routine and one made afterwards. The first is ready
// once loading is done, while the second stays closed to opens until its creator clears the
// initialising flag.
TEST(IoDevices, ADeviceOpensOnlyOnceItIsNoLongerInitialising)
{
    Kernel kernel(deterministicKernel());
    PDRIVER_OBJECT driver;
    ASSERT_EQ(wdm::LoadDriver(createNamed, u"early", &driver), STATUS_SUCCESS);
    UNICODE_STRING name;
    RtlInitUnicodeString(&name, u"\\Device\\Late");
    PDEVICE_OBJECT late;
    ASSERT_EQ(IoCreateDevice(driver, 0, &name, FILE_DEVICE_UNKNOWN, 0, false, &late), STATUS_SUCCESS);
    std::unique_ptr<DeviceFile> file;
    EXPECT_EQ(DeviceFile::Open(u"\\Device\\Early", file), STATUS_SUCCESS); // created in DriverEntry
    file.reset();
    EXPECT_EQ(DeviceFile::Open(u"\\Device\\Late", file), STATUS_NO_SUCH_DEVICE);
    // For a device created outside the entry routine, clearing this flag is the creator's own
    // task.
    late->Flags &= ~DO_DEVICE_INITIALIZING;
    EXPECT_EQ(DeviceFile::Open(u"\\Device\\Late", file), STATUS_SUCCESS);
    file.reset();
    // Deleting a device takes it off the driver's list, so the head moves on until the list is
    // empty.
    while (driver->DeviceObject)
        IoDeleteDevice(driver->DeviceObject);
    wdm::UnloadDriver(driver);
    expectNoModelLeaks();
}

TEST(IoVersion, WdmVersionsUpToTheSystemsOwnAreAvailable)
{
    struct Case {
        UCHAR systemMinor, askMajor, askMinor;
        bool available;
    };
    // The major number decides first: 0.99 is available on 1.30 although its minor is larger, and
    // 2.00 is not. With equal majors the minor must not exceed the system's, so 1.30 passes and
    // 1.31 fails.
    for (const Case& c : {Case{0x30, 1, 0x10, true}, Case{0x30, 1, 0x30, true}, Case{0x30, 1, 0x31, false},
             Case{0x00, 1, 0x10, false}, Case{0x30, 0, 0x99, true}, Case{0x30, 2, 0x00, false}}) {
        KernelOptions options = deterministicKernel();
        options.wdmMinorVersion = c.systemMinor;
        // The version is fixed by the options, so each case builds its own Kernel, which ends with
        // the loop body.
        Kernel kernel(options);
        EXPECT_EQ(bool(IoIsWdmVersionAvailable(c.askMajor, c.askMinor)), c.available)
            << int(c.systemMinor) << " " << int(c.askMajor) << "." << int(c.askMinor);
    }
}

using IoDeathTest = ::testing::Test;

NTSTATUS completeTwice(PDEVICE_OBJECT, PIRP irp)
{
    irp->IoStatus.Status = STATUS_SUCCESS;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return STATUS_SUCCESS;
}

// A driver must take its cancel routine off a request before completing it; this one leaves it
// set.
NTSTATUS completeWithCancelRoutine(PDEVICE_OBJECT, PIRP irp)
{
    IoSetCancelRoutine(irp, [](PDEVICE_OBJECT, PIRP) {});
    irp->IoStatus.Status = STATUS_SUCCESS;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return STATUS_SUCCESS;
}

// How sendTo makes its request: built with an event and status block, allocated with nobody to
// take it back on completion, or allocated with a completion routine that keeps it.
enum class Sent { Built, Allocated, AllocatedTakenBack };

NTSTATUS keep(PDEVICE_OBJECT, PIRP, PVOID)
{
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// Sends one request to a lone device whose dispatch routine is the given one. The callers expect
// the process to end inside it, so it does no cleanup.
void sendTo(PDRIVER_DISPATCH dispatch, Sent sent)
{
    Kernel kernel(deterministicKernel());
    // The entry routine is passed as a plain function pointer, so its lambda cannot capture; the
    // static carries the dispatch routine in.
    static PDRIVER_DISPATCH chosen;
    chosen = dispatch;
    PDRIVER_OBJECT driver;
    wdm::LoadDriver(
        [](PDRIVER_OBJECT d, PUNICODE_STRING) {
            d->MajorFunction[IRP_MJ_INTERNAL_DEVICE_CONTROL] = chosen;
            return STATUS_SUCCESS;
        },
        u"rulebreaker", &driver);
    PDEVICE_OBJECT device;
    IoCreateDevice(driver, 0, nullptr, FILE_DEVICE_UNKNOWN, 0, false, &device);
    PIRP irp;
    KEVENT done;
    IO_STATUS_BLOCK status;
    KeInitializeEvent(&done, NotificationEvent, false);
    if (sent == Sent::Built)
        irp = IoBuildDeviceIoControlRequest(
            kBusComplete, device, nullptr, 0, nullptr, 0, true, &done, &status);
    else
        irp = IoAllocateIrp(1, false);
    IoGetNextIrpStackLocation(irp)->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
    if (sent == Sent::AllocatedTakenBack)
        IoSetCompletionRoutine(irp, keep, nullptr, true, true, true);
    IoCallDriver(device, irp);
}

// Follows the rules itself. The fault it shows lies with the sender: an allocated request without
// a completion routine to take it back runs past its last driver.
NTSTATUS completeOnce(PDEVICE_OBJECT, PIRP irp)
{
    irp->IoStatus.Status = STATUS_SUCCESS;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return STATUS_SUCCESS;
}

// The request was built for a stack one device deep, so its single location is already in use and
// there is no next one to pass on.
NTSTATUS passBelowTheBottom(PDEVICE_OBJECT device, PIRP irp)
{
    IoCopyCurrentIrpStackLocationToNext(irp);
    return IoCallDriver(device, irp);
}

// Reports 100 bytes, while the test's output buffer holds 10.
NTSTATUS overreport(PDEVICE_OBJECT, PIRP irp)
{
    irp->IoStatus.Status = STATUS_SUCCESS;
    irp->IoStatus.Information = 100;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return STATUS_SUCCESS;
}

TEST_F(IoDeathTest, BrokenRequestRulesStopTheProcess)
{
    // This style starts the test program afresh for each death test instead of only forking, which
    // suits code that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The request is taken back at the first completion, so it still exists when the second one
    // arrives.
    EXPECT_DEATH(sendTo(completeTwice, Sent::AllocatedTakenBack), "MULTIPLE_IRP_COMPLETE_REQUESTS");
    EXPECT_DEATH(sendTo(completeWithCancelRoutine, Sent::Built), "CANCEL_STATE_IN_COMPLETED_IRP");
    EXPECT_DEATH(sendTo(completeOnce, Sent::Allocated), "completed past its last driver");
    EXPECT_DEATH(sendTo(passBelowTheBottom, Sent::Built), "NO_MORE_IRP_STACK_LOCATIONS");
    // Written out instead of using sendTo, because this case needs a device-control request with
    // an output buffer.
    EXPECT_DEATH(
        {
            Kernel kernel(deterministicKernel());
            static PDRIVER_OBJECT driver;
            wdm::LoadDriver(
                [](PDRIVER_OBJECT d, PUNICODE_STRING) {
                    d->MajorFunction[IRP_MJ_DEVICE_CONTROL] = overreport;
                    return STATUS_SUCCESS;
                },
                u"overreporter", &driver);
            PDEVICE_OBJECT device;
            IoCreateDevice(driver, 0, nullptr, FILE_DEVICE_UNKNOWN, 0, false, &device);
            char out[10];
            KEVENT done;
            IO_STATUS_BLOCK status;
            KeInitializeEvent(&done, NotificationEvent, false);
            IoCallDriver(device,
                IoBuildDeviceIoControlRequest(
                    kEchoBuffered, device, nullptr, 0, out, sizeof(out), false, &done, &status));
        },
        "more bytes than its output buffer holds");
    // Needs the whole function stack: the driver is told to skip PoStartNextPowerIrp, and the
    // power request that follows must be caught.
    EXPECT_DEATH(
        {
            Kernel kernel(deterministicKernel());
            Bus bus = LoadBus();
            PDRIVER_OBJECT driver = LoadFunctionDriver();
            wdm::AddDevice(driver, bus.pdo);
            FunctionOf(bus.pdo).forgetStartNextPowerIrp = true;
            wdm::SystemPowerRequest(bus.pdo, IRP_MN_QUERY_POWER, PowerSystemSleeping1);
        },
        "without PoStartNextPowerIrp");
}

} // namespace
