#pragma once
// The bulk camera driver's device property sets and its stored picture settings.
//
// - The camera command set (KSPROPSETID_CameraCommand): the camera SDK's 4-byte commands
//   (id 1) and inquiries (id 2, answered by id 3 as vendor request 2 and by id 5 as a
//   descriptor read), the status block of the last frame (id 4), the camera's video format
//   (id 6, cameras with a format table only), the strict-size flag (id 7) and the last
//   high-quality still (id 8, taken once). Any request to it tells the frame processing that
//   an application drives the camera. Every item's data must be as long as the item says
//   (160 bytes, 24,000,032 for id 8) before anything is read or written.
// - The proc-amp set: brightness, contrast, saturation, sharpness (0-108) and white balance
//   (0-372), kept by the driver only: read from the device's driver key ("Settings") when the
//   device starts and when the capture stream gets bandwidth, written when its capture stops.
//   A stored value of the wrong size or out of range gives its default.
// - The video-control set: the still stream's trigger capabilities, the capture stream's
//   actual frame rate, the frame-rate list of a size (asked for its size first) and the mode.

#include "drivers/bulkcamdrv/minidriver/CameraContext.h"

namespace bulkcam {

// The block the camera SDK passes as both property and data of the camera command set.
struct CameraCommandBlock {
    KSPROPERTY Property;
    UCHAR Command[4]; // code and parameters 1-3; on replies the inquiry answered
    UCHAR Data[132]; // the reply (up to 64 bytes), the status block (48) or an error word
};
static_assert(sizeof(CameraCommandBlock) == 160);

inline constexpr ULONG KSPROPERTY_CUSTOM_COMMAND = 1;
inline constexpr ULONG KSPROPERTY_CUSTOM_INQUIRY = 2;
inline constexpr ULONG KSPROPERTY_CUSTOM_REPLY = 3;
inline constexpr ULONG KSPROPERTY_CUSTOM_COMMAND_STAT = 4;
inline constexpr ULONG KSPROPERTY_CUSTOM_DESCRIPTOR = 5;
inline constexpr ULONG KSPROPERTY_CUSTOM_VIDEO_MODE = 6;
inline constexpr ULONG KSPROPERTY_CUSTOM_STRICT_SIZE = 7;
inline constexpr ULONG KSPROPERTY_CUSTOM_STILL_IMAGE = 8;
// Id 8's data: the image size at 24, the error flag at 28, the image from 32.
inline constexpr ULONG kStillImageLimit = 24000000;
inline constexpr ULONG kStillBlockSize = kStillImageLimit + 32;

// The proc-amp values in the camera context's order, their ranges and defaults.
enum PictureValue { Brightness, Contrast, Saturation, Sharpness, WhiteBalance, PictureValueCount };
inline constexpr LONG kPictureDefaults[PictureValueCount] = {55, 44, 77, 77, 253};
inline constexpr LONG kPictureMaxima[PictureValueCount] = {108, 108, 108, 108, 372};

// The three sets the stream descriptor offers.
extern const KSPROPERTY_SET kDevicePropertySets[3];
// The same sets for a driver that answers ids 1-4 of the camera command set only (the
// isochronous camera's), the proc-amp set first.
extern const KSPROPERTY_SET kFourCommandPropertySets[3];

// SRB_GET_DEVICE_PROPERTY / SRB_SET_DEVICE_PROPERTY: sets the SRB's status and
// ActualBytesTransferred. Camera command ids above lastCommandId are not supported.
void DevicePropertyDispatch(
    CameraContext& camera, PHW_STREAM_REQUEST_BLOCK srb, bool set, ULONG lastCommandId);

void LoadPictureSettings(CameraContext& camera);
void SavePictureSettings(CameraContext& camera);

} // namespace bulkcam
