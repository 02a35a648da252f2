/*
 * Appends an object's tag and then its fields to a growing byte buffer; the object writes its
 * fields itself, through the encoder it is given.
 */
#include "whiteboard/camera/sharing/BinaryEncoder.h"

#include <cstring>

namespace LxTelmir {

static constexpr size_t kGrowthStep = 128;

BinaryEncoder::BinaryEncoder()
{
    buffer_.reserve(kGrowthStep);
}

BinaryEncoder::BinaryEncoder(const Object& object)
    : BinaryEncoder()
{
    WriteObject(*this, object);
}

void BinaryEncoder::Write(const void* bytes, size_t length)
{
    size_t needed = buffer_.size() + length;
    if (needed > buffer_.capacity()) {
        size_t capacity = buffer_.capacity();
        // From a capacity of 128, a write that needs 300 bytes in all asks for 384.
        while (capacity < needed)
            capacity += kGrowthStep;
        buffer_.reserve(capacity);
    }
    auto* from = static_cast<const BYTE*>(bytes);
    buffer_.insert(buffer_.end(), from, from + length);
}

void BinaryEncoder::WriteObject(Encoder& encoder, const Object& object)
{
    encoder.WriteTag(object.GetClassName());
    object.Encode(encoder);
}

} // namespace LxTelmir
