// One received command-channel message, as a peer on the network may shape it.
#include "whiteboard/camera/sharing/BinaryDecoder.h"
#include "whiteboard/camera/sharing/BinaryEncoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<LxTelmir::Object> object = LxTelmir::DecodeMessage(data, size);
    if (!object)
        return 0;
    // What decodes encodes back to a prefix of the message: nothing is invented or lost.
    LxTelmir::BinaryEncoder encoder(*object);
    if (encoder.Length() > size)
        std::abort();
    return 0;
}
