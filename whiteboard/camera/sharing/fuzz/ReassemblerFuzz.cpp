// A run of datagrams from the multicast group: each a 2-byte length and its bytes.
#include "whiteboard/camera/sharing/ImageReassembler.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> picture(64 * 1024), meta(64);
    LxTelmir::ImageReassembler reassembler(picture.data(), picture.size(), meta.data(), meta.size());
    while (size >= 2) {
        size_t length = std::min<size_t>(size - 2, size_t(data[0]) << 8 | data[1]);
        // An exact-size copy, so a read past the datagram is seen.
        std::vector<BYTE> datagram(data + 2, data + 2 + length);
        data += 2 + length;
        size -= 2 + length;
        auto step = reassembler.Take(datagram.data(), datagram.size());
        if (step == LxTelmir::ImageReassembler::Step::Complete
            && (reassembler.PictureSize() > picture.size() || reassembler.MetaSize() > meta.size()))
            std::abort();
        if (step != LxTelmir::ImageReassembler::Step::Waiting)
            break;
    }
    return 0;
}
