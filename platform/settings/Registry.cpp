/*
 * Answers the Windows registry calls from two files under the settings root, one for the user hive
 * and one for the machine hive. An open key is only a hive number, a path and the rights asked
 * for, so queries and changes load the hive again and see what other programs have saved. Queries
 * take no lock, because a save replaces the file whole. Changes go through changeHive, which
 * locks, loads, runs the caller's function and saves only if that reports a change. Rights are
 * checked on the handle before the store is read or changed.
 */
#include "platform/settings/Registry.h"

#include "platform/base/UniqueFd.h"
#include "platform/settings/AtomicFile.h"
#include "platform/settings/SettingsRoot.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// What an opened HKEY points to: made by openHandle, owned by the caller and freed by RegCloseKey.
// The path starts at the hive's root and is empty for the root itself.
struct RegistryKeyHandle {
    int hive;
    std::u16string path;
    REGSAM access;
};

namespace {

namespace fs = std::filesystem;

// Asking for one of these rights makes openHandle refuse a store that cannot be written.
constexpr REGSAM kWriteAccess = KEY_SET_VALUE | KEY_CREATE_SUB_KEY
    | 0x0020 /* create link */ | 0x10000 /* delete */
    | 0x40000 /* write DAC */ | 0x80000 /* write owner */;
// The predefined keys carry all bits, so the rights checks in the calls below pass for them.
constexpr REGSAM kAnyAccess = 0xFFFFFFFF;

enum Hive { CurrentUser, LocalMachine };

struct Location {
    int hive;
    std::u16string path;
    REGSAM access;
};

fs::path hiveFile(int hive)
{
    return settingsRoot() / (hive == LocalMachine ? "machine.registry" : "user.registry");
}

std::optional<Location> locationOf(HKEY key)
{
    if (key == HKEY_CURRENT_USER)
        return Location{CurrentUser, u"", kAnyAccess};
    if (key == HKEY_LOCAL_MACHINE)
        return Location{LocalMachine, u"", kAnyAccess};
    // Null and the other predefined key values are not pointers, so they must be turned away
    // before the dereference below.
    if (!key || (uintptr_t(key) & 0xFFFFFFF0) == 0x80000000)
        return std::nullopt;
    return Location{key->hive, key->path, key->access};
}

// Only subKey is brought to normal form here, so path must already have it. "A" and "B" give
// "A\B"; when either is empty the other stands alone, with no stray separator.
std::u16string joined(const std::u16string& path, const char16_t* subKey)
{
    std::u16string sub = RegistryHive::normalPath(subKey ? subKey : u"");
    if (path.empty() || sub.empty())
        return path.empty() ? sub : path;
    return path + u"\\" + sub;
}

enum class HiveState { Loaded, Unreadable };

// An unreadable file leaves an empty hive in result. Queries ignore the state and find no keys,
// but a change has to stop on it, or it would save that empty hive over the real one.
HiveState loadHive(int hive, RegistryHive& result)
{
    std::string bytes;
    auto read = readWholeFile(hiveFile(hive), bytes);
    result = read == FileRead::Read ? RegistryHive::parse(bytes) : RegistryHive();
    return read == FileRead::Unreadable ? HiveState::Unreadable : HiveState::Loaded;
}

// Looks at the nearest folder that exists, since HiveLock creates the missing ones later. A
// relative path of which nothing exists ends up empty and means the current folder.
bool canWriteFolder(fs::path folder)
{
    std::error_code error;
    while (!folder.empty() && !fs::exists(folder, error))
        folder = folder.parent_path();
    if (folder.empty())
        folder = ".";
    return fs::is_directory(folder, error) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// The folder counts as well as the file, because a save creates a new file there and renames it
// over the old one.
bool storeWritable(int hive)
{
    const auto file = hiveFile(hive);
    std::error_code error;
    if (fs::exists(file, error)
        && (!fs::is_regular_file(file, error) || ::access(file.c_str(), R_OK | W_OK) != 0))
        return false;
    return canWriteFolder(file.parent_path());
}

// Threads of this process, then processes of the suite, one at a time.
class HiveLock {
public:
    // Failure to create the folders is not reported here: the lock file then cannot be opened and
    // held() gives false.
    explicit HiveLock(int hive)
        : guard_(mutex())
    {
        const auto file = hiveFile(hive);
        std::error_code error;
        fs::create_directories(file.parent_path(), error);
        // The lock is on a file of its own because each save renames a new file over the hive. A
        // lock on the hive file would stay with the replaced one, and the next program would lock
        // a different file.
        const auto lockFile = file.parent_path() / ("." + file.filename().string() + ".lock");
        fd_.reset(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        while (fd_ && ::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) { }
    }
    bool held() const { return fd_.valid(); }

private:
    // Both hives share this mutex and it is not recursive, so a function passed to changeHive must
    // not call changeHive itself.
    static std::mutex& mutex()
    {
        static std::mutex lock;
        return lock;
    }
    std::lock_guard<std::mutex> guard_;
    // Declared after the guard: the file lock goes before the thread lock.
    UniqueFd fd_;
};

// Runs change over the hive as stored now and saves it when change reports a change.
// change returns ERROR_SUCCESS (changed), or an error code (nothing saved).
LONG changeHive(int hive, const std::function<LONG(RegistryHive&, bool& changed)>& change)
{
    // Comes before the lock, whose constructor creates folders and a lock file, so a refused call
    // leaves no trace on disk.
    if (!storeWritable(hive))
        return ERROR_ACCESS_DENIED;
    HiveLock lock(hive);
    if (!lock.held())
        return ERROR_ACCESS_DENIED;
    RegistryHive stored;
    if (loadHive(hive, stored) == HiveState::Unreadable)
        return ERROR_ACCESS_DENIED;
    bool changed = false;
    // On an error the changed copy is simply dropped. The file is written only after change has
    // succeeded.
    if (LONG result = change(stored, changed); result != ERROR_SUCCESS)
        return result;
    if (changed && !writeFileAtomically(hiveFile(hive), stored.serialize()))
        return ERROR_WRITE_FAULT;
    return ERROR_SUCCESS;
}

LONG openHandle(const Location& where, REGSAM access, PHKEY result)
{
    // Only write rights need a writable store, so a program can still open keys for reading in a
    // hive it may not change.
    if ((access & kWriteAccess) && !storeWritable(where.hive))
        return ERROR_ACCESS_DENIED;
    *result = new RegistryKeyHandle{where.hive, where.path, access};
    return ERROR_SUCCESS;
}

// The key a call names below an open key, with the checks both open and create make first.
LONG resolveSubKey(HKEY key, const char16_t* subKey, REGSAM access, PHKEY result,
    std::optional<Location>& base, Location& where)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // base goes back to the caller because creating a key depends on the rights of the parent
    // handle, not on those asked for the new one.
    base = locationOf(key);
    if (!base)
        return ERROR_INVALID_HANDLE;
    if (subKey && !RegistryHive::isValidPath(subKey))
        return ERROR_INVALID_PARAMETER;
    where = Location{base->hive, joined(base->path, subKey), access};
    return ERROR_SUCCESS;
}

} // namespace

LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD, REGSAM access, PHKEY result)
{
    Location where;
    std::optional<Location> base;
    if (LONG refused = resolveSubKey(key, subKey, access, result, base, where))
        return refused;
    RegistryHive stored;
    // The result is not checked: an unreadable hive is empty here, so a named key below it is
    // reported as not found.
    loadHive(where.hive, stored);
    if (!stored.hasKey(where.path))
        return ERROR_FILE_NOT_FOUND;
    return openHandle(where, access, result);
}

LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD, char16_t*, DWORD, REGSAM access, const void*,
    PHKEY result, DWORD* disposition)
{
    Location where;
    std::optional<Location> base;
    if (LONG refused = resolveSubKey(key, subKey, access, result, base, where))
        return refused;
    RegistryHive stored;
    loadHive(where.hive, stored);
    bool exists = stored.hasKey(where.path);
    if (!exists) {
        if (!(base->access & KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
        // changeHive loads the hive afresh under its lock, so what others saved after the look
        // above is kept.
        LONG created = changeHive(where.hive, [&](RegistryHive& hive, bool& changed) {
            changed = hive.createKey(where.path);
            return ERROR_SUCCESS;
        });
        if (created != ERROR_SUCCESS)
            return created;
    }
    if (disposition)
        *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    return openHandle(where, access, result);
}

LONG RegCloseKey(HKEY key)
{
    if (!locationOf(key))
        return ERROR_INVALID_HANDLE;
    // The predefined keys were never allocated, so closing them succeeds and does nothing.
    if (key != HKEY_CURRENT_USER && key != HKEY_LOCAL_MACHINE)
        delete key;
    return ERROR_SUCCESS;
}

// With null data this only reports type and size, so a caller can ask for the size, allocate and
// call again.
LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    auto where = locationOf(key);
    if (!where)
        return ERROR_INVALID_HANDLE;
    if (!(where->access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    RegistryHive stored;
    loadHive(where->hive, stored);
    const RegistryValue* value = stored.value(where->path, name ? name : u"");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = value->type;
    if (!size)
        return ERROR_SUCCESS;
    const DWORD needed = DWORD(value->data.size());
    // size is the buffer's room on entry and the value's length on return, so the room is saved
    // first. For 8 stored bytes and room for 4, it becomes 8, the call gives ERROR_MORE_DATA and
    // the buffer is untouched.
    const DWORD room = *size;
    *size = needed;
    if (!data)
        return ERROR_SUCCESS;
    if (room < needed)
        return ERROR_MORE_DATA;
    std::copy(value->data.begin(), value->data.end(), data);
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, const char16_t* name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    auto where = locationOf(key);
    if (!where)
        return ERROR_INVALID_HANDLE;
    if (!(where->access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    // Null data with size 0 is allowed and stores an empty value.
    RegistryValue value{type, std::vector<BYTE>(data, data + size)};
    return changeHive(where->hive, [&](RegistryHive& hive, bool& changed) {
        const RegistryValue* old = hive.value(where->path, name ? name : u"");
        // changed stays false, so writing a value that is already stored succeeds without
        // rewriting the file.
        if (old && *old == value)
            return ERROR_SUCCESS;
        changed = hive.setValue(where->path, name ? name : u"", value);
        // An open handle does not keep its key in the store: another program may have removed it
        // since, so setValue can still fail here.
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegDeleteValueW(HKEY key, const char16_t* name)
{
    auto where = locationOf(key);
    if (!where)
        return ERROR_INVALID_HANDLE;
    if (!(where->access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    return changeHive(where->hive, [&](RegistryHive& hive, bool& changed) {
        changed = hive.removeValue(where->path, name ? name : u"");
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegDeleteTreeW(HKEY key, const char16_t* subKey)
{
    auto where = locationOf(key);
    if (!where)
        return ERROR_INVALID_HANDLE;
    if (!(where->access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    // An empty path would mean the open key itself, which for a predefined key is the whole hive.
    if (!subKey || RegistryHive::normalPath(subKey).empty())
        return ERROR_INVALID_PARAMETER;
    const auto path = joined(where->path, subKey);
    return changeHive(where->hive, [&](RegistryHive& hive, bool& changed) {
        // Handles open on the removed keys stay allocated and still have to be closed.
        changed = hive.removeKey(path);
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}
