#pragma once
// The keys and values of one registry hive, and its file form. Key paths are compared
// without case and kept as first spelled; values hold their type and their bytes exactly
// as written, like Windows keeps them.
//
// The file is UTF-8 text, one key per "[path]" line followed by its values:
//     [Software\boardapp\General]
//     "Location"=sz:"/opt/suite/image"
//     "Language2"=qword:0000000000000409
//     "bCheck"=dword:00000001
//     "Raw"=hex(3):01,ff
// Strings escape \\, \" and control characters (\n, \r, \t, \uXXXX). A line that cannot be
// read stays with its key and is written back unchanged, so a damaged file loses nothing.

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

struct RegistryValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

class RegistryHive {
public:
    static RegistryHive parse(std::string_view text);
    std::string serialize() const;

    // A path is its key names joined by "\"; surplus separators are ignored.
    static std::u16string normalPath(std::u16string_view path);
    static bool isValidPath(std::u16string_view path);

    bool hasKey(std::u16string_view path) const;
    // Creates the key and every missing key above it; false when it existed.
    bool createKey(std::u16string_view path);
    // Removes the key with everything under it; false when it did not exist.
    bool removeKey(std::u16string_view path);

    const RegistryValue* value(std::u16string_view path, std::u16string_view name) const;
    // The key must exist; false when it does not.
    bool setValue(std::u16string_view path, std::u16string_view name, RegistryValue value);
    bool removeValue(std::u16string_view path, std::u16string_view name);

private:
    struct Key {
        std::u16string path;
        std::vector<std::pair<std::u16string, RegistryValue>> values;
        std::vector<std::string> unreadLines;
    };

    Key* findKey(std::u16string_view path);
    void reindex();
    static void dropRepeatedValues(Key& key);
    const Key* findKey(std::u16string_view path) const;
    static bool readValueLine(std::string_view line, std::u16string& name, RegistryValue& value);
    static std::string valueLine(const std::u16string& name, const RegistryValue& value);

    // Paths hashed and compared without case, so that a lookup folds nothing into a copy.
    struct FoldedHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view path) const;
    };
    struct FoldedEqual {
        using is_transparent = void;
        bool operator()(std::u16string_view a, std::u16string_view b) const;
    };

    std::vector<std::string> unreadPreamble_;
    std::vector<Key> keys_; // in the file's order
    std::unordered_map<std::u16string, size_t, FoldedHash, FoldedEqual> index_; // path to its place in keys_
};
