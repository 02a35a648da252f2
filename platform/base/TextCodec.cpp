/*
 * Converts text with UTF-16 as the hub. UTF-8 is coded and decoded by hand here, while the other
 * code pages go through iconv, with converters cached per thread. Both wide and multi-byte entry
 * points first turn CP_ACP into a real page, then branch to the UTF-8 routines or to convert,
 * which handles UTF-16 as little-endian bytes. Bad input leaves a replacement in the output and
 * conversion goes on; a page iconv cannot open gives an empty result.
 */
#include "platform/base/TextCodec.h"

#include "platform/base/Language.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += char16_t(c);
        return;
    }
    // The 20 bits left after the subtraction are split in two halves: U+1F600 leaves 0xF600, which
    // gives 0xD83D and 0xDE00.
    c -= 0x10000;
    out += char16_t(0xD800 + (c >> 10));
    out += char16_t(0xDC00 + (c & 0x3FF));
}

std::string iconvName(uint32_t codePage)
{
    if (codePage == CP_ACP)
        codePage = ansiCodePage();
    if (codePage == CP_UTF8)
        return "UTF-8";
    if (codePage == 936)
        return "GBK";
    if (codePage == 950)
        return "BIG5";
    if (codePage == 932)
        return "SHIFT_JIS";
    if (codePage == 949)
        return "CP949";
    return "CP" + std::to_string(codePage);
}

// Opening a converter looks up its module and tables, which costs more than converting a short
// text, so each thread keeps the few it used last (a name that cannot be opened too). Every
// use starts from the initial state, as a freshly opened one does.
class Converters {
public:
    Converters() = default;
    // A copy would close the same descriptors a second time.
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;
    ~Converters()
    {
        for (const Entry& entry : entries_)
            if (entry.cd != iconv_t(-1))
                iconv_close(entry.cd);
    }

    iconv_t Get(const char* to, const char* from)
    {
        for (Entry& entry : entries_) {
            if (entry.to == to && entry.from == from) {
                // Clears any shift state that the previous text left in the converter.
                if (entry.cd != iconv_t(-1))
                    iconv(entry.cd, nullptr, nullptr, nullptr, nullptr);
                return entry.cd;
            }
        }
        // Hits do not reorder the list, so the front entry is the one opened longest ago. Entry
        // does not own its descriptor, which is why it is closed by hand before the erase.
        if (entries_.size() == kKept) {
            if (entries_.front().cd != iconv_t(-1))
                iconv_close(entries_.front().cd);
            entries_.erase(entries_.begin());
        }
        // A failed open is stored as well, so the next request for that pair returns at once.
        entries_.push_back({to, from, iconv_open(to, from)});
        return entries_.back().cd;
    }

private:
    static constexpr size_t kKept = 8;
    struct Entry {
        std::string to;
        std::string from;
        iconv_t cd;
    };
    std::vector<Entry> entries_;
};

// Runs iconv over the whole input; unconvertible sequences are skipped and replaced.
std::string convert(const char* to, const char* from, const char* input, size_t size,
    std::string_view replacement, size_t unit)
{
    // A descriptor carries conversion state and must not be used by two threads at the same time.
    thread_local Converters converters;
    iconv_t cd = converters.Get(to, from);
    if (cd == iconv_t(-1))
        return {};
    std::string out;
    char buffer[4096];
    char* in = const_cast<char*>(input);
    size_t inLeft = size;
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        if (rc != size_t(-1))
            continue;
        // Only the buffer was full. Its content is already appended and in points at the rest, so
        // the next round simply continues.
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: skip one input unit and mark the gap.
        size_t skip = std::min(unit, inLeft);
        in += skip;
        // iconv leaves in at the offending sequence. The unit is 1 for code page bytes and 2 for
        // UTF-16, which keeps the remaining input aligned; the minimum covers a shorter tail.
        inLeft -= skip;
        out.append(replacement);
    }
    return out;
}

} // namespace

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            // For example 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = text[i];
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        // Catches stray continuation bytes and sequences cut off by the end of the text, before
        // the loop below reads past it. A final E2 82 yields two replacements, one per byte.
        if (extra < 0 || i + size_t(extra) >= text.size()) {
            out += kReplacement;
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cont = text[i + k];
            if ((cont & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (cont & 0x3F);
        }
        // The smallest value each length may encode; anything below is an overlong form. C0 80
        // decodes to 0, less than 0x80, and is refused.
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (!valid || c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += kReplacement;
            // Steps over the lead byte only, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        appendUtf16(out, c);
        i += extra + 1;
    }
    return out;
}

uint32_t ansiCodePage()
{
    return ansiCodePageOf(GetSystemDefaultLangID());
}

std::u16string multiByteToWide(std::string_view bytes, uint32_t codePage)
{
    if (codePage == CP_ACP)
        codePage = ansiCodePage();
    if (codePage == CP_UTF8)
        return utf8ToUtf16(bytes);
    std::string name = iconvName(codePage);
    std::string replacement("\xFD\xFF", 2); // U+FFFD in UTF-16LE
    std::string raw = convert("UTF-16LE", name.c_str(), bytes.data(), bytes.size(), replacement, 1);
    std::u16string out(raw.size() / 2, u'\0');
    // The casts to uint8_t stop a byte of 0x80 or more from being sign-extended into the other
    // half.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = char16_t(uint8_t(raw[2 * i]) | (uint8_t(raw[2 * i + 1]) << 8));
    return out;
}

std::string wideToMultiByte(std::u16string_view text, uint32_t codePage, char filler)
{
    if (codePage == CP_ACP)
        codePage = ansiCodePage();
    if (codePage == CP_UTF8)
        return utf16ToUtf8(text);
    std::string raw;
    raw.reserve(text.size() * 2);
    // Low byte first on any machine, to match the "UTF-16LE" named below.
    for (char16_t c : text) {
        raw += char(c & 0xFF);
        raw += char(c >> 8);
    }
    std::string name = iconvName(codePage);
    // With a unit of 2, a surrogate pair the page lacks becomes two fillers.
    return convert(name.c_str(), "UTF-16LE", raw.data(), raw.size(), std::string_view(&filler, 1), 2);
}
