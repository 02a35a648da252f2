#pragma once
// A lock that the suite's processes and threads take in turn over one file, for the whole of
// a read-modify-write. It is an advisory lock on a file beside the guarded one
// (".<name>.lock"): every save replaces the guarded file, and a lock on it would go with the
// copy it replaced. A link is followed to the file it names, so writers through the link and
// through the file take the same lock. Waits until the lock is free.

#include "platform/base/UniqueFd.h"

#include <filesystem>

class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file);
    // False when the lock file cannot be opened or created: nothing is guarded then.
    bool held() const { return fd_.valid(); }

private:
    UniqueFd fd_;
};
