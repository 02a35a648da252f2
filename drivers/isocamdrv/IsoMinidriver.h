#pragma once
// The isochronous camera minidriver: it registers with our model of the camera class driver
// (classdriver/CamdZyn.h), answers the adapter requests that need the camera (stream
// information with the six fixed YUY2 formats, stream open with format matching, the device
// property sets, data intersection, the class driver's private interface at initialisation
// complete) and passes the others on; its stream control hook answers format proposals and
// changes; its camera operations run the readiness handshake, choose the alternate setting
// (setting 2, else 1), start and stop the camera's stream, find the 36-byte frame headers and
// cut the camera's 1024 x 768 picture to the open format (IsoFrames.h).
//
// The camera context is the bulk camera driver's (bulkcam::CameraContext): the property sets,
// the stored picture values, the format matching and the data intersection are that driver's
// own code. The format last matched is kept per camera, so two cameras streaming different
// formats do not disturb each other.

#include "drivers/bulkcamdrv/minidriver/CameraContext.h"

namespace isocam {

NTSTATUS IsoCamDriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath);

VOID AdapterReceivePacket(PHW_STREAM_REQUEST_BLOCK srb);

// The camera operations (with stream numbers), registered at SRB_INITIALIZE_DEVICE.
extern const CameraOps kIsoCameraOps;

// The alternate-setting rows: setting, packet size, frame interval (100 ns).
struct BandwidthRow {
    UCHAR alternateSetting;
    ULONG packetSize;
    LONGLONG frameInterval;
};
inline constexpr BandwidthRow kBandwidthRows[4]
    = {{0, 0, 0}, {1, 768, 625000}, {2, 1023, 416666}, {3, 1022, 333333}};
inline constexpr ULONG kControlFlags = 12;

} // namespace isocam
