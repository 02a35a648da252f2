#pragma once
// One ini profile file in memory, with the reading rules of the Windows profile API: names
// compared without case, blanks around names and values dropped, a value in matching quotes
// given without them, the first of two equal sections or keys wins, a line without "=" is a
// key without a value. Lines that are not changed are written back byte for byte, and
// bytes that cannot be read as text (an odd last byte of a UTF-16 file) are kept at the end,
// so a rewrite never loses what the file had.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniDocument {
public:
    enum class Encoding {
        Ansi, // 8-bit text in the ANSI code page, no byte-order mark
        Utf8,
        Utf16LE,
        Utf16BE,
    };

    // A document for a file that does not exist yet: 8-bit, as Windows creates them.
    IniDocument() = default;
    static IniDocument parse(std::string_view bytes);
    std::string serialize() const;

    Encoding encoding() const { return encoding_; }

    // The value of a key; empty when the section or key is missing or the key has no "=".
    std::optional<std::u16string> value(std::u16string_view section, std::u16string_view key) const;
    std::vector<std::u16string> sectionNames() const;
    // Keys with an empty name ("=value") are left out, as they would end a name list early.
    std::vector<std::u16string> keyNames(std::u16string_view section) const;
    // The section's entries as "key=value" (or "key" alone), values as stored.
    std::vector<std::u16string> entries(std::u16string_view section) const;

    // Each returns whether the document changed.
    bool setValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    bool removeKey(std::u16string_view section, std::u16string_view key);
    bool removeSection(std::u16string_view section);

private:
    struct Line {
        std::u16string text;
        std::string body; // the line's bytes in the file's encoding, without its end
        std::string end; // the line end's bytes; empty on a last line without one
    };
    struct Entry {
        std::u16string name;
        std::optional<std::u16string> value; // as stored, blanks dropped, quotes kept
    };
    struct SectionRange {
        size_t header; // line of "[name]"
        size_t end; // one past its last line
    };

    static std::optional<std::u16string> sectionNameOf(std::u16string_view text);
    static std::optional<Entry> entryOf(std::u16string_view text);
    std::optional<SectionRange> findSection(std::u16string_view section) const;
    std::optional<size_t> findKey(const SectionRange& range, std::u16string_view key) const;
    void decodeLines(std::string_view bytes, size_t unitSize);
    std::string encode(std::u16string_view text) const;
    std::string lineEnd() const;
    Line makeLine(std::u16string text) const;
    void insertLine(size_t at, std::u16string text);

    Encoding encoding_ = Encoding::Ansi;
    std::string byteOrderMark_;
    std::vector<Line> lines_;
    std::string unreadableTail_;
};
