#pragma once
// Test helper: makes a folder unwritable while it lives. Root writes through permissions, so
// for root the folder is also marked immutable where the file system allows it; active()
// tells whether the folder really is unwritable.

#include "platform/base/UniqueFd.h"

#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder)
        : folder_(std::move(folder))
    {
        std::filesystem::permissions(
            folder_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        active_ = ::geteuid() != 0 || setImmutable(true);
    }
    ~ReadOnlyFolder()
    {
        setImmutable(false);
        std::error_code error;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, error);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool active() const { return active_; }

private:
    bool setImmutable(bool on) const
    {
        const UniqueFd fd(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fd)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        return done && ::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) == 0;
    }

    std::filesystem::path folder_;
    bool active_ = false;
};
