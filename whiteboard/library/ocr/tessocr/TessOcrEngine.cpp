// The OCR engine over libtesseract that ships with the whiteboard. One engine per instance;
// the language's model is loaded at the first Recognize in that language and kept. The models
// come from the system's tesseract data folder, so the plug-in folder holds only this library.

#include "whiteboard/library/ocr/OcrInterface.h"

#include <leptonica/allheaders.h>
#include <memory>
#include <string>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

namespace {

class TessOcrEngine final : public OCR::Interface {
public:
    void Reserved() override { }
    TessOcrEngine() = default;

    ~TessOcrEngine() { api_.End(); }

    int32_t Recognize(uint32_t width, uint32_t height, const uint8_t* bits, int32_t bitsPerPixel,
        int32_t stride, const char* language) override
    {
        text_.clear();
        if (!bits || width == 0 || height == 0 || bitsPerPixel != 1 || stride <= 0 || !language
            || !useLanguage(language))
            return finish(-1);
        Pix* pix = pixCreate(int(width), int(height), 1);
        if (!pix)
            return finish(-1);
        // Leptonica's 1-bit pictures hold black as a set bit: the host's set bit is white.
        l_uint32* data = pixGetData(pix);
        const int wordsPerLine = pixGetWpl(pix);
        for (uint32_t y = 0; y < height; ++y) {
            const uint8_t* row = bits + size_t(y) * size_t(stride);
            l_uint32* line = data + size_t(y) * size_t(wordsPerLine);
            for (uint32_t x = 0; x < (width + 7) / 8; ++x)
                SET_DATA_BYTE(line, int(x), uint8_t(~row[x]));
        }
        api_.SetImage(pix);
        tesseract::ETEXT_DESC monitor;
        monitor.cancel_this = this;
        monitor.progress_callback2 = &TessOcrEngine::progress;
        const int result = api_.Recognize(&monitor);
        if (result == 0) {
            std::unique_ptr<char[]> text(api_.GetUTF8Text());
            if (text)
                text_ = text.get();
        }
        api_.Clear();
        pixDestroy(&pix);
        return finish(result == 0 ? 0 : -1);
    }

    const char* GetText() override { return text_.c_str(); }

private:
    static bool progress(tesseract::ETEXT_DESC* monitor, int, int, int, int)
    {
        auto* self = static_cast<TessOcrEngine*>(monitor->cancel_this);
        if (self && self->callback)
            self->callback->OnProgress(monitor->progress);
        return false;
    }

    int32_t finish(int32_t result)
    {
        if (callback) {
            callback->OnProgress(100);
            callback->OnStepDone();
        }
        return result;
    }

    bool useLanguage(const std::string& language)
    {
        if (language == language_)
            return true;
        language_.clear();
        if (api_.Init(nullptr, language.c_str()) != 0)
            return false;
        language_ = language;
        return true;
    }

    tesseract::TessBaseAPI api_;
    std::string language_;
    std::string text_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) OCR::Interface* CreatePluginInstance(const char*)
{
    return new TessOcrEngine();
}

extern "C" __attribute__((visibility("default"))) int DeletePluginInstance(OCR::Interface* instance)
{
    delete static_cast<TessOcrEngine*>(instance);
    return 0;
}
