#include "framebuffer/ZynFrameBuffer.h"

#include "framebuffer/BmpFile.h"
#include "platform/base/TextCodec.h"
#include "platform/paint/Bitmap.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

namespace {

// Larger pictures than this are refused like a DIB section the system cannot create.
constexpr int64_t kMaxPictureBytes = int64_t(1) << 30;

BYTE clampByte(int v)
{
    return BYTE(std::clamp(v, 0, 255));
}

} // namespace

ZynFrameBuffer::ZynFrameBuffer()
{
    header.biSize = 40;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biXPelsPerMeter = 120;
    header.biYPelsPerMeter = 120;
}

ZynFrameBuffer::~ZynFrameBuffer() = default;

int ZynFrameBuffer::Alloc(int width, int height)
{
    if (width == Width() && height == Height())
        return 1;
    if (width <= 0 || height <= 0)
        return 0;
    const int newStride = dibStride(width, 24);
    if (int64_t(newStride) * height > kMaxPictureBytes)
        return 0;
    std::unique_ptr<BYTE[]> pixels(new (std::nothrow) BYTE[size_t(newStride) * height]);
    if (!pixels)
        return 0;
    // The old picture goes only once the new one exists.
    bitmap.reset();
    pixels_ = std::move(pixels);
    bits = pixels_.get();
    header.biWidth = width;
    header.biHeight = height;
    stride = newStride;
    header.biSizeImage = DWORD(stride) * height;
    aspect = float(width) / float(height);
    bitmap = makeBitmapView();
    return 1;
}

void ZynFrameBuffer::Release()
{
    bitmap.reset();
    pixels_.reset();
    bits = nullptr;
    header.biWidth = 0;
    header.biHeight = 0;
    header.biSizeImage = 0;
    stride = 0;
}

int ZynFrameBuffer::Copy(ZynFrameBuffer& source)
{
    if (!Alloc(source.Width(), source.Height()))
        return 0;
    if (bits && source.GetBits())
        std::memcpy(bits, source.GetBits(), header.biSizeImage);
    return 1;
}

void ZynFrameBuffer::InvertColor()
{
    if (!bits)
        return;
    for (int row = 0; row < Height(); ++row) {
        BYTE* p = bits + size_t(row) * stride;
        for (int i = 0; i < Width() * 3; ++i)
            p[i] = BYTE(255 - p[i]);
    }
}

void ZynFrameBuffer::Gray()
{
    if (!bits)
        return;
    for (int row = 0; row < Height(); ++row) {
        BYTE* p = bits + size_t(row) * stride;
        for (int x = 0; x < Width(); ++x, p += 3) {
            BYTE g = BYTE((p[0] * 7471 + p[1] * 38469 + p[2] * 19595) >> 16);
            p[0] = p[1] = p[2] = g;
        }
    }
}

void ZynFrameBuffer::AdjustBrightness(int level)
{
    if (!bits)
        return;
    for (int row = 0; row < Height(); ++row) {
        BYTE* p = bits + size_t(row) * stride;
        for (int i = 0; i < Width() * 3; ++i)
            p[i] = clampByte(p[i] + level);
    }
}

void ZynFrameBuffer::AdjustContrast(int level)
{
    if (!bits)
        return;
    BYTE table[256];
    if (level <= 0) {
        level = std::max(level, -127);
        for (int v = 0; v < 256; ++v)
            table[v] = clampByte((2 * level + 255) * v / 255 - level);
    } else {
        level = std::min(level, 127);
        for (int v = 0; v < 256; ++v)
            table[v] = clampByte((v - level) * 255 / (255 - 2 * level));
    }
    for (int row = 0; row < Height(); ++row) {
        BYTE* p = bits + size_t(row) * stride;
        for (int i = 0; i < Width() * 3; ++i)
            p[i] = table[p[i]];
    }
}

void ZynFrameBuffer::Mirror(BOOL vertical)
{
    if (!bits)
        return;
    const int height = Height(), width = Width();
    if (vertical) {
        for (int i = 0; i < height / 2; ++i)
            std::swap_ranges(bits + size_t(i) * stride, bits + size_t(i + 1) * stride,
                bits + size_t(height - 1 - i) * stride);
        return;
    }
    for (int row = 0; row < height; ++row) {
        BYTE* p = bits + size_t(row) * stride;
        for (int j = 0; j < width / 2; ++j)
            std::swap_ranges(p + j * 3, p + j * 3 + 3, p + (width - 1 - j) * 3);
    }
}

void ZynFrameBuffer::Rotate180()
{
    if (!bits)
        return;
    const int height = Height(), width = Width();
    for (int i = 0; i < height / 2; ++i) {
        BYTE* a = bits + size_t(i) * stride;
        BYTE* b = bits + size_t(height - 1 - i) * stride;
        for (int j = 0; j < width; ++j)
            std::swap_ranges(a + j * 3, a + j * 3 + 3, b + (width - 1 - j) * 3);
    }
    // The middle row of an odd height is turned too, so the whole picture is upside down.
    if (height % 2 == 1) {
        BYTE* middle = bits + size_t(height / 2) * stride;
        for (int j = 0; j < width / 2; ++j)
            std::swap_ranges(middle + j * 3, middle + j * 3 + 3, middle + (width - 1 - j) * 3);
    }
}

int ZynFrameBuffer::SaveBitmap(const char* path)
{
    return writeFileAt(path, [this](int fd) { return SaveBitmapToFileHandle(fd); });
}

int ZynFrameBuffer::SaveBitmap(const char16_t* path)
{
    return SaveBitmap(utf16ToUtf8(path).c_str());
}

int ZynFrameBuffer::SaveBitmapToFileHandle(int fd)
{
    if (!bits)
        return 0;
    return writeBmp(fd, header, bits) ? 1 : 0;
}

void zynDebugPrintW(const wchar_t* format, ...)
{
    wchar_t buffer[1024];
    va_list args;
    va_start(args, format);
    int n = std::vswprintf(buffer, 1024, format, args);
    va_end(args);
    if (n < 0)
        buffer[1023] = L'\0'; // vswprintf fails on overflow; keep what fits
    std::fprintf(stderr, "%ls", buffer);
}

void zynDebugPrintA(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::fputs(buffer, stderr);
}
