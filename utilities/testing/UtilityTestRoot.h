/*
 * Gives a test a throwaway folder and points this process's environment at it, so settings and
 * session files land there rather than in the user's own. A TestRoot has to exist before the code
 * under test reads those variables, and its destructor deletes the folder with all it holds. The
 * free functions write and read HKEY_LOCAL_MACHINE values and closed files, and report failure by
 * return value.
 */
#pragma once
// What the utilities' tests share: a settings root and a runtime folder of the test's own (the
// programs they start get the same), and the machine-wide registry values they prepare and read.

#include "platform/settings/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace utilitytest {

class TestRoot {
public:
    TestRoot()
    {
        // mkdtemp overwrites the six X's in place with a unique suffix, so the pattern has to be a
        // writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "utilities-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root_ = pattern;
        std::filesystem::create_directories(Settings());
        // The XDG rules want the runtime folder open to its owner alone, hence mode 0700 next.
        std::filesystem::create_directories(Runtime());
        ::chmod(Runtime().c_str(), 0700);
        setenv("SUITE_SETTINGS_ROOT", Settings().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
    }
    ~TestRoot()
    {
        // The error_code overload reports failure without throwing for it, which matters inside a
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    TestRoot(const TestRoot&) = delete;
    TestRoot& operator=(const TestRoot&) = delete;

    const std::filesystem::path& Path() const { return root_; }
    std::filesystem::path Settings() const { return root_ / "settings"; }
    std::filesystem::path Runtime() const { return root_ / "run"; }
    // For ProgramOptions::environment: the program sees the test's settings and session.
    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"SUITE_SETTINGS_ROOT", Settings().string()}, {"XDG_RUNTIME_DIR", Runtime().string()}};
    }

private:
    std::filesystem::path root_;
};

inline bool SetMachineValue(
    const char16_t* keyName, const char16_t* name, DWORD type, const std::vector<BYTE>& data)
{
    // Creates the key when it is missing and opens it otherwise.
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    const bool set = RegSetValueExW(key, name, 0, type, data.data(), DWORD(data.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
    return set;
}

inline bool SetMachineString(const char16_t* keyName, const char16_t* name, std::u16string_view text)
{
    std::vector<BYTE> bytes;
    // Low byte first, as REG_SZ data is stored: 'A' (0x0041) becomes 41 00, and two zero bytes end
    // the text.
    for (char16_t c : text)
        bytes.insert(bytes.end(), {BYTE(c & 0xFF), BYTE(c >> 8)});
    bytes.insert(bytes.end(), {0, 0});
    return SetMachineValue(keyName, name, REG_SZ, bytes);
}

// The value's type and bytes; nothing when the key or the value is missing.
inline std::optional<std::pair<DWORD, std::vector<BYTE>>> MachineValue(
    const char16_t* keyName, const char16_t* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    std::vector<BYTE> bytes;
    // Asked twice: without a buffer for the size, then for the bytes.
    LONG result = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    if (result == ERROR_SUCCESS) {
        bytes.resize(size);
        result = RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size);
    }
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return std::nullopt;
    return std::pair{type, bytes};
}

inline std::string ReadFileText(const std::filesystem::path& file)
{
    // A file that cannot be opened reads as empty text.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace utilitytest
