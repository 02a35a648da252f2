#pragma once
// Picture encoders by MIME type, and the bound on pictures read from outside.
//
// GetImageEncoders lists, in this order: "image/bmp", "image/jpeg", "image/gif", "image/tiff",
// "image/png". A caller finds the encoder whose MIME type equals the one it wants and hands its
// id to Image::Save. JPEG takes a quality of 0 to 100 (75 when none is given).
//
// Decoding accepts PNG, JPEG, BMP, GIF and TIFF only (the first page of a TIFF), decided from the
// bytes, not the file name.
// A picture whose header states more than kMaxDecodedSide pixels on a side or more than
// kMaxDecodedPixels pixels in all is refused before any pixel is decoded (a GIF by its logical
// screen, which is what decodes), as is a truncated or damaged one: the result is an image in a
// failed state (Image::GetLastStatus).

#include "platform/paint/PaintEnums.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace paint {

inline constexpr int kMaxDecodedSide = 16384;
inline constexpr int64_t kMaxDecodedPixels = 100'000'000;

// The pixels the picture in the bytes decodes to, read from its header alone; 0 when the bytes
// are no picture that decoding accepts. A decoded picture never holds more.
int64_t StatedPixels(const uint8_t* data, size_t length);

// Names one encoder of the list; stable for the life of the process.
struct CLSID {
    uint32_t Value = 0;
    friend bool operator==(const CLSID&, const CLSID&) = default;
};

struct ImageCodecInfo {
    CLSID Clsid;
    std::u16string FormatDescription; // "PNG"
    std::u16string FilenameExtension; // "*.PNG"
    std::u16string MimeType; // "image/png"
};

struct EncoderParameters {
    int Quality = -1; // JPEG quality 0..100; -1 for the encoder's default
};

std::vector<ImageCodecInfo> GetImageEncoders();

// The index of the encoder with exactly that MIME type and its id; -1 when there is none.
int GetEncoderClsid(const std::u16string& mimeType, CLSID* clsid);

} // namespace paint
