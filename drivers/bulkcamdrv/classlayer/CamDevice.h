#pragma once
// The camera class layer: the general USB camera part of the bulk camera driver. It owns the
// device's USB configuration and pipe roles, answers the adapter requests its minidriver
// passes on, runs the video (0) and still (1) streams with their queued reads, serialised
// control requests and state machine, stamps finished reads, and sends the camera's vendor
// requests. It knows nothing of the camera's protocol, which it reaches through the
// minidriver's operations table (CameraOps).
//
// The minidriver's device extension begins with the CamDevice, its camera context after it
// (CamCameraContext); its stream extension is a CamStream and its request extension a
// CamRead (CamStreamExtensionSize, CamReadExtensionSize).
//
// - Start (SRB_INITIALIZE_DEVICE): the device descriptor, the configuration descriptor (64
//   bytes first, then all of it), the first interface selected after the camera's configure
//   operation has set it up and described its pipes, the pipe roles (PipeRoles.h), the
//   camera's initialize operation; the stream descriptor is 72 + 136 bytes a stream.
// - Reads: queued in arrival order; a read of a stopped stream completes at once without
//   data, one after surprise removal is cancelled, a video read whose buffer cannot hold the
//   format's picture fails with STATUS_INSUFFICIENT_RESOURCES. A read left waiting beyond
//   its time-out (9 s video, 4,100 s still) is completed by the time-out handler with
//   STATUS_IO_TIMEOUT. A bulk stream's transfers (CamTransfer.cpp) fill its reads while it
//   runs; an isochronous stream keeps its reads queued until CamCompleteRead ends them.
// - Control requests: one at a time per stream; one that arrives while another is handled
//   is queued and handled next by the same thread. The minidriver's control hook sees each
//   first. GET_STREAM_STATE while paused answers with STATUS_NO_DATA_DETECTED.
// - Vendor requests (SendVendorCommand) made above PASSIVE_LEVEL go to a work item with their
//   own copy of the caller's bytes and report STATUS_PENDING; the caller's buffer is free at
//   once, and the reply of such an IN request reaches nobody (no completion is reported).

#include "drivers/bulkcamdrv/classlayer/PipeRoles.h"
#include "platform/ks/StreamClass.h"
#include "platform/usbd/Urb.h"
#include "platform/usbd/UsbDescriptors.h"
#include "platform/wdm/Dispatcher.h"
#include "platform/wdm/Interlocked.h"
#include "platform/wdm/SpinLock.h"
#include "platform/wdm/Timer.h"
#include "platform/wdm/WorkItem.h"

inline constexpr ULONG kCamDeviceSignature = 0x45564544;
inline constexpr ULONG kCamStreamSignature = 0x4348414E;
inline constexpr ULONG kCamReadSignature = 0x45425253;
inline constexpr ULONG kCamInterfaceVersion = 0x200;
// Options: bit 0 / 1 streams 0 / 1 read straight into the request's buffer; bit 2 a still
// stream sharing the video pipe must use the video format; bit 3 the still-button event.
inline constexpr ULONG kCamOptionDirectRead0 = 0x1;
inline constexpr ULONG kCamOptionDirectRead1 = 0x2;
inline constexpr ULONG kCamOptionStillUsesVideoFormat = 0x4;
inline constexpr ULONG kCamOptionStillButtonEvent = 0x8;
inline constexpr ULONG kCamDefaultOptions = kCamOptionStillUsesVideoFormat | kCamOptionStillButtonEvent;
inline constexpr ULONG kCamJpegScratchSize = 0x180000;
inline constexpr ULONG kCamVideoReadTimeout = 9;
inline constexpr ULONG kCamStillReadTimeout = 4100;
inline constexpr ULONG kCamMaxStreams = 2;
inline constexpr ULONG kCamMaxPipes = 8;

enum CamDeviceState : ULONG {
    CamDeviceClosed = 0,
    CamDeviceInitialising = 1,
    CamDeviceStarted = 2,
};

// The interface of the private answer to IRP_MN_QUERY_INTERFACE.
inline constexpr GUID kCamPrivateInterface
    = {0x2BCB8511, 0xB27F, 0x11D1, {0xBA, 0x41, 0x00, 0xA0, 0xC9, 0x0D, 0x2B, 0x05}};

