#pragma once
// While it lives, the code runs its plain paths instead of the vector ones the processor has.

#include "platform/base/CpuFeatures.h"

namespace suitetest {

class PlainPaths {
public:
    explicit PlainPaths(bool plain) { VectorPathsAllowed() = !plain; }
    ~PlainPaths() { VectorPathsAllowed() = true; }
    PlainPaths(const PlainPaths&) = delete;
    PlainPaths& operator=(const PlainPaths&) = delete;
};

} // namespace suitetest
