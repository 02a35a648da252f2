#pragma once
// The H.264 decoder filter as the capture pipeline drives it: it takes the camera's H.264
// stream (subtype "WAVC", or the standard "AVC1") sample by sample and delivers YUY2 pictures
// of the input size. A sample is handed in with its media times; the filter decodes it (one
// sample late, so a picture split over two samples is whole) into the caller's output
// sample. The library is linked like any other; filters are handed out by class id.

#include <cstddef>
#include <cstdint>

namespace h264decoder {

using Result = long;
inline constexpr Result kOk = 0;
inline constexpr Result kFalse = 1;
inline constexpr Result kNoMoreItems = 0x00040103;
inline constexpr Result kFail = long(0x80004005);
inline constexpr Result kPointer = long(0x80004003);
inline constexpr Result kOutOfMemory = long(0x8007000E);
inline constexpr Result kInvalidArgument = long(0x80070057);
inline constexpr Result kTypeNotAccepted = long(0x8004022A);
inline constexpr Result kClassNotAvailable = long(0x80040111);

inline constexpr const char* kClassId = "{8D421AD2-DF29-4AEA-837E-857C7458EC09}";
inline constexpr const char* kFilterName = "Quor H264/AVC Video Decoder";
inline constexpr const char* kInputPinName = "XForm In";
inline constexpr const char* kOutputPinName = "XForm Out";
// The one property page GetPages lists; no page of that class is part of the suite.
inline constexpr const char* kPropertyPageClassId = "{0207C251-6F7F-4130-8786-FDF5890C7DB6}";

constexpr uint32_t fourCc(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16
        | uint32_t(uint8_t(d)) << 24;
}
inline constexpr uint32_t kWavc = fourCc('W', 'A', 'V', 'C');
inline constexpr uint32_t kAvc1 = fourCc('A', 'V', 'C', '1');
inline constexpr uint32_t kYuy2 = fourCc('Y', 'U', 'Y', '2');

// A video media type: major type video or not, the subtype, and the format block (a video
// info header, or none).
struct MediaType {
    bool video = true;
    uint32_t subtype = 0;
    bool videoInfo = true;
    int64_t frameDuration = 0; // AvgTimePerFrame, 100-nanosecond units
    int32_t width = 0;
    int32_t height = 0;
    uint32_t compression = 0;
    uint16_t bitCount = 0;
    uint32_t imageSize = 0;
    uint32_t sampleSize = 0;
};

struct InputSample {
    const uint8_t* data = nullptr;
    size_t length = 0;
    bool hasTimes = true;
    int64_t start = 0;
    int64_t stop = 0;
    bool preroll = false;
    bool syncPoint = false;
};

struct OutputSample {
    uint8_t* data = nullptr;
    size_t capacity = 0;
    size_t length = 0; // set by Transform
    int64_t start = 0;
    int64_t stop = 0;
    bool syncPoint = false;
    const MediaType* newType = nullptr; // a type the downstream changed to, if any
};

// Igrel264 {3B3D7FBD-A9C4-4BDA-9E2B-77D22831F5D6} and the filter around it.
class Decoder {
public:
    static constexpr int kSettings = 4;

    virtual Result CheckInputType(const MediaType& input) = 0;
    virtual Result CheckTransform(const MediaType& input, const MediaType& output) = 0;
    virtual Result GetMediaType(int position, MediaType* out) = 0;
    // The one buffer the output needs, given what the allocator granted.
    virtual Result DecideBufferSize(size_t granted, size_t* wanted) = 0;
    // filtersOfClass: how many filters of this class the graph holds; sourceFile: the
    // graph's file source, or null.
    virtual Result SetInputType(const MediaType& input, int filtersOfClass, const char* sourceFile) = 0;
    virtual Result SetOutputType(const MediaType& output) = 0;
    virtual Result Transform(const InputSample& in, OutputSample& out) = 0;

    virtual Result GetSettings(int (&settings)[kSettings]) = 0;
    virtual Result SetSettings(const int (&settings)[kSettings]) = 0;
    virtual Result GetSourceFileName(char* buffer, size_t size) = 0;
    virtual Result GetSecondText(char* buffer, size_t size) = 0;
    virtual Result GetSize(int* width, int* height) = 0;
    virtual Result GetFrameRate(int64_t* milliFramesPerSecond) = 0;
    virtual Result GetVersion(const char** text) = 0;
    // The first three settings, as the graph's persistence keeps them.
    virtual Result SaveSettings(int32_t (&values)[3]) = 0;
    virtual Result LoadSettings(const int32_t (&values)[3]) = 0;
    // The class ids of the filter's property pages; returns how many there are.
    virtual int GetPages(const char** classIds, int room) = 0;

    virtual void Release() = 0;

protected:
    ~Decoder() = default;
};

// A new filter of that class id into *decoder (freed by its Release), or kClassNotAvailable.
Result GetClassObject(const char* classId, void** decoder);
// kOk when no filter is alive, else kFalse.
Result CanUnloadNow();

} // namespace h264decoder
