/*
 * Recognises the camera's frame headers, sizes the raw buffer and cuts the full picture down to a
 * capture size. DecimateFrame gets its window and step from WindowFor and copies the macropixels
 * whose numbers fit, so the two must agree on the numbering, which runs down from the top left.
 * The functions keep no state.
 */
#include "drivers/isocamdrv/IsoFrames.h"

#include <cstring>

namespace isocam {

bool ParseFrameHeader(const UCHAR* packet, ULONG length, ULONG* payloadSize)
{
    if (!packet || length != kFrameHeaderSize || std::memcmp(packet, "Begi", 4) != 0
        || std::memcmp(packet + 32, "nImg", 4) != 0)
        return false;
    *payloadSize
        = ULONG(packet[8]) | ULONG(packet[9]) << 8 | ULONG(packet[10]) << 16 | ULONG(packet[11]) << 24;
    return true;
}

// Rounds up to whole packets: a packet size of 1000 needs 1573 packets, so 1573000 bytes for a
// picture of 1572864.
ULONG RawFrameLength(ULONG packetSize)
{
    return packetSize ? (kCameraFrameBytes + packetSize - 1) / packetSize * packetSize : 0;
}

bool WindowFor(ULONG width, ULONG height, DecimationWindow* window)
{
    if (width < 2 || height == 0)
        return false;
    if (height == kCameraHeight && width == kCameraWidth) {
        *window = {1, kCameraWidth / 2, 1, kCameraHeight, 1};
        return true;
    }
    const bool quarterVga = height % 120 == 0;
    const ULONG across = quarterVga ? 320 : 352; // the window's macropixels
    const ULONG lines = quarterVga ? 480 : 576;
    const ULONG macropixels = width / 2;
    // Width and height must shrink by the same whole step: 176 x 144 has 88 macropixels, 352 / 88
    // = 4, and 144 * 4 = 576 fits.
    if (across % macropixels != 0 || height * (across / macropixels) != lines)
        return false;
    const ULONG firstMacropixel = (kCameraWidth / 2 - across) / 2 + 1;
    const ULONG firstLine = (kCameraHeight - lines) / 2 + 1;
    *window = {firstMacropixel, firstMacropixel + across - 1, firstLine, firstLine + lines - 1,
        across / macropixels};
    return true;
}

ULONG DecimateFrame(const UCHAR* source, ULONG width, ULONG height, UCHAR* destination, ULONG room)
{
    DecimationWindow window;
    const ULONG bytes = width * height * 2;
    if (!WindowFor(width, height, &window) || room < bytes)
        return 0;
    // 640 x 480 has step 1 too, so the width must be checked before copying everything.
    if (window.step == 1 && width == kCameraWidth) {
        std::memcpy(destination, source, kCameraFrameBytes);
        return kCameraFrameBytes;
    }
    constexpr ULONG kLineBytes = kCameraWidth * 2;
    UCHAR* out = destination;
    for (ULONG row = 0; row < kCameraHeight; ++row) {
        const ULONG line = kCameraHeight - row;
        if (line < window.firstLine || line > window.lastLine || line % window.step != 0)
            continue;
        const UCHAR* in = source + row * kLineBytes;
        // Counting down walks the line from left to right. Window numbers start at 1 or higher, so
        // the unsigned counter cannot wrap below zero.
        for (ULONG number = window.lastMacropixel; number >= window.firstMacropixel; --number) {
            if (number % window.step != 0)
                continue;
            std::memcpy(out, in + (kCameraWidth / 2 - number) * 4, 4);
            out += 4;
        }
    }
    return ULONG(out - destination);
}

} // namespace isocam
