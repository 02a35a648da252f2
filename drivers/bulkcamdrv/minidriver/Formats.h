#pragma once
// The capture formats of the bulk camera driver, asked of the camera when the stream class
// wants the stream information, and how a client's format or range is matched against them.
//
// - BuildFormatList: the camera's format count, its "N", "1", "Q" and "R" inquiries, then its
//   main list (descriptor reads of index 10; an 800 x 608 format is never offered), or its
//   extended list (index 11) when it has the preview command, or the single default JPEG
//   1024 x 768. The driver adds the YUY2 form of every JPEG size, which it decodes, and from
//   a JPEG 1024 x 768 the cut-down YUY2 640 x 480, 320 x 240 and 352 x 288, unless the camera
//   offers that size as YUY2 or I420 itself; at most 36 formats. 640 x 480 comes first and
//   the YUY2 (or I420) form of a size before its JPEG form.
// - The size fields of a format the camera reports count the sensor's largest width times
//   itself (width x width) as its pixels, as the cameras' drivers always have; the formats the
//   driver makes count their own width x height.
// - MatchFormat: the first data range of the stream with the format's major format, subtype
//   and video-info specifier, its width and height (a negative one taken, and written back,
//   as positive) and its picture size, and a sample size at least that.
// - DataIntersection: the first range equal to the caller's in its identifiers, flags, whole
//   configuration and size; the result is a video-info format of biSize + 112 bytes.

#include "drivers/bulkcamdrv/minidriver/CameraContext.h"

namespace bulkcam {

void BuildFormatList(CameraContext& camera);
void FreeFormatList(CameraContext& camera);
// The data range of a format, from the template of its kind; null when the pool is empty.
KS_DATARANGE_VIDEO* MakeDataRange(const CamFormat& format, bool madeByDriver, USHORT sensorWidth);
// The still stream's four fixed ranges.
PKSDATAFORMAT* StillFormats();
ULONG StillFormatCount();

bool MatchFormat(CameraContext& camera, PKSDATAFORMAT format, ULONG stream);
NTSTATUS DataIntersection(CameraContext& camera, PHW_STREAM_REQUEST_BLOCK srb);

} // namespace bulkcam
