// An engine library for the host's tests: it counts the instances made and freed, reports
// progress through the host's callback and answers with what it was given.

#include "whiteboard/library/ocr/OcrInterface.h"

#include <string>

namespace {

// Shared by all instances in this library and read through FakeEngineCounts.
int created = 0;
int deleted = 0;
std::string lastFolder;

class FakeEngine final : public OCR::Interface {
public:
    void Reserved() override { }
    int32_t Recognize(uint32_t width, uint32_t height, const uint8_t* bits, int32_t bitsPerPixel,
        int32_t stride, const char* language) override
    {
        // One report of 50 and one finished step per call, made on the caller's thread before the
        // text is ready.
        if (callback) {
            callback->OnProgress(50);
            callback->OnStepDone();
        }
        // Echoes the arguments so that a test can compare them: "eng", 10 by 2, stride 4 and a
        // first byte of 255 give "eng 10x2 bpp 1 stride 4 first 255". Null bits show as -1, but
        // language must not be null.
        text_ = std::string(language) + " " + std::to_string(width) + "x" + std::to_string(height) + " bpp "
            + std::to_string(bitsPerPixel) + " stride " + std::to_string(stride) + " first "
            + std::to_string(bits ? bits[0] : -1);
        return 0;
    }
    const char* GetText() override { return text_.c_str(); }

private:
    std::string text_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) OCR::Interface* CreatePluginInstance(const char* folder)
{
    ++created;
    lastFolder = folder;
    return new FakeEngine;
}

extern "C" __attribute__((visibility("default"))) int DeletePluginInstance(OCR::Interface* instance)
{
    ++deleted;
    // The cast to the concrete type is needed because the interface's destructor is protected and
    // not virtual.
    delete static_cast<FakeEngine*>(instance);
    return 0;
}

// An export beyond the engine contract. The folder pointer refers to lastFolder and holds until
// the next CreatePluginInstance or the closing of the library.
extern "C" __attribute__((visibility("default"))) void FakeEngineCounts(
    int* made, int* freed, const char** folder)
{
    *made = created;
    *freed = deleted;
    *folder = lastFolder.c_str();
}
