/*
 * Maps a name to a lock file and tries to lock it without waiting; the descriptor keeps the lock
 * while the object lives.
 */
#include "platform/ipc/NamedMutex.h"

#include "platform/base/TextCodec.h"
#include "platform/ipc/RuntimeFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>

namespace {

// Names such as "Quor+Process" become safe file names: bytes outside [A-Za-z0-9._-] are
// written as %XX of their UTF-8 form.
std::string lockFileName(std::u16string_view name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string file;
    for (unsigned char c : utf16ToUtf8(name)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
            || c == '-') {
            file += char(c);
            continue;
        }
        file += '%';
        // A '+' is byte 0x2B and becomes "%2B".
        file += hex[c >> 4];
        file += hex[c & 15];
    }
    return "mutex-" + file.substr(0, 200) + ".lock";
}

} // namespace

NamedMutex::NamedMutex(std::u16string_view name)
{
    const auto folder = ipcRuntimeFolder();
    if (folder.empty())
        return;
    const auto path = folder / lockFileName(name);
    fd_.reset(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd_)
        return;
    // flock belongs to the open file, not the process, so a second mutex of the same name in this
    // process is also refused.
    while (flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        // Other errors do not count as an existing name.
        alreadyExists_ = errno == EWOULDBLOCK;
        break;
    }
}
