#pragma once
// A window region as the system's region data export gives it: a 32-byte header (its own size,
// the rectangle type 1, the rectangle count, the rectangles' byte size and the bounds),
// followed by the rectangles, each left, top, right and bottom as 32-bit little-endian values.
// This is the whole content of a region file.

#include "support/skin/SkinKitBuild.h"

#include <QRegion>
#include <optional>
#include <string>
#include <string_view>

SKINKIT_BEGIN

std::string RegionDataOf(const QRegion& region);

// Null when the bytes are not one well-formed block: a wrong header, a count that does not
// match the length, an empty or reversed rectangle, coordinates beyond 16 bits, or more
// rectangles than kMaxRegionRects.
std::optional<QRegion> RegionFromData(std::string_view bytes);

inline constexpr size_t kMaxRegionRects = 1u << 20;

SKINKIT_END
