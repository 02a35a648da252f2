/*
 * Appends each batch of inputs to a mutex-guarded list and reports the whole batch as sent; Calls
 * returns a copy.
 */
#include "platform/hid/RecordingInput.h"

namespace hid {

UINT RecordingInput::SendInput(std::span<const INPUT> inputs)
{
    std::lock_guard lock(mutex_);
    calls_.emplace_back(inputs.begin(), inputs.end());
    return UINT(inputs.size());
}

std::vector<std::vector<INPUT>> RecordingInput::Calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

void RecordingInput::Clear()
{
    std::lock_guard lock(mutex_);
    calls_.clear();
}

} // namespace hid
