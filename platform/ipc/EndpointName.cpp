/*
 * Turns a window's class name and title into the file name of its socket and takes such names
 * apart again. The hashes have a fixed width of 16 digits, so the parser can find them by
 * position; the numbers after them vary in length and are read up to their separators.
 */
#include "platform/ipc/EndpointName.h"

#include <charconv>
#include <cstdio>

uint64_t windowNameHash(std::u16string_view name)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (char16_t c : name) {
        // Folds ASCII capitals only; other letters keep their case and hash differently.
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        // Low byte first, then high, so the result does not depend on the machine's byte order.
        hash = (hash ^ (c & 0xFF)) * 0x100000001b3ULL;
        hash = (hash ^ (c >> 8)) * 0x100000001b3ULL;
    }
    return hash;
}

std::string endpointFileName(
    std::u16string_view className, std::u16string_view title, pid_t pid, uint64_t serial)
{
    // The longest name has 71 characters: 34 for hashes and dashes, 11 for the pid, a dash, 20 for
    // the serial and 5 for the suffix.
    char name[96];
    std::snprintf(name, sizeof name, "%016llx-%016llx-%d-%llu.sock",
        static_cast<unsigned long long>(windowNameHash(className)),
        static_cast<unsigned long long>(windowNameHash(title)), int(pid),
        static_cast<unsigned long long>(serial));
    return name;
}

std::string childEndpointFileName(std::u16string_view className, std::u16string_view title, pid_t pid,
    uint64_t serial, pid_t parentPid, uint64_t parentSerial)
{
    char name[128];
    std::snprintf(name, sizeof name, "%016llx-%016llx-%d-%llu@%d-%llu.sock",
        static_cast<unsigned long long>(windowNameHash(className)),
        static_cast<unsigned long long>(windowNameHash(title)), int(pid),
        static_cast<unsigned long long>(serial), int(parentPid),
        static_cast<unsigned long long>(parentSerial));
    return name;
}

namespace {

// Reads a number that must be followed by the given separator, and drops both from the text:
// "12-7.sock" read up to '-' gives 12 and leaves "7.sock".
template <typename T> bool parseField(std::string_view& text, T& value, int base, char end)
{
    const auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || next == text.data() + text.size() || *next != end)
        return false;
    text.remove_prefix(size_t(next - text.data()) + 1);
    return true;
}

} // namespace

std::optional<EndpointName> parseEndpointFileName(std::string_view fileName)
{
    constexpr std::string_view suffix = ".sock";
    if (fileName.size() < 34 + suffix.size() || !fileName.ends_with(suffix))
        return std::nullopt;
    EndpointName parsed;
    std::string_view text = fileName;
    // The length check above makes these indexes valid.
    if (text[16] != '-' || text[33] != '-')
        return std::nullopt;
    if (!parseField(text, parsed.classHash, 16, '-') || !parseField(text, parsed.titleHash, 16, '-')
        || !parseField(text, parsed.pid, 10, '-'))
        return std::nullopt;
    // Without an '@' the search gives npos, which is larger than the dot's position, so the name
    // is read as a top-level window's.
    if (text.find('@') < text.find('.')) {
        if (!parseField(text, parsed.serial, 10, '@') || !parseField(text, parsed.parentPid, 10, '-')
            || !parseField(text, parsed.parentSerial, 10, '.') || parsed.parentPid <= 0)
            return std::nullopt;
    } else if (!parseField(text, parsed.serial, 10, '.')) {
        return std::nullopt;
    }
    // Rejects anything between the serial and the suffix: "7.x.sock" would leave "x.sock" here.
    if (text != "sock" || parsed.pid <= 0)
        return std::nullopt;
    return parsed;
}
