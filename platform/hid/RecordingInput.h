#pragma once
// An input injector that keeps what it was given, for tests.

#include "platform/hid/InputInjector.h"

#include <mutex>
#include <vector>

namespace hid {

class RecordingInput : public InputInjector {
public:
    UINT SendInput(std::span<const INPUT> inputs) override;

    // Each SendInput call's records.
    std::vector<std::vector<INPUT>> Calls() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::vector<INPUT>> calls_;
};

} // namespace hid
