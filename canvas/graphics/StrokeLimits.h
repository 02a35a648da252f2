#pragma once
// How long a free-hand stroke may be, wherever it comes from (a document file, a peer drawing
// on a shared page). A real stroke, even one drawn slowly across a whole board, stays below a
// few thousand points; one of millions only stalls every screen that draws it, so a stroke
// over the limit is refused as damaged input rather than shortened.

#include <cstddef>

inline constexpr std::size_t kMaxStrokePoints = 100000;
