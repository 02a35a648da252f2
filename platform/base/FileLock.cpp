#include "platform/base/FileLock.h"

#include "platform/base/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

FileLock::FileLock(const std::filesystem::path& file, Wait wait)
{
    const auto guarded = fileBehindLink(file);
    auto lockFile = guarded;
    lockFile.replace_filename(".").concat(guarded.filename().string()).concat(".lock");
    fd_.reset(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    // A lock file another user made may only be readable to us, which is enough to lock it.
    if (!fd_ && errno == EACCES)
        fd_.reset(::open(lockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    const int operation = wait == Wait::No ? LOCK_EX | LOCK_NB : LOCK_EX;
    while (fd_ && ::flock(fd_.get(), operation) != 0) {
        if (errno == EINTR)
            continue;
        busy_ = errno == EWOULDBLOCK;
        fd_.reset();
    }
}
