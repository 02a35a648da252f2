#include "framebuffer/ZynFrameBuffer.h"

#include "framebuffer/BmpFile.h"
#include "platform/base/CpuFeatures.h"
#include "platform/base/TextCodec.h"
#include "platform/paint/Bitmap.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <immintrin.h>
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

void ZynFrameBuffer::IdentityTable(ByteTable& table)
{
    for (int v = 0; v < 256; ++v)
        table[v] = BYTE(v);
}

void ZynFrameBuffer::ComposeInvert(ByteTable& table)
{
    for (BYTE& v : table)
        v = BYTE(255 - v);
}

void ZynFrameBuffer::ComposeBrightness(ByteTable& table, int level)
{
    for (BYTE& v : table)
        v = clampByte(v + level);
}

void ZynFrameBuffer::ComposeContrast(ByteTable& table, int level)
{
    if (level <= 0) {
        level = std::max(level, -127);
        for (BYTE& v : table)
            v = clampByte((2 * level + 255) * v / 255 - level);
    } else {
        level = std::min(level, 127);
        for (BYTE& v : table)
            v = clampByte((v - level) * 255 / (255 - 2 * level));
    }
}

namespace {

// The table as a map of byte pairs, so eight bytes take four look-ups and one store. Built
// again only when the table changes; each thread that maps keeps its own.
class PairTable {
public:
    const uint16_t* For(const ZynFrameBuffer::ByteTable& table)
    {
        if (!pairs_ || table != table_) {
            if (!pairs_)
                pairs_ = std::make_unique<uint16_t[]>(65536);
            table_ = table;
            // The pair as it lies in memory, read and written the same way, whatever the byte order.
            for (unsigned p = 0; p < 65536; ++p) {
                BYTE in[2], out[2];
                const uint16_t pair = uint16_t(p);
                std::memcpy(in, &pair, 2);
                out[0] = table[in[0]];
                out[1] = table[in[1]];
                std::memcpy(&pairs_[p], out, 2);
            }
        }
        return pairs_.get();
    }

private:
    ZynFrameBuffer::ByteTable table_{};
    std::unique_ptr<uint16_t[]> pairs_;
};

// Sixty-four bytes a step: two two-register byte permutes cover the table's halves, and each
// byte's top bit picks between them.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) size_t mapBytesVbmi(
    BYTE* out, const BYTE* in, size_t n, const BYTE* map)
{
    const __m512i t0 = _mm512_loadu_si512(map), t1 = _mm512_loadu_si512(map + 64);
    const __m512i t2 = _mm512_loadu_si512(map + 128), t3 = _mm512_loadu_si512(map + 192);
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m512i v = _mm512_loadu_si512(in + i);
        const __m512i low = _mm512_permutex2var_epi8(t0, v, t1);
        const __m512i high = _mm512_permutex2var_epi8(t2, v, t3);
        _mm512_storeu_si512(out + i, _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high));
    }
    return i;
}

// Bounds live in locals: a store through BYTE* may alias the header. out may be in. Without
// pairs the vector permutes map the row.
void mapRow(BYTE* out, const BYTE* in, size_t n, const uint16_t* pairs, const BYTE* map)
{
    size_t i = pairs ? 0 : mapBytesVbmi(out, in, n, map);
    for (; pairs && i + 16 <= n; i += 16) {
        uint16_t v[8];
        std::memcpy(v, in + i, 16);
        const uint16_t r[8] = {pairs[v[0]], pairs[v[1]], pairs[v[2]], pairs[v[3]], pairs[v[4]], pairs[v[5]],
            pairs[v[6]], pairs[v[7]]};
        std::memcpy(out + i, r, 16);
    }
    for (; pairs && i + 2 <= n; i += 2) {
        uint16_t v;
        std::memcpy(&v, in + i, 2);
        const uint16_t r = pairs[v];
        std::memcpy(out + i, &r, 2);
    }
    for (; i < n; ++i)
        out[i] = map[in[i]];
}

thread_local PairTable pairTable;

// The pair table is built only where the vector permutes are missing.
const uint16_t* pairsWithoutVectorPermutes(const ZynFrameBuffer::ByteTable& table)
{
    return HasByteVectorPermutes() ? nullptr : pairTable.For(table);
}

} // namespace

void ZynFrameBuffer::MapBytes(const ByteTable& table)
{
    if (!bits)
        return;
    BYTE* const base = bits;
    const size_t rowBytes = size_t(Width()) * 3, rowStride = size_t(stride);
    const int height = Height();
    const uint16_t* pairs = pairsWithoutVectorPermutes(table);
    for (int row = 0; row < height; ++row) {
        BYTE* p = base + row * rowStride;
        mapRow(p, p, rowBytes, pairs, table.data());
    }
}

