/*
 * Reads a whole file up to a size limit, and replaces a file in one step so that a reader finds
 * either the old content or the new. A write goes to a temporary file in the target's own folder,
 * which is given its mode, filled, synced and closed before it is renamed over the target. The
 * folder is synced last, because the rename is a change to the folder and not to the file.
 */
#include "platform/settings/AtomicFile.h"

#include "platform/base/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // write may take fewer bytes than it was offered, so the loop goes on with the rest.
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

// Follows one level of link, so the later rename replaces the file behind the link and the link
// stays. A relative target counts from the link's folder: /a/x pointing to b/y gives /a/b/y.
std::filesystem::path resolveLink(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error))
        return path;
    auto target = std::filesystem::read_symlink(path, error);
    if (error)
        return path;
    return target.is_absolute() ? target : path.parent_path() / target;
}

void syncFolder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

FileRead readWholeFile(const std::filesystem::path& path, std::string& bytes, size_t maxBytes)
{
    bytes.clear();
    // Non-blocking, so a FIFO in place of a settings file cannot hang the caller.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    struct stat info { };
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || size_t(info.st_size) > maxBytes)
        return FileRead::Unreadable;
    char chunk[8192];
    for (;;) {
        ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileRead::Unreadable;
        if (n == 0)
            return FileRead::Read;
        bytes.append(chunk, size_t(n));
        // The file can grow after fstat, so the limit is checked again on what was really read.
        if (bytes.size() > maxBytes)
            return FileRead::Unreadable;
    }
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    const auto target = resolveLink(path);
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
        return false;
    const auto folder = target.parent_path();
    std::string pattern = (folder.empty() ? std::filesystem::path(".") : folder)
        / ("." + target.filename().string() + ".XXXXXX");
    UniqueFd fd(::mkstemp(pattern.data()));
    if (fd.get() < 0)
        return false;
    struct stat info { };
    // mkstemp creates the file with mode 0600, so the old file's permission bits have to be
    // carried over.
    mode_t mode = ::stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
    bool written = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    // close stands first so that it runs after a failed write too.
    written = fd.close() && written;
    if (!written || ::rename(pattern.c_str(), target.c_str()) != 0) {
        ::unlink(pattern.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}
