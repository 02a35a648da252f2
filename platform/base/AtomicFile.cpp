#include "platform/base/AtomicFile.h"

#include "platform/base/UniqueFd.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room for the marks around the target's name in a temporary's name, within NAME_MAX.
constexpr size_t kMaxNameInTemporary = 200;
constexpr size_t kRandomLength = 12;
constexpr std::string_view kRandomDigits = "0123456789abcdefghijklmnopqrstuv";

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

int64_t nanoseconds(const timespec& time)
{
    return int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileStamp stampOf(const struct stat& info)
{
    return {uint64_t(info.st_dev), uint64_t(info.st_ino), int64_t(info.st_size), nanoseconds(info.st_mtim),
        nanoseconds(info.st_ctim)};
}

// ".<target>.saving.<random>": a dot file, so folder views do not show a save under way.
std::string temporaryPrefix(const std::string& targetName)
{
    std::string prefix = ".";
    prefix.append(targetName, 0, kMaxNameInTemporary).append(".saving.");
    return prefix;
}

bool isTemporaryName(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + kRandomLength || name.substr(0, prefix.size()) != prefix)
        return false;
    name.remove_prefix(prefix.size());
    return name.find_first_not_of(kRandomDigits) == std::string_view::npos;
}

std::string randomName(const std::string& prefix)
{
    unsigned char noise[kRandomLength];
    size_t got = 0;
    while (got < sizeof noise) {
        ssize_t n = ::getrandom(noise + got, sizeof noise - got, 0);
        if (n < 0 && errno != EINTR)
            break;
        got += n > 0 ? size_t(n) : 0;
    }
    std::string name = prefix;
    for (unsigned char c : noise)
        name += kRandomDigits[c % kRandomDigits.size()];
    return name;
}

// A new file gets what open() would give it: 0666 less the process's umask, read from /proc
// because umask() can only be read by changing it, which races with other threads.
mode_t newFileMode()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return mode_t(0666) & ~mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 0644;
}

// A save holds the lock on its temporary until the rename, and the kernel drops the lock of
// a killed process, so an unlocked temporary is a leftover.
void removeLeftoverTemporaries(int folder, const std::string& prefix)
{
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0)), ::closedir);
    if (!listing)
        return;
    ::rewinddir(listing.get());
    while (const dirent* entry = ::readdir(listing.get())) {
        if (!isTemporaryName(entry->d_name, prefix))
            continue;
        UniqueFd fd(::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {
        }, named{};
        if (!fd || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)
            || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Still the file that was locked, not one a new save has just put under that name.
        if (::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            ::unlinkat(folder, entry->d_name, 0);
    }
}

// Created exclusively, so nothing planted under the name is followed or shared. A cleaner
// of another save may take the file in the moment before it is locked; it is then unlinked,
// and a new name is tried.
UniqueFd createTemporary(int folder, const std::string& prefix, std::string& name)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = randomName(prefix);
        UniqueFd fd(
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd && errno == EEXIST)
            continue;
        if (!fd)
            return {};
        struct stat info { };
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(fd.get(), &info) == 0 && info.st_nlink > 0)
            return fd;
    }
    return {};
}

} // namespace

FileRead readWholeFile(
    const std::filesystem::path& path, std::string& bytes, size_t maxBytes, FileStamp* stamp)
{
    bytes.clear();
    // Non-blocking, so a FIFO in place of a settings file cannot hang the caller.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd)
        return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    struct stat info { };
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || size_t(info.st_size) > maxBytes)
        return FileRead::Unreadable;
    if (stamp)
        *stamp = stampOf(info);
    // What is appended while we read belongs to the next version.
    bytes.resize(size_t(info.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileRead::Unreadable;
        if (n == 0)
            break;
        got += size_t(n);
    }
    bytes.resize(got);
    return FileRead::Read;
}

std::optional<FileStamp> fileStampOf(const std::filesystem::path& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

std::filesystem::path fileBehindLink(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error))
        return path;
    auto target = std::filesystem::read_symlink(path, error);
    if (error)
        return path;
    return target.is_absolute() ? target : path.parent_path() / target;
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    const auto target = fileBehindLink(path);
    const std::string name = target.filename().string();
    const auto folderPath = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    UniqueFd folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder || name.empty())
        return false;
    struct stat old { };
    const bool replacing = ::fstatat(folder.get(), name.c_str(), &old, 0) == 0;
    if (replacing && ::faccessat(folder.get(), name.c_str(), W_OK, 0) != 0)
        return false;
    const mode_t mode = replacing ? (old.st_mode & 07777) : newFileMode();

    const std::string prefix = temporaryPrefix(name);
    removeLeftoverTemporaries(folder.get(), prefix);
    std::string temporary;
    UniqueFd fd = createTemporary(folder.get(), prefix, temporary);
    if (!fd)
        return false;
    const bool written = writeAll(fd.get(), bytes) && ::fchmod(fd.get(), mode) == 0 && ::fsync(fd.get()) == 0;
    // Renamed while still locked, so no cleaner takes it for a leftover on the way.
    if (!written || ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return false;
    }
    ::fsync(folder.get());
    return true;
}