// One pass: each pair of rows is mapped into the other's place through a spare row; the
// padding moves with its row, as Mirror moves it.
void ZynFrameBuffer::MapBytesAndFlipRows(const ByteTable& table)
{
    if (!bits)
        return;
    BYTE* const base = bits;
    const size_t rowBytes = size_t(Width()) * 3, rowStride = size_t(stride), padding = rowStride - rowBytes;
    const int height = Height();
    const uint16_t* pairs = pairsWithoutVectorPermutes(table);
    std::unique_ptr<BYTE[]> spare(new BYTE[rowStride]);
    for (int i = 0; i < height / 2; ++i) {
        BYTE* a = base + i * rowStride;
        BYTE* b = base + (height - 1 - i) * rowStride;
        mapRow(spare.get(), a, rowBytes, pairs, table.data());
        std::memcpy(spare.get() + rowBytes, a + rowBytes, padding);
        mapRow(a, b, rowBytes, pairs, table.data());
        std::memcpy(a + rowBytes, b + rowBytes, padding);
        std::memcpy(b, spare.get(), rowStride);
    }
    if (height % 2 == 1) {
        BYTE* middle = base + (height / 2) * rowStride;
        mapRow(middle, middle, rowBytes, pairs, table.data());
    }
}

void ZynFrameBuffer::InvertColor()
{
    ByteTable table;
    IdentityTable(table);
    ComposeInvert(table);
    MapBytes(table);
}

void ZynFrameBuffer::Gray()
{
    if (!bits)
        return;
    BYTE* const base = bits;
    const int width = Width(), height = Height();
    const size_t rowStride = size_t(stride);
    for (int row = 0; row < height; ++row) {
        BYTE* p = base + row * rowStride;
        for (int x = 0; x < width; ++x, p += 3) {
            BYTE g = BYTE((p[0] * 7471 + p[1] * 38469 + p[2] * 19595) >> 16);
            p[0] = p[1] = p[2] = g;
        }
    }
}

void ZynFrameBuffer::AdjustBrightness(int level)
{
    ByteTable table;
    IdentityTable(table);
    ComposeBrightness(table, level);
    MapBytes(table);
}

void ZynFrameBuffer::AdjustContrast(int level)
{
    ByteTable table;
    IdentityTable(table);
    ComposeContrast(table, level);
    MapBytes(table);
}

namespace {

// Row `to` becomes row `from` with its pixels in reverse order; the two do not overlap.
void reversePixels(BYTE* to, const BYTE* from, int width)
{
    const BYTE* in = from + size_t(width - 1) * 3;
    for (int j = 0; j < width; ++j, to += 3, in -= 3) {
        to[0] = in[0];
        to[1] = in[1];
        to[2] = in[2];
    }
}

void reverseInPlace(BYTE* row, int width)
{
    BYTE* a = row;
    BYTE* b = row + size_t(width - 1) * 3;
    for (int j = 0; j < width / 2; ++j, a += 3, b -= 3) {
        BYTE t0 = a[0], t1 = a[1], t2 = a[2];
        a[0] = b[0], a[1] = b[1], a[2] = b[2];
        b[0] = t0, b[1] = t1, b[2] = t2;
    }
}

} // namespace

void ZynFrameBuffer::Mirror(BOOL vertical)
{
    if (!bits)
        return;
    BYTE* const base = bits;
    const int height = Height(), width = Width();
    const size_t rowStride = size_t(stride);
    if (vertical) {
        std::unique_ptr<BYTE[]> spare(new BYTE[rowStride]);
        for (int i = 0; i < height / 2; ++i) {
            BYTE* a = base + i * rowStride;
            BYTE* b = base + (height - 1 - i) * rowStride;
            std::memcpy(spare.get(), a, rowStride);
            std::memcpy(a, b, rowStride);
            std::memcpy(b, spare.get(), rowStride);
        }
        return;
    }
    for (int row = 0; row < height; ++row)
        reverseInPlace(base + row * rowStride, width);
}

// Whole rows swap ends through a spare row, each reversed on the way.
void ZynFrameBuffer::Rotate180()
{
    if (!bits)
        return;
    BYTE* const base = bits;
    const int height = Height(), width = Width();
    const size_t rowStride = size_t(stride), rowBytes = size_t(width) * 3;
    std::unique_ptr<BYTE[]> spare(new BYTE[rowBytes]);
    for (int i = 0; i < height / 2; ++i) {
        BYTE* a = base + i * rowStride;
        BYTE* b = base + (height - 1 - i) * rowStride;
        reversePixels(spare.get(), a, width);
        reversePixels(a, b, width);
        std::memcpy(b, spare.get(), rowBytes);
    }
    // The middle row of an odd height is turned too, so the whole picture is upside down.
    if (height % 2 == 1)
        reverseInPlace(base + (height / 2) * rowStride, width);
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