// The camera operations the minidriver gives the class layer: a signature word (0), then
// twelve operations, called with the bus device object, the camera context and, where they
// take one, the stream number.
struct CameraOps {
    ULONG Signature;
    NTSTATUS (*Initialize)(PDEVICE_OBJECT busDevice, PVOID context);
    NTSTATUS (*Uninitialize)(PDEVICE_OBJECT busDevice, PVOID context);
    // Isochronous packets: the valid bytes of the data packet, whether a frame starts there,
    // packet flags and where the valid bytes begin.
    ULONG(*ProcessPacket)
    (PDEVICE_OBJECT busDevice, PVOID context, PVOID frameContext, PUSBD_ISO_PACKET_DESCRIPTOR syncPacket,
        PVOID syncBuffer, PUSBD_ISO_PACKET_DESCRIPTOR dataPacket, PVOID dataBuffer, BOOLEAN* frameStart,
        ULONG* packetFlags, ULONG* validDataOffset, ULONG stream);
    VOID (*NewVideoFrame)(PVOID context, PVOID frameContext, ULONG stream);
    // A raw frame into the request's buffer; bytesReturned the frame's size.
    NTSTATUS(*ProcessRawFrame)
    (PDEVICE_OBJECT busDevice, PVOID context, PVOID frameContext, PVOID frameBuffer, ULONG frameLength,
        PVOID rawFrameBuffer, ULONG rawFrameLength, ULONG numberOfPackets, ULONG* bytesReturned,
        ULONG stream);
    NTSTATUS (*StartCapture)(PDEVICE_OBJECT busDevice, PVOID context, ULONG stream);
    NTSTATUS (*StopCapture)(PDEVICE_OBJECT busDevice, PVOID context, ULONG stream);
    // The interface the class layer is about to select (null: free what was kept), with one
    // pipe configuration a pipe to fill.
    NTSTATUS(*Configure)
    (PDEVICE_OBJECT busDevice, PVOID context, PUSBD_INTERFACE_INFORMATION interface,
        PUSB_CONFIGURATION_DESCRIPTOR configuration, ULONG pipes, classlayer::PipeConfig* pipeConfigs,
        USB_DEVICE_DESCRIPTOR* device);
    NTSTATUS (*SaveState)(PDEVICE_OBJECT busDevice, PVOID context);
    NTSTATUS (*RestoreState)(PDEVICE_OBJECT busDevice, PVOID context);
    // The largest raw frame of the format, for the stream's buffers.
    NTSTATUS(*AllocateBandwidth)
    (PDEVICE_OBJECT busDevice, PVOID context, ULONG* rawFrameLength, PVOID format, ULONG stream);
    NTSTATUS (*FreeBandwidth)(PDEVICE_OBJECT busDevice, PVOID context, ULONG stream);
};

struct CamStream;
struct CamDevice;

inline constexpr ULONG kCamTransferSignature = 0x5452414E;

// The completion routine of an interface transfer: the camera context, its own context and the
// transfer's status.
using CamTransferCompletion = VOID (*)(PVOID cameraContext, PVOID context, NTSTATUS status);

// A transfer record: each stream has two, used in turn; an interface transfer has one of its
// own. Bulk only here: one URB, one IRP allocated once, sent a chunk at a time.
struct CamTransfer {
    ULONG signature;
    LONG pendingIrps;
    LIST_ENTRY link; // on its pipe's in-flight or parked list
    PVOID buffer;
    URB urb;
    PIRP irp;
    ULONG length; // asked for
    ULONG received;
    ULONG remaining;
    ULONG chunk;
    UCHAR* start;
    UCHAR* current;
    UCHAR* bounce; // one maximum packet, for a chunk shorter than that
    BOOLEAN bounced;
    LONG pipe;
    BOOLEAN repeat;
    BOOLEAN signalEvent;
    CamTransferCompletion completion;
    PVOID completionContext;
    BOOLEAN cancelWaiting;
    BOOLEAN parking; // cancelled to be sent again after an alternate-setting change
    KEVENT cancelWait; // set while no IRP of the record is out and none will be sent
    CamStream* stream; // null for an interface transfer
    CamDevice* device;
    ULONG expectedPayload; // non-zero while the payload after a frame header is read
};

// One pipe of the selected interface.
struct CamPipe {
    USBD_PIPE_TYPE type;
    UCHAR in; // 1 for IN
    USHORT maxPacket;
    classlayer::PipeConfig config;
    KSPIN_LOCK lock;
    LIST_ENTRY inFlight;
    LIST_ENTRY parked;
};

// A stream's waiting control SRBs.
struct CamControlQueue {
    LIST_ENTRY waiting;
    BOOLEAN busy;
};

