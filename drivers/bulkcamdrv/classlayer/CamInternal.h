#pragma once
// What the class layer's sources share among themselves.

#include "drivers/bulkcamdrv/classlayer/CamDevice.h"

inline constexpr ULONG kCamPoolTag = 0x4D414355; // "UCAM"
inline constexpr UCHAR kCamTransferIso = 1;
inline constexpr UCHAR kCamTransferBulk = 2;
inline constexpr LONGLONG kCamUrbTimeout = 5 * 10000000LL; // 100 ns units
inline constexpr LONG kCamHeaderPipe = 1; // the pipe frame headers come on

inline CamDevice& CamDeviceOfContext(PVOID cameraContext)
{
    return *reinterpret_cast<CamDevice*>(
        static_cast<UCHAR*>(cameraContext) - ((sizeof(CamDevice) + 15) & ~size_t(15)));
}

// One URB to the stack device, one at a time, waited for; a URB whose own status is an error
// fails; nothing is sent once the device is closed (STATUS_DEVICE_DATA_ERROR).
NTSTATUS CamSubmitUrb(CamDevice& device, PURB urb);
// A vendor request to the device with a pool copy of the data; for IN, *length becomes the
// bytes received.
NTSTATUS CamVendorRequest(
    CamDevice& device, UCHAR request, USHORT value, USHORT index, PVOID buffer, ULONG* length, BOOLEAN in);
NTSTATUS CamOpenStream(CamDevice& device, PHW_STREAM_REQUEST_BLOCK srb);
NTSTATUS CamCloseStream(CamDevice& device, PHW_STREAM_REQUEST_BLOCK srb);
void CamStopStreaming(CamStream& stream);
VOID CamStartStreaming(CamStream& stream);
// A stream's transfers and buffers, at open and close.
NTSTATUS CamAllocateChannel(CamStream& stream);
VOID CamReleaseChannel(CamStream& stream);
// A transfer record with its IRP and bounce buffer (stream null for an interface transfer).
CamTransfer* CamAllocateTransfer(CamDevice& device, CamStream* stream);
VOID CamFreeTransfer(CamTransfer* transfer);
// Sends the record's transfer of length bytes on the pipe, a chunk at a time.
NTSTATUS CamSendTransfer(CamTransfer& transfer, PVOID buffer, ULONG length, LONG pipe);
// The still stream's SRB_WRITE_DATA as a bulk write on the pipe, completed with its status.
NTSTATUS CamWriteStill(CamStream& stream, PHW_STREAM_REQUEST_BLOCK srb, LONG pipe);
// An interface transfer's chunk came back.
VOID CamInterfaceTransferDone(CamTransfer& transfer, NTSTATUS status, USBD_STATUS usbd);
// The bulk transfers in flight, cancelled onto their pipes' parked lists (an error when one
// does not come back), and sent again with the same parameters.
NTSTATUS CamParkTransfers(CamDevice& device);
VOID CamResumeParkedTransfers(CamDevice& device);
// Isochronous streams (CamIso.cpp): the channel's records and completion thread, start and
// stop of the transfers.
NTSTATUS CamAllocateIsoChannel(CamStream& stream);
VOID CamReleaseIsoChannel(CamStream& stream);
VOID CamStartIsoStreaming(CamStream& stream, bool asap);
// keepStreaming: the transfers stop, but the stream stays streaming for the watchdog to
// restart once it is marked failed (power down and up).
VOID CamStopIsoStreaming(CamStream& stream, bool keepStreaming);
bool CamIsoIdle(CamStream& stream);
// A read of the still stream that the video stream's frames are filling or have handed to
// the completion thread (srb null: any), taken back; null when there is none.
CamRead* CamTakeBackStillRead(CamStream& video, CamStream& still, PHW_STREAM_REQUEST_BLOCK srb);
// Resets the stream's data pipe, pipe 1 and its sync pipe.
VOID CamResetStreamPipes(CamStream& stream);
inline constexpr ULONG kCamIsoPackets = 64;
inline constexpr KPRIORITY kCamCompletionPriority = 16;

// The watchdog of a stream's channel, armed at open and disarmed (its DPC waited for) at close.
VOID CamArmWatchdog(CamStream& stream);
VOID CamDisarmWatchdog(CamStream& stream);
// No transfer of the stream is out and no frame is being handed over.
bool CamTransfersIdle(CamStream& stream);
// Sends the header read of a bulk stream's next frame (see CamTransfer.cpp).
VOID CamSendHeaderRead(CamStream& stream);
void CamCloseDevice(CamDevice& device, PVOID context);
// The set-video-format operation of the private interface.
NTSTATUS CamSetVideoFormat(PVOID deviceContext, PHW_STREAM_REQUEST_BLOCK srb);
