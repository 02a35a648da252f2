/*
 * Ties the stream's codec binding, the connected media type and the settings together in one heap
 * object. The type calls fill the members that Transform reads, and Transform makes and drops the
 * binding as streams begin. The settings sit apart from decoding behind their own lock.
 */
#pragma once
// Cgrel264, the H.264 decoder filter: media types, settings and the sample transform.

#include "camera/filters/h264decoder/H264Decoder.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace h264decoder {

class DecoderBinding;

class Cgrel264 final : public Decoder {
public:
    static constexpr size_t kMaxSourceName = 511;

    Cgrel264();
    // Defined in the source file, where DecoderBinding is complete, as destroying m_binding
    // requires.
    ~Cgrel264();
    static int LiveFilters() { return s_live; }

    Result CheckInputType(const MediaType& input) override;
    Result CheckTransform(const MediaType& input, const MediaType& output) override;
    Result GetMediaType(int position, MediaType* out) override;
    Result DecideBufferSize(size_t granted, size_t* wanted) override;
    Result SetInputType(const MediaType& input, int filtersOfClass, const char* sourceFile) override;
    Result SetOutputType(const MediaType& output) override;
    Result Transform(const InputSample& in, OutputSample& out) override;

    Result GetSettings(int (&settings)[kSettings]) override;
    Result SetSettings(const int (&settings)[kSettings]) override;
    Result GetSourceFileName(char* buffer, size_t size) override;
    Result GetSecondText(char* buffer, size_t size) override;
    Result GetSize(int* width, int* height) override;
    Result GetFrameRate(int64_t* milliFramesPerSecond) override;
    Result GetVersion(const char** text) override;
    Result SaveSettings(int32_t (&values)[3]) override;
    Result LoadSettings(const int32_t (&values)[3]) override;
    int GetPages(const char** classIds, int room) override;
    // The filter must come from new; Decoder's destructor is protected, so holders of that pointer
    // end it here.
    void Release() override { delete this; }

private:
    Result DecodeSample(const InputSample& in, bool& picture);

    static std::atomic<int> s_live;

    std::unique_ptr<DecoderBinding> m_binding;
    int m_width = 0;
    int m_height = 0;
    int64_t m_frameRate = 25;
    // 0 until SetInputType accepts an H.264 type, then kept.
    int m_codecId = 0;
    // 1 for YUY2, -1 for anything else; Transform delivers only at 1.
    int m_outputFormat = -1;
    int m_outputStride = 0;
    int m_settings[kSettings] = {0, 1, 0, 1};
    std::string m_sourceFile;
    std::string m_secondText;
    MediaType m_input;
    bool m_inputConnected = false;
    std::mutex m_settingsLock;
};

} // namespace h264decoder
