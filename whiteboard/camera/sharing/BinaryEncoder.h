#pragma once
// Encodes one object into an owned buffer at construction; the caller then reads or takes
// the bytes. The buffer starts at 128 bytes and grows in steps of 128 as writes need.

#include "whiteboard/camera/sharing/LxObject.h"

namespace LxTelmir {

class BinaryEncoder : public Encoder {
public:
    BinaryEncoder();
    explicit BinaryEncoder(const Object& object);

    void Write(const void* bytes, size_t length) override;
    // The object's tag, then its fields, onto any encoder.
    static void WriteObject(Encoder& encoder, const Object& object);

    const BYTE* Buffer() const { return buffer_.data(); }
    size_t Length() const { return buffer_.size(); }
    std::vector<BYTE> TakeBuffer() { return std::move(buffer_); }

private:
    std::vector<BYTE> buffer_;
};

} // namespace LxTelmir
