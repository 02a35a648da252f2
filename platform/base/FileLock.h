#pragma once
// A lock that the suite's processes and threads take in turn over one file, for the whole of
// a read-modify-write. It is an advisory lock on a file beside the guarded one
// (".<name>.lock"): every save replaces the guarded file, and a lock on it would go with the
// copy it replaced. A link is followed to the file it names, so writers through the link and
// through the file take the same lock. Waits until the lock is free, unless told not to.

#include "platform/base/UniqueFd.h"

#include <filesystem>

class FileLock {
public:
    enum class Wait {
        UntilFree,
        No, // held() is false at once when another holder has it
    };
    explicit FileLock(const std::filesystem::path& file, Wait wait = Wait::UntilFree);
    // False when the lock file cannot be opened or created, or is held elsewhere and waiting
    // was not asked for: nothing is guarded then.
    bool held() const { return fd_.valid(); }
    // With Wait::No: true when the lock was not taken because another holder has it.
    bool busy() const { return busy_; }

private:
    UniqueFd fd_;
    bool busy_ = false;
};
