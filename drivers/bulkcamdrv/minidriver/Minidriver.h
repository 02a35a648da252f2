#pragma once
// The bulk camera minidriver: its registration with the stream class, its adapter dispatch
// (stream information with the camera's formats, stream open with format matching, data
// intersection, the class layer's private interface asked for at initialisation complete;
// everything else goes to the class layer), the stream control hook (start and stop
// requests of the cameras that want them, format proposals and changes) and the camera
// operations it hands the class layer.
//
// Frames: a camera format the driver does not decode reaches the reader as the camera sent
// it, an uncompressed YUY2 picture centred on black at the stream's size (one larger than the
// stream is dropped); the frames of the formats the driver decodes are dropped until its
// decoder is wired in.

#include "drivers/bulkcamdrv/minidriver/CameraContext.h"

namespace bulkcam {

// DriverEntry of the driver: the stream-class registration.
NTSTATUS BulkCamDriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath);

VOID AdapterReceivePacket(PHW_STREAM_REQUEST_BLOCK srb);
VOID StreamControlHook(PHW_STREAM_REQUEST_BLOCK srb, PVOID context, BOOLEAN* needsCompletion);

// The camera operations.
extern const CameraOps kCameraOps;

// Times the hook tries the stop-streaming request of a model 0x76 camera, and the wait before
// each try.
inline constexpr int kStopRetries = 20;
inline constexpr LONGLONG kStopRetryWait = 100 * 10000LL;

} // namespace bulkcam
