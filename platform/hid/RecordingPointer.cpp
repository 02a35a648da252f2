/*
 * Appends each mouse input to a mutex-guarded list and reports success; Inputs returns a copy that
 * later sends leave unchanged.
 */
#include "platform/hid/RecordingPointer.h"

namespace hid {

bool RecordingPointer::SendMouseInput(const MOUSEINPUT& input)
{
    std::lock_guard lock(mutex_);
    inputs_.push_back(input);
    return true;
}

std::vector<MOUSEINPUT> RecordingPointer::Inputs() const
{
    std::lock_guard lock(mutex_);
    return inputs_;
}

void RecordingPointer::Clear()
{
    std::lock_guard lock(mutex_);
    inputs_.clear();
}

} // namespace hid
