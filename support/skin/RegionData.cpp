#include "support/skin/RegionData.h"

#include <QRect>
#include <cstdint>
#include <vector>

SKINKIT_BEGIN

namespace {

constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kRectangles = 1;
constexpr int32_t kCoordinateLimit = 32767;

void put(std::string& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(char((value >> shift) & 0xFF));
}

uint32_t get(std::string_view bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[offset + i]);
    return value;
}

void putRect(std::string& bytes, const QRect& rect)
{
    put(bytes, uint32_t(rect.left()));
    put(bytes, uint32_t(rect.top()));
    put(bytes, uint32_t(rect.right() + 1));
    put(bytes, uint32_t(rect.bottom() + 1));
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
    put(bytes, kHeaderSize);
    put(bytes, kRectangles);
    put(bytes, count);
    put(bytes, count * 16);
    putRect(bytes, count ? region.boundingRect() : QRect());
    for (const QRect& rect : region)
        putRect(bytes, rect);
    return bytes;
}

std::optional<QRegion> RegionFromData(std::string_view bytes)
{
    if (bytes.size() < kHeaderSize || get(bytes, 0) != kHeaderSize || get(bytes, 4) != kRectangles)
        return std::nullopt;
    const uint32_t count = get(bytes, 8);
    if (count > kMaxRegionRects || bytes.size() != kHeaderSize + size_t(count) * 16)
        return std::nullopt;
    std::vector<QRect> rects;
    rects.reserve(count);
    for (size_t offset = kHeaderSize; offset < bytes.size(); offset += 16) {
        const auto left = int32_t(get(bytes, offset));
        const auto top = int32_t(get(bytes, offset + 4));
        const auto right = int32_t(get(bytes, offset + 8));
        const auto bottom = int32_t(get(bytes, offset + 12));
        if (!inRange(left) || !inRange(top) || !inRange(right) || !inRange(bottom) || left >= right
            || top >= bottom)
            return std::nullopt;
        rects.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
    return unite(rects, 0, rects.size());
}

SKINKIT_END
