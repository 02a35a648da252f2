#pragma once
// Reads objects from one received message; it does not own the bytes.

#include "whiteboard/camera/sharing/LxObject.h"

#include <string_view>

namespace LxTelmir {

class BinaryDecoder : public Decoder {
public:
    BinaryDecoder(const BYTE* start, size_t length)
        : start_(start)
        , length_(length)
    {
    }

    bool Read(void* destination, size_t length) override;
    size_t Remaining() const override { return length_ - position_; }

    // The tag to factory table holds the 19 wire classes from the start; calling this at
    // program start, as the panels expect, is harmless.
    static void RegisterClasses();
    // A new object with its defaults for a registered tag, none for any other.
    static std::unique_ptr<Object> CreateObject(std::string_view tag);

private:
    const BYTE* start_;
    size_t length_;
    size_t position_ = 0;
};

// The object one received message holds, or none; the caller owns it.
std::unique_ptr<Object> DecodeMessage(const BYTE* bytes, size_t length);

} // namespace LxTelmir
