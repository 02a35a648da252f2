#pragma once
// The bulk camera minidriver: its registration with the stream class, its adapter dispatch
// (stream information with the camera's formats, stream open with format matching, data
// intersection, the class layer's private interface asked for at initialisation complete;
// everything else goes to the class layer), the stream control hook (start and stop
// requests of the cameras that want them, format proposals and changes) and the camera
// operations it hands the class layer.
//
// Frames (Frames.cpp): a JPEG frame of a format the driver decodes is decoded into planes,
// centred or cut to the stream's size when the camera sent another size, and interleaved
// into YUY2 (a scaled format keeps its window of the 1024 x 768 picture); an uncompressed YUY2
// picture is centred on black at the stream's size; other formats reach the reader as the
// camera sent them. The first frame of the right size after a start or a size correction is
// dropped; frames of the wrong size are dropped and, on cameras with the preview command,
// make the driver ask for the format's preview mode at most once a second. An H.264 stream's
// high-quality still is kept for the application instead of delivered.

#include "drivers/bulkcamdrv/minidriver/CameraContext.h"

namespace bulkcam {

// DriverEntry of the driver: the stream-class registration.
NTSTATUS BulkCamDriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath);

VOID AdapterReceivePacket(PHW_STREAM_REQUEST_BLOCK srb);
VOID StreamControlHook(PHW_STREAM_REQUEST_BLOCK srb, PVOID context, BOOLEAN* needsCompletion);

// The readiness handshake of the camera: descriptor read 1, then up to ten polls a second
// apart until the camera answers 3 or more; STATUS_UNSUCCESSFUL when it never does (the tenth
// poll ends the wait whatever it reads), the request's status when one fails.
NTSTATUS WaitUntilReady(CameraContext& camera);

// The minidriver's copy of the interface information (on which the alternate settings are
// chosen): freed, kept (false when the pool has no room), and a setting selected on it.
void FreeInterfaceCopy(CameraContext& camera);
bool KeepInterfaceCopy(CameraContext& camera, const USBD_INTERFACE_INFORMATION& interface);
NTSTATUS SelectInterfaceSetting(CameraContext& camera, UCHAR alternate);
// The packet size of pipe 0 of the copy's setting; none without a copy or a pipe.
ULONG PipeZeroPacket(const CameraContext& camera, ULONG none);
// A device SRB completed with that status.
void CompleteDeviceRequest(PHW_STREAM_REQUEST_BLOCK srb, NTSTATUS status);
// An output stream of one instance of that category and name, its formats still to fill.
HW_STREAM_INFORMATION StreamTemplate(const GUID* category);

// The class layer's private interface, asked for down the device's own stack at
// initialisation complete and kept when it has the isochronous pipe state operation (else its
// Version is 0); STATUS_INSUFFICIENT_RESOURCES when the pool has no room for the answer.
NTSTATUS QueryClassInterface(CameraContext& camera);

// The format requests of the stream control hook (SRB_PROPOSE_, SRB_SET_ and
// SRB_GET_DATA_FORMAT): the SRB's status set, not completed. A format set that matches goes to
// the class layer's set-video-format routine when the interface has one (VideoFormatSet when
// it took it).
enum class FormatAnswer { NotAFormatRequest, Answered, VideoFormatSet };
FormatAnswer AnswerFormatRequest(CameraContext& camera, PHW_STREAM_REQUEST_BLOCK srb);

// The camera operations.
extern const CameraOps kCameraOps;

// The select-video-format request's value for the open format.
USHORT SelectFormatValue(const CameraContext& camera, const CamFormat* entry);
// The decode buffers and decoder of a decoded YUY2 format, and the scaling buffer of a YUY2
// stream, for the stream's size (given at allocate bandwidth); and all of them taken back.
void AllocateFrameBuffers(CameraContext& camera, const CamFormat* entry);
void FreeFrameBuffers(CameraContext& camera);
// A raw frame (count bytes of frame data in frame, its 64-byte header in header) into what
// the open format promises, at most frameLength bytes; *bytesReturned 0 when it is dropped.
NTSTATUS ProcessRawFrame(
    CameraContext& camera, UCHAR* frame, ULONG frameLength, UCHAR* header, ULONG count, ULONG* bytesReturned);

// Times the hook tries the stop-streaming request of a model 0x76 camera, and the wait before
// each try.
inline constexpr int kStopRetries = 20;
inline constexpr LONGLONG kStopRetryWait = 100 * 10000LL;

} // namespace bulkcam
