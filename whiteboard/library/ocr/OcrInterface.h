#pragma once
// The binary contract between the whiteboard and an OCR engine library, compiled into both.
// An engine object starts with its virtual table pointer and then the host's progress callback;
// the host calls table slot 1 (Recognize) and slot 2 (GetText) and never slot 0. Neither
// class has a virtual destructor: under the Itanium ABI one would take two slots and shift
// the table. The library frees its own objects through "DeletePluginInstance".

#include <cstdint>

namespace OCR {

// Implemented by the host, called by the engine while it recognises.
class OCRCallbackHandler {
public:
    // Progress of the current step, 0 to 100.
    virtual void OnProgress(int32_t value) = 0;
    virtual void OnStepDone() = 0;

protected:
    ~OCRCallbackHandler() = default;
};

class Interface {
public:
    // Slot 0: held free for the engine, which defines it; the host never calls it.
    virtual void Reserved() = 0;
    // A 1-bit picture, rows top-down, the most significant bit the leftmost pixel, a set bit
    // white; bitsPerPixel is always 1; language an 8-bit code such as "eng".
    virtual int32_t Recognize(uint32_t width, uint32_t height, const uint8_t* bits, int32_t bitsPerPixel,
        int32_t stride, const char* language)
        = 0;
    // The UTF-8 text of the last Recognize, valid until the next call on this instance.
    virtual const char* GetText() = 0;

    // Written by the host before the first Recognize.
    OCRCallbackHandler* callback = nullptr;

protected:
    ~Interface() = default;
};

} // namespace OCR

// The two exports of an engine library, looked up by these names.
extern "C" {
using CreatePluginInstanceFn = OCR::Interface* (*)(const char* folder);
using DeletePluginInstanceFn = int (*)(OCR::Interface* instance);
}
