/*
 * Wraps libjpeg-turbo's TurboJPEG calls for decoding and encoding BGR pictures. Decoding reads the
 * header first and goes on only when the caller's picture has exactly that size, so the buffer's
 * dimensions are settled before a pixel is written. Encoding goes through compress, which leaves
 * the JPEG in a buffer the library allocates; the two writers copy or save it and then free it.
 * Each object keeps one library handle for its lifetime, and a handle that could not be created
 * makes the calls return false.
 */
#include "platform/jpegkit/JpegKit.h"

#include "platform/base/AtomicFile.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string_view>
#include <turbojpeg.h>

namespace jpegkit {

static bool validPixels(const DibPixels& p)
{
    return p.bits && p.width > 0 && p.height > 0 && p.stride >= p.width * 3;
}

// Warnings (a picture cut short, stray bytes) still leave a whole picture.
static bool succeeded(int result, tjhandle handle)
{
    return result == 0 || tjGetErrorCode(handle) == TJERR_WARNING;
}

Decoder::Decoder()
    : handle_(tjInitDecompress())
{
}

Decoder::~Decoder()
{
    if (handle_)
        tjDestroy(handle_);
}

bool Decoder::ReadParameters(const uint8_t* jpeg, size_t length, int& width, int& height)
{
    // The last test matters where unsigned long is narrower than size_t: the casts to it would
    // otherwise cut the length short.
    if (!handle_ || !jpeg || length == 0 || length > ULONG_MAX)
        return false;
    int w = 0, h = 0, subsampling, colorspace;
    int result = tjDecompressHeader3(
        handle_, jpeg, static_cast<unsigned long>(length), &w, &h, &subsampling, &colorspace);
    // A header cut short can end in a mere warning, without a size.
    if (result != 0 || w <= 0 || h <= 0)
        return false;
    // The caller's variables change only on success.
    width = w;
    height = h;
    return true;
}

bool Decoder::ReadImage(const uint8_t* jpeg, size_t length, const DibPixels& into)
{
    int width, height;
    if (!validPixels(into) || !ReadParameters(jpeg, length, width, height) || width != into.width
        || height != into.height)
        return false;
    int result = tjDecompress2(handle_, jpeg, static_cast<unsigned long>(length), into.bits, into.width,
        into.stride, into.height, TJPF_BGR, TJFLAG_BOTTOMUP);
    return succeeded(result, handle_);
}

bool Decoder::ReadImageArgb(const uint8_t* jpeg, size_t length, uint32_t* pixels, int width, int height)
{
    int w, h;
    // The limit on width keeps the row size, width * 4, within an int.
    if (!pixels || width <= 0 || height <= 0 || width > INT_MAX / 4 || !ReadParameters(jpeg, length, w, h)
        || w != width || h != height)
        return false;
    // The kit sets the fourth byte of each pixel to 0xFF when it decodes.
    int result = tjDecompress2(handle_, jpeg, static_cast<unsigned long>(length),
        reinterpret_cast<uint8_t*>(pixels), width, width * 4, height, TJPF_BGRX, 0);
    return succeeded(result, handle_);
}

Encoder::Encoder()
    : handle_(tjInitCompress())
{
}

Encoder::~Encoder()
{
    if (handle_)
        tjDestroy(handle_);
}

bool Encoder::compress(const DibPixels& from, int quality, unsigned char*& jpeg, unsigned long& size)
{
    // Cleared before any check, because the callers pass jpeg to tjFree even after a refusal, and
    // a null buffer tells tjCompress2 to allocate one itself.
    jpeg = nullptr;
    size = 0;
    if (!handle_ || !validPixels(from) || quality < 1 || quality > 100)
        return false;
    int result = tjCompress2(handle_, from.bits, from.width, from.stride, from.height, TJPF_BGR, &jpeg, &size,
        TJSAMP_420, quality, TJFLAG_BOTTOMUP);
    // Unlike decoding, a warning counts as failure here.
    return result == 0 && size > 0;
}

bool Encoder::WriteImage(const DibPixels& from, int quality, uint8_t* out, size_t capacity, size_t& written)
{
    unsigned char* jpeg;
    unsigned long size;
    // compress must come first, since it gives jpeg and size their values; written stays untouched
    // on failure.
    bool ok = compress(from, quality, jpeg, size) && out && size <= capacity;
    if (ok) {
        std::memcpy(out, jpeg, size);
        written = size;
    }
    tjFree(jpeg);
    return ok;
}

bool Encoder::WriteFile(
    const DibPixels& from, int quality, const std::filesystem::path& path, size_t& written)
{
    unsigned char* jpeg;
    unsigned long size;
    bool ok = compress(from, quality, jpeg, size)
        && writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(jpeg), size));
    if (ok)
        written = size;
    // Reached on success and failure alike, after the file has been written from this buffer.
    tjFree(jpeg);
    return ok;
}

} // namespace jpegkit
