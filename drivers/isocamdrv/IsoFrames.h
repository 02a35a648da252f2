#pragma once
// The isochronous camera's frame protocol and the sizes the driver makes of its picture.
//
// - The camera always sends 1024 x 768 YUY2 (0x180000 bytes). Each picture is announced by a
//   header packet of exactly 36 bytes: "Begi", 4 bytes not read, the payload size (u32, little
//   endian), a status block of 20 bytes, "nImg".
// - A raw frame buffer holds the picture in whole packets of the pipe's packet size.
// - The smaller formats take macropixels (two pixels, 4 bytes) and lines out of a window of the
//   picture, no arithmetic on the pixels: numbering the macropixels of a line from 512 at the
//   left to 1 at the right and the lines from 768 at the top to 1 at the bottom, the 480, 240
//   and 120 line formats keep the centred 640 x 480 window (macropixels 97..416, lines
//   145..624), the 288 and 144 line ones the centred 704 x 576 window (81..432, 97..672); a
//   macropixel is kept when its number and its line's are both multiples of the step (the
//   window's macropixels over the format's). 768 lines is the picture unchanged.

#include "platform/wdm/WdmTypes.h"

namespace isocam {

inline constexpr ULONG kCameraWidth = 1024, kCameraHeight = 768;
inline constexpr ULONG kCameraFrameBytes = kCameraWidth * kCameraHeight * 2;
inline constexpr ULONG kFrameHeaderSize = 36;
inline constexpr ULONG kStatusBlockAt = 12, kStatusBlockSize = 20;

struct CaptureSize {
    USHORT width, height;
};
// The capture formats in the order of their data ranges (the index matters).
inline constexpr CaptureSize kCaptureSizes[6]
    = {{640, 480}, {1024, 768}, {352, 288}, {176, 144}, {160, 120}, {320, 240}};
inline constexpr ULONG kUnchangedFormat = 1; // 1024 x 768, copied as it came

// A frame header packet: true and its payload size when the packet is one.
bool ParseFrameHeader(const UCHAR* packet, ULONG length, ULONG* payloadSize);

// The raw frame length for a pipe of that packet size: the picture in whole packets (0 for 0).
ULONG RawFrameLength(ULONG packetSize);

// The window and step a size is cut with; false for a size the driver does not make.
struct DecimationWindow {
    ULONG firstMacropixel, lastMacropixel; // numbers, as above
    ULONG firstLine, lastLine;
    ULONG step;
};
bool WindowFor(ULONG width, ULONG height, DecimationWindow* window);

// The camera's picture (kCameraFrameBytes at source) cut to width x height into destination;
// the bytes written, 0 when the size is not one the driver makes or destination is too short.
ULONG DecimateFrame(const UCHAR* source, ULONG width, ULONG height, UCHAR* destination, ULONG room);

} // namespace isocam
