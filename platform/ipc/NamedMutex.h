#pragma once
// A named mutex across this user's processes, for the single-instance checks: the first
// process to create a name holds it until it closes it or ends; any later creation, in this
// process or another, learns that the name already exists. Backed by a locked file in the
// runtime folder, so a process that dies releases its names.

#include "platform/base/UniqueFd.h"

#include <memory>
#include <string_view>

class NamedMutex {
public:
    // Creates or opens the mutex (not owned, as the single-instance checks create it).
    explicit NamedMutex(std::u16string_view name);
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Another handle to the same name was open when this one was created (Win32's
    // ERROR_ALREADY_EXISTS).
    bool AlreadyExists() const { return alreadyExists_; }
    // The handle could be made at all; false when the runtime folder is unusable.
    bool IsValid() const { return fd_.valid(); }

private:
    UniqueFd fd_;
    bool alreadyExists_ = false;
};