struct CamDevice {
    ULONG signature;
    CamStream* streams[kCamMaxStreams];
    CamControlQueue control[kCamMaxStreams];
    KSPIN_LOCK lock; // the control queues
    LONG resetCounters[kCamMaxStreams];
    KSEMAPHORE streamSemaphore;
    KSEMAPHORE urbSemaphore;
    ULONG numberOfStreams;
    CamDeviceState state;
    ULONG openCounts[kCamMaxStreams];
    PDEVICE_OBJECT busDevice;
    PDEVICE_OBJECT classDevice;
    PDEVICE_OBJECT stackDevice;
    USB_DEVICE_DESCRIPTOR deviceDescriptor;
    USBD_CONFIGURATION_HANDLE configurationHandle;
    PUSBD_INTERFACE_INFORMATION interface; // pool copy
    PUSB_CONFIGURATION_DESCRIPTOR configuration; // pool
    classlayer::PipeRoles roles;
    ULONG pipeCount;
    CamPipe pipes[kCamMaxPipes];
    CameraOps ops;
    ULONG interfaceVersion;
    ULONG options;
    DEVICE_POWER_STATE power;
    BOOLEAN removed;
    LONG eventsEnabled;
    UCHAR lastFrameHeader[64];
    ULONG leftover;
    BOOLEAN jpegScratchWanted;
    PVOID jpegScratch; // kCamJpegScratchSize bytes, on first need
    BOOLEAN jpegScratchInUse;
    // Set by the minidriver for the open format: the driver decodes the camera's frames.
    BOOLEAN decodedFormat;
    // The minidriver's start flag of a camera that wants command 0xBD after the first frame
    // header of a run (null for the others).
    ULONG* startCommandFlag;
};

struct CamStream {
    ULONG signature;
    CamDevice* device;
    ULONG number;
    ULONG flags;
    BOOLEAN error;
    BOOLEAN streaming;
    BOOLEAN channelAllocated;
    LIST_ENTRY reads;
    KSPIN_LOCK readLock; // the queue and the current read
    struct CamRead* current;
    KEVENT transfersStopped;
    KEVENT streamingStopped;
    ULONG largestRawFrame;
    UCHAR transferKind; // 1 isochronous, 2 bulk
    LONG dataPipe;
    LONG syncPipe;
    KSSTATE state;
    HANDLE masterClock;
    KS_FRAME_INFO frameInfo;
    LONGLONG frameCounter;
    BOOLEAN firstFrame;
    LONGLONG lastPresentation;
    KS_VIDEOINFOHEADER* format; // pool copy, biSize + 48 bytes
    PHW_RECEIVE_DEVICE_SRB minidriverData;
    PHW_RECEIVE_DEVICE_SRB minidriverControl;
    BOOLEAN sharesVideoPipe;
    BOOLEAN directRead;
    BOOLEAN stoppedForPipeState;
    BOOLEAN stopping;
    // Bulk: the two raw buffers of largestRawFrame bytes and their transfer records, the
    // one in use, the work item that hands a finished frame to the camera and whether it is
    // queued.
    PVOID rawBuffers[2];
    CamTransfer* transfers[2];
    ULONG bufferIndex;
    PIO_WORKITEM frameWork;
    LONG frameWorkQueued;
    // Isochronous: the two transfer records, the reads handed to the frame completion
    // thread, its wake-up semaphore, stop flag and thread object.
    struct CamIsoRecord* isoRecords[2];
    LIST_ENTRY completed;
    KSPIN_LOCK completedLock;
    KSEMAPHORE completedSignal;
    BOOLEAN threadStop;
    PVOID thread;
    // Reads of the still stream the completion thread holds (taken off the list or being
    // filled with a copy); the still stream's close waits for none to be left.
    LONG stillReadsInHand;
    // The watchdog: a one-shot timer armed again while the channel is active.
    KTIMER watchdog;
    KDPC watchdogDpc;
    LONG watchdogRunning;
};

// Stream flags.
inline constexpr ULONG kCamStopStreamingRequested = 0x1;
inline constexpr ULONG kCamStopTransfersRequested = 0x4;
inline constexpr ULONG kCamChannelActive = 0x8;
inline constexpr LONGLONG kCamVideoWatchdogMs = 250;
inline constexpr LONGLONG kCamStillWatchdogMs = 290;

struct CamRead {
    ULONG signature;
    LIST_ENTRY link;
    PHW_STREAM_REQUEST_BLOCK srb;
    PVOID rawBuffer;
    ULONG rawSize;
    BOOLEAN rawFromPool;
    ULONG received;
    LONGLONG frameNumber;
    BOOLEAN drop;
    BOOLEAN stillFrame;
    UCHAR frameContext[64];
};

// The minidriver's stream control hook, which it installs as the stream's
// ReceiveControlPacket at SRB_OPEN_STREAM: it sees every control SRB first and leaves it to
// the class layer by setting *needsCompletion to FALSE; else it has completed the SRB.
using CamControlHook = VOID (*)(PHW_STREAM_REQUEST_BLOCK srb, PVOID context, BOOLEAN* needsCompletion);

inline constexpr ULONG CamStreamExtensionSize = sizeof(CamStream);
inline constexpr ULONG CamReadExtensionSize = sizeof(CamRead);

