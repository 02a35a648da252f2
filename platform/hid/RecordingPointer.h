#pragma once
// A pointer injector that keeps what it was given, for tests.

#include "platform/hid/PointerInjector.h"

#include <mutex>
#include <vector>

namespace hid {

class RecordingPointer : public PointerInjector {
public:
    bool SendMouseInput(const MOUSEINPUT& input) override;

    std::vector<MOUSEINPUT> Inputs() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<MOUSEINPUT> inputs_;
};

} // namespace hid
