#pragma once
// The picture work of the bulk camera driver's frame processing, apart from the camera
// context: the JPEG frame's size, centring and cutting, and the YUY2 interleave.
//
// - JpegFrameGeometry: the first baseline start-of-frame segment (FF C0) before the end of
//   image gives the frame's size and its first component's sampling byte (0x21 for 4:2:2,
//   0x22 for 4:2:0, 0x22 when there is none). A frame whose later SOF0 or DNL segments name a
//   larger picture is as large as the largest (`largest*`), so that a check of the frame's
//   size bounds whatever the decoder may write.
// - CentreYuy2: an uncompressed YUY2 picture of w x h put in the middle of a W x H picture of
//   black (00 80 pairs), the left margin an even number of pixels.
// - CentrePlanar: a planar picture cut to its middle or put in the middle of a W x H picture
//   (Y 0, chroma 128); the chroma planes are half as wide, and half as high for 0x22.
// - InterleaveYuy2: planes into Y0 Cb Y1 Cr pairs; a scaled format keeps only the pairs and
//   rows of its window of the 1024 x 768 source (ScaledWindow).

#include "platform/wdm/NtStatus.h"

#include <cstddef>
#include <cstdint>

namespace bulkcam {

inline constexpr uint8_t kSampling422 = 0x21;
inline constexpr uint8_t kSampling420 = 0x22;

struct JpegGeometry {
    bool startsWithSoi = false;
    bool found = false; // a usable SOF0 before the end of image
    uint32_t width = 0, height = 0; // of the first SOF0
    uint8_t sampling = kSampling420;
    uint32_t largestWidth = 0, largestHeight = 0; // over every SOF0 and DNL
};

JpegGeometry JpegFrameGeometry(const uint8_t* frame, size_t count);

// Where the Y, Cb and Cr planes of a planar picture start, and their line lengths.
struct PlaneOffsets {
    size_t y, cb, cr;
    uint32_t yStride, cStride;
};
// The driver's own layout of a W x H picture: Y, then Cb, then Cr W x H / 4 (0x22) or
// W x H / 2 (0x21) bytes after Cb.
PlaneOffsets PlanarOffsets(uint32_t width, uint32_t height, uint8_t sampling);

// False when the picture is larger than the stream or the buffer is too small (the frame is
// dropped); *bytes becomes 2 x W x H when it was centred.
bool CentreYuy2(uint8_t* frame, size_t room, uint32_t w, uint32_t h, uint32_t W, uint32_t H, uint8_t* scratch,
    size_t scratchSize, uint32_t* bytes);

// source: planes of w x h at `from`; destination: planes of W x H at PlanarOffsets(W, H).
void CentrePlanar(const uint8_t* source, const PlaneOffsets& from, uint32_t w, uint32_t h,
    uint8_t* destination, uint32_t W, uint32_t H, uint8_t sampling);

// The kept region of a scaled format: pairs x (512 down to 1) and rows y (768 down to 1) with
// left < x <= 512 - left, top < y <= 768 - top, both multiples of step.
struct Window {
    uint32_t left, top, step;
};
Window ScaledWindow(uint32_t outputWidth, uint32_t outputHeight);

// Interleaves a W x H planar picture into out (2 x outputWidth x outputHeight bytes). Not
// scaled: the output is the picture itself. Scaled: the source is 1024 x 768.
void InterleaveYuy2(const uint8_t* planar, const PlaneOffsets& planes, uint32_t W, uint32_t H,
    uint8_t sampling, bool scaled, uint32_t outputWidth, uint32_t outputHeight, uint8_t* out);

} // namespace bulkcam