// The minidriver's camera context behind the class record of a device extension.
inline PVOID CamCameraContext(PVOID deviceExtension)
{
    return static_cast<UCHAR*>(deviceExtension) + ((sizeof(CamDevice) + 15) & ~size_t(15));
}
inline constexpr ULONG CamDeviceExtensionSize(ULONG contextSize)
{
    return ULONG(((sizeof(CamDevice) + 15) & ~size_t(15)) + contextSize);
}

// The adapter entry: returns the camera context; stores the stack device object when asked;
// with needsCompletion it handles the SRB and completes it. At SRB_INITIALIZE_DEVICE the
// minidriver has copied its operations into the record (CamSetOperations) beforehand.
PVOID ClassAdapterReceivePacket(
    PHW_STREAM_REQUEST_BLOCK srb, const CameraOps* ops, PDEVICE_OBJECT* stackDevice, BOOLEAN needsCompletion);
// Copies the operations table, sets the interface version and the options.
VOID CamSetOperations(PVOID deviceExtension, const CameraOps& ops, ULONG interfaceVersion, ULONG options);

// Registers a camera minidriver with the stream class: its adapter routine, the class layer's
// cancel and time-out handlers, a device extension with room for its camera context.
NTSTATUS CamRegisterAdapter(
    PDRIVER_OBJECT driver, PUNICODE_STRING registryPath, ULONG contextSize, PHW_RECEIVE_DEVICE_SRB receive);

VOID ClassReceiveDataPacket(PHW_STREAM_REQUEST_BLOCK srb);
VOID ClassReceiveControlPacket(PHW_STREAM_REQUEST_BLOCK srb);
VOID AdapterCancelPacket(PHW_STREAM_REQUEST_BLOCK srb);
VOID AdapterTimeoutPacket(PHW_STREAM_REQUEST_BLOCK srb);

// A vendor request to the device; see above for the deferral above PASSIVE_LEVEL.
NTSTATUS SendVendorCommand(PVOID cameraContext, UCHAR request, USHORT value, USHORT index, PVOID buffer,
    ULONG* length, BOOLEAN directionIn);

// The device's JPEG scratch buffer of kCamJpegScratchSize bytes, allocated on the first call
// and kept until the device closes; null when the pool has no room.
PVOID CamJpegScratch(PVOID cameraContext);

// The open format of the video stream is decoded by the driver (or not): the payload check
// looks for the JPEG marker, and a request buffer smaller than the payload is no reason to
// drop the frame.
VOID CamSetDecodedFormat(PVOID cameraContext, BOOLEAN decoded);
// Points the class layer at the minidriver's start flag (see CamDevice::startCommandFlag).
VOID CamSetStartCommandFlag(PVOID cameraContext, ULONG* flag);

// Selects the alternate setting the caller put in interfaceInfo (a copy of the interface
// information of the device) and copies the new interface information back into the device
// and into the caller's copy. Bulk transfers in flight are parked around it and sent again.
NTSTATUS SelectAlternateSetting(PVOID cameraContext, PUSBD_INTERFACE_INFORMATION interfaceInfo);

// The transfer operations of the private interface (deviceContext is the interface's
// Context). An interrupt IN read of at least one packet that signals the still-button event
// when it ends; a bulk read or write on a bulk pipe; both refuse a pipe of another type or
// one with a transfer in flight (STATUS_INVALID_PARAMETER), fail with STATUS_FILE_CLOSED after
// removal, and above PASSIVE_LEVEL go to a work item (STATUS_PENDING). The completion routine
// gets the transfer's own status.
NTSTATUS CamWaitOnDeviceEvent(PVOID deviceContext, ULONG pipe, PVOID buffer, ULONG length,
    CamTransferCompletion completion, PVOID completionContext, BOOLEAN repeat);
NTSTATUS CamBulkReadWrite(PVOID deviceContext, ULONG pipe, PVOID buffer, ULONG length,
    CamTransferCompletion completion, PVOID completionContext);
// Cancels the transfers of one pipe, waiting for each; PASSIVE_LEVEL and a non-control pipe
// only (else STATUS_INVALID_PARAMETER).
NTSTATUS CamCancelBulkReadWrite(PVOID deviceContext, ULONG pipe);
// State 1 stops the video stream for the pipe state, 0 brings it back through a port check,
// pipe resets and a capture restart; the state in force already is STATUS_INVALID_PARAMETER.
NTSTATUS CamSetIsoPipeState(PVOID deviceContext, ULONG state);

// The oldest queued read of the stream, made current (null when none waits).
CamRead* CamTakeNextRead(CamStream& stream);
// Ends a read taken: status, bytes used, the stream header's times and options, the frame
// information of the video stream; then completes its SRB.
VOID CamCompleteRead(CamStream& stream, CamRead& read, NTSTATUS status, ULONG bytesUsed);
