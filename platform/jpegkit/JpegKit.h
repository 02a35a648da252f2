#pragma once
// JPEG pictures straight into and out of bottom-up BGR pixels (a 24-bit DIB: row 0 in memory
// is the bottom row, rows padded to a stride), in place of the JPEG kit the camera code was
// written for. A Decoder or Encoder is one kit session (the kit's init and free); each call
// stands alone, and a failed call leaves the pixels or the output unspecified but in bounds.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace jpegkit {

struct DibPixels {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0; // rows, stored bottom-up
    int stride = 0; // bytes per row, at least 3 x width
};

class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // The picture's size from its headers, without decoding it.
    bool ReadParameters(const uint8_t* jpeg, size_t length, int& width, int& height);
    // The whole picture into pixels of exactly its size. A picture cut short or slightly
    // damaged still decodes (what is missing stays grey); one that cannot be read fails.
    bool ReadImage(const uint8_t* jpeg, size_t length, const DibPixels& into);
    // The same as top-down opaque 0xAARRGGBB pixels (blue, green, red, 0xFF in memory), the
    // width to a row: the live picture's own form.
    bool ReadImageArgb(const uint8_t* jpeg, size_t length, uint32_t* pixels, int width, int height);

private:
    void* handle_;
};

class Encoder {
public:
    Encoder();
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Baseline JPEG, YCbCr with chroma halved both ways, at quality 1 to 100, into out;
    // fails when it does not fit capacity. written is the JPEG's length.
    bool WriteImage(const DibPixels& from, int quality, uint8_t* out, size_t capacity, size_t& written);
    // The same into a file, replaced whole or not at all.
    bool WriteFile(const DibPixels& from, int quality, const std::filesystem::path& path, size_t& written);

private:
    // The JPEG in the kit's own buffer, which the caller frees with freeBuffer.
    bool compress(const DibPixels& from, int quality, unsigned char*& jpeg, unsigned long& size);

    void* handle_;
};

} // namespace jpegkit
