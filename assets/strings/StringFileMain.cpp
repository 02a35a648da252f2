// stringfile <source> <target>: writes a UTF-8 string file of the sources as the string-table
// service reads it: UTF-16 little-endian with a byte-order mark and CR LF line ends.

#include "platform/base/AtomicFile.h"
#include "platform/base/TextCodec.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source> <target>\n", argv[0]);
        return 2;
    }
    std::string source;
    if (readWholeFile(argv[1], source) != FileRead::Read) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::string lines;
    for (size_t start = 0; start < source.size();) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos)
            end = source.size();
        std::string line = source.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines += line + "\r\n";
        start = end + 1;
    }
    const std::u16string text = u"\xFEFF" + utf8ToUtf16(lines);
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    if (!writeFileAtomically(argv[2], bytes)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
