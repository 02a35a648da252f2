#pragma once
// A flag that is up for as long as a piece of work runs, on every way out of it.

#include <atomic>

template <typename T> class ScopedFlag {
public:
    explicit ScopedFlag(std::atomic<T>& flag)
        : flag_(flag)
    {
        flag_ = 1;
    }
    ~ScopedFlag() { flag_ = 0; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    std::atomic<T>& flag_;
};
