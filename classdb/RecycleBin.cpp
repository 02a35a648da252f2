/*
 * Moves an item into a trash folder by a rename, which works only within one file system, so the
 * choice of trash depends on the item's device. The path is made absolute, a trash on the same
 * device is found or created, and a name is reserved there by writing its info file. Only then is
 * the item renamed into files/. A failure at any step returns false, and a reserved info file is
 * removed again if the rename fails.
 */
#include "classdb/RecycleBin.h"

#include "platform/base/UniqueFd.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace DataAccess {

namespace {
// Bounds the search for an unused name; after the last try reserveName gives up and the item stays
// in place.
constexpr int kMaxNameTries = 10000;

std::optional<fs::path> homeTrash()
{
    // A relative or empty XDG_DATA_HOME is ignored and HOME is tried instead.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return fs::path(dataHome) / "Trash";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return fs::path(home) / ".local" / "share" / "Trash";
    return std::nullopt;
}

// An existing folder is no error for create_directories, and its mode is then set to 0700 as well.
bool makePrivateFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    return !error && ::chmod(folder.c_str(), 0700) == 0;
}

bool prepareTrash(const fs::path& trash)
{
    return makePrivateFolder(trash) && makePrivateFolder(trash / "files")
        && makePrivateFolder(trash / "info");
}

// Uses lstat, so a symbolic link is judged by where the link itself lives, which is also what the
// rename moves.
std::optional<dev_t> deviceOf(const fs::path& path)
{
    struct stat status { };
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status.st_dev;
}

// The top folder of the file system the item lives on.
fs::path mountTop(const fs::path& item, dev_t device)
{
    // Climbs while the parent is on the same device: for /media/usb/a/b.txt with a volume mounted
    // at /media/usb, it goes from /media/usb/a to /media/usb and stops, because /media is on
    // another device.
    fs::path top = item.parent_path();
    while (top.has_relative_path()) {
        const fs::path parent = top.parent_path();
        if (deviceOf(parent) != device)
            break;
        top = parent;
    }
    return top;
}

std::optional<fs::path> trashFor(const fs::path& item, dev_t device)
{
    const std::optional<fs::path> home = homeTrash();
    // The folder is prepared before its device is asked for, since lstat fails on a folder that
    // does not exist yet.
    if (home && prepareTrash(*home) && deviceOf(*home) == device)
        return home;
    const fs::path volumeTrash = mountTop(item, device) / (".Trash-" + std::to_string(::getuid()));
    if (prepareTrash(volumeTrash) && deviceOf(volumeTrash) == device)
        return volumeTrash;
    return std::nullopt;
}

// Works on bytes, so a space becomes %20 and a two-byte UTF-8 letter becomes two escapes. The
// slash stays plain to keep the path readable as a path.
std::string percentEncoded(const std::string& path)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string encoded;
    // Unsigned matters: a negative char would give a negative index into hex.
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            encoded += char(c);
            continue;
        }
        encoded += '%';
        encoded += hex[c >> 4];
        encoded += hex[c & 15];
    }
    return encoded;
}

std::string trashInfo(const fs::path& original)
{
    char date[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + percentEncoded(original.string()) + "\nDeletionDate=" + date + "\n";
}

// The number goes before the extension: report.pdf is tried first, then report.2.pdf, then
// report.3.pdf.
std::string candidateName(const fs::path& item, int attempt)
{
    if (attempt == 1)
        return item.filename().string();
    return item.stem().string() + "." + std::to_string(attempt) + item.extension().string();
}

bool writeAll(int fd, const std::string& text)
{
    // A short write counts as failure, and the caller then removes the incomplete info file.
    return ::write(fd, text.data(), text.size()) == ssize_t(text.size());
}

// Creates the info file first: its exclusive creation is what reserves the name.
std::optional<std::string> reserveName(const fs::path& trash, const fs::path& item)
{
    const std::string info = trashInfo(item);
    for (int attempt = 1; attempt <= kMaxNameTries; ++attempt) {
        const std::string name = candidateName(item, attempt);
        const fs::path infoFile = trash / "info" / (name + ".trashinfo");
        // O_EXCL makes creation fail with EEXIST when the name is taken, even by another process
        // at the same moment; only that error leads to the next name.
        UniqueFd fd(::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd && errno == EEXIST)
            continue;
        if (!fd)
            return std::nullopt;
        const bool written = writeAll(fd.get(), info);
        const bool closed = fd.close();
        std::error_code error;
        // An entry in files/ may lack an info file, and rename could replace it, so such a name is
        // given up and the next one tried. symlink_status also sees a dangling link as taken.
        if (written && closed && !fs::exists(fs::symlink_status(trash / "files" / name, error)))
            return name;
        ::unlink(infoFile.c_str());
        if (!written || !closed)
            return std::nullopt;
    }
    return std::nullopt;
}
} // namespace

bool MoveToRecycleBin(const fs::path& item)
{
    std::error_code error;
    fs::path original = fs::absolute(item, error).lexically_normal();
    if (error)
        return false;
    // A trailing slash leaves an empty file name: /lib/Maths/ becomes /lib/Maths, so the trash
    // entry gets a real name.
    if (!original.has_filename())
        original = original.parent_path();
    const std::optional<dev_t> device = deviceOf(original);
    if (!device)
        return false;
    const std::optional<fs::path> trash = trashFor(original, *device);
    if (!trash)
        return false;
    const std::optional<std::string> name = reserveName(*trash, original);
    if (!name)
        return false;
    // If this fails, the info file is removed so that it does not describe an item that never
    // arrived.
    if (::rename(original.c_str(), (*trash / "files" / *name).c_str()) == 0)
        return true;
    ::unlink((*trash / "info" / (*name + ".trashinfo")).c_str());
    return false;
}

} // namespace DataAccess
