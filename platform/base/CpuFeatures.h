#pragma once
// Vector paths that only some processors run; each keeps a plain path beside it, which tests
// reach on any processor by turning the vector paths off.

#include <atomic>

inline std::atomic<bool>& VectorPathsAllowed()
{
    static std::atomic<bool> allowed{true};
    return allowed;
}

inline bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has && VectorPathsAllowed().load(std::memory_order_relaxed);
}

// The byte permutes across two registers (and the byte masks they are used with).
inline bool HasByteVectorPermutes()
{
    static const bool has = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
    return has && VectorPathsAllowed().load(std::memory_order_relaxed);
}
