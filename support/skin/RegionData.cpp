/*
 * Converts a QRegion to little-endian bytes and back. The layout is a 32-byte header (four numbers
 * and the bounding rectangle) followed by 16 bytes per rectangle. Reading checks the header size,
 * kind, count and total length before it touches a rectangle, and one bad rectangle rejects the
 * whole input. The stored byte count and bounds are written but not compared when reading.
 */
#include "support/skin/RegionData.h"

#include "platform/base/ByteOrder.h"

#include <QRect>
#include <cstdint>
#include <vector>

SKINKIT_BEGIN

namespace {

constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kRectangles = 1;
constexpr int32_t kCoordinateLimit = 32767;

// QRect's right and bottom are inclusive, the stored ones exclusive: x 2 with width 10 has right()
// 11 and is stored as 12.
void putRect(std::string& bytes, const QRect& rect)
{
    appendLE32(bytes, uint32_t(rect.left()));
    appendLE32(bytes, uint32_t(rect.top()));
    appendLE32(bytes, uint32_t(rect.right() + 1));
    appendLE32(bytes, uint32_t(rect.bottom() + 1));
}

bool inRange(int32_t value)
{
    return value >= -kCoordinateLimit && value <= kCoordinateLimit;
}

// The rectangles of a file need not be banded, so they are united, pairwise to stay fast.
QRegion unite(const std::vector<QRect>& rects, size_t begin, size_t end)
{
    if (begin == end)
        return {};
    if (end - begin == 1)
        return QRegion(rects[begin]);
    const size_t middle = begin + (end - begin) / 2;
    return unite(rects, begin, middle).united(unite(rects, middle, end));
}

} // namespace

std::string RegionDataOf(const QRegion& region)
{
    std::string bytes;
    const auto count = uint32_t(region.rectCount());
    appendLE32(bytes, kHeaderSize);
    appendLE32(bytes, kRectangles);
    appendLE32(bytes, count);
    appendLE32(bytes, count * 16);
    // An empty region stores four zeros, since QRect() has right() and bottom() of -1.
    putRect(bytes, count ? region.boundingRect() : QRect());
    for (const QRect& rect : region)
        putRect(bytes, rect);
    return bytes;
}

std::optional<QRegion> RegionFromData(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // The length is tested first, so the reads after it stay inside the data.
    if (bytes.size() < kHeaderSize || readLE32(data) != kHeaderSize || readLE32(data + 4) != kRectangles)
        return std::nullopt;
    const uint32_t count = readLE32(data + 8);
    // The count is capped before it sizes the vector, and widened so the product cannot wrap at 32
    // bits. Two rectangles need exactly 64 bytes; extra bytes are refused.
    if (count > kMaxRegionRects || bytes.size() != kHeaderSize + size_t(count) * 16)
        return std::nullopt;
    std::vector<QRect> rects;
    rects.reserve(count);
    for (size_t offset = kHeaderSize; offset < bytes.size(); offset += 16) {
        const auto left = int32_t(readLE32(data + offset));
        const auto top = int32_t(readLE32(data + offset + 4));
        const auto right = int32_t(readLE32(data + offset + 8));
        const auto bottom = int32_t(readLE32(data + offset + 12));
        if (!inRange(left) || !inRange(top) || !inRange(right) || !inRange(bottom) || left >= right
            || top >= bottom)
            return std::nullopt;
        rects.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
    // A count of 0 gives an empty region, not nullopt.
    return unite(rects, 0, rects.size());
}

SKINKIT_END
