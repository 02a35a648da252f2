#pragma once
// The kit is built twice from these sources: skinkit, and skinkitw (compiled with SKINKIT_W)
// with the differences of the second build. The second build's classes and functions live in
// an inline namespace of their own, so a process that loads both libraries keeps them apart.
// Declarations may differ by build; function bodies do not: the values that differ are in
// SkinKitConstants.h, and the code that differs is in each build's own file.

#ifdef SKINKIT_W
#define SKINKIT_BEGIN inline namespace skinkitw {
#define SKINKIT_END }
#else
#define SKINKIT_BEGIN
#define SKINKIT_END
#endif
