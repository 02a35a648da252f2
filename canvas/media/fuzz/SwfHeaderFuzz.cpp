// Feeds outside bytes to the movie header reader: as a whole file (plain or compressed header),
// and its first 19 bytes straight to the frame-size and colour decoder.
#include "canvas/media/FlashReader.h"
#include "platform/base/UniqueFd.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// One scratch file per process, rewritten for every input.
const std::string& scratchPath()
{
    static const std::string path = [] {
        std::string pattern = "/tmp/swf-header-fuzz-XXXXXX";
        const UniqueFd made(mkstemp(pattern.data())); // only the name is wanted
        static std::string removed = pattern;
        std::atexit([] { unlink(removed.c_str()); });
        return pattern;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = scratchPath();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
        FlashReader reader;
        reader.GetSwfFileInfo(QString::fromStdString(path));
        (void)reader.GetSwfWidth();
    }
    uint8_t header[19] = {};
    if (size)
        std::memcpy(header, data, size < sizeof header ? size : sizeof header);
    FlashReader reader;
    reader.CalculateFlashAttribute(header[0], header + 1);
    return 0;
}
