/*
 * Turns H.264 samples into YUY2 pictures one call at a time, while the codec work stays in
 * DecoderBinding. SetInputType has to come first: it stores the size and codec id from which
 * GetMediaType, DecideBufferSize and Transform work, and SetOutputType has to name YUY2 before a
 * picture is delivered. Transform binds a decoder when it has none, lets DecodeSample find the
 * start code and decode, then converts the picture into the caller's buffer. A sample at time 0
 * drops the binding, and with it the state of the stream.
 */
#include "camera/filters/h264decoder/DecoderFilter.h"

#include "camera/filters/h264decoder/DecoderBinding.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avutil.h>
}

namespace h264decoder {

namespace {

constexpr int64_t kUnitsPerSecond = 10000000;
constexpr int64_t kDefaultFrameRate = 25;
constexpr size_t kShortestSample = 9;

bool isH264(uint32_t subtype)
{
    return subtype == kWavc || subtype == kAvc1;
}

// The offset of the first 00 00 01 in the sample, or length when there is none.
size_t findStartCode(const uint8_t* data, size_t length)
{
    // Written as i + 2 < length so that inputs under three bytes skip the loop. For 00 00 00 01
    // the match is at 1, so a four-byte start code counts as one leading byte.
    for (size_t i = 0; i + 2 < length; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1)
            return i;
    }
    return length;
}

Result copyText(const std::string& text, char* buffer, size_t size)
{
    if (!buffer)
        return kPointer;
    if (size <= text.size())
        return kOutOfMemory;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return kOk;
}

} // namespace

std::atomic<int> Cgrel264::s_live{0};

Cgrel264::Cgrel264()
{
    ++s_live;
}

Cgrel264::~Cgrel264()
{
    --s_live;
}

Result Cgrel264::CheckInputType(const MediaType& input)
{
    return input.video && isH264(input.subtype) ? kOk : kTypeNotAccepted;
}

Result Cgrel264::CheckTransform(const MediaType& input, const MediaType& output)
{
    if (CheckInputType(input) != kOk || !output.video || output.subtype != kYuy2)
        return kTypeNotAccepted;
    return kOk;
}

Result Cgrel264::GetMediaType(int position, MediaType* out)
{
    if (position < 0)
        return kInvalidArgument;
    if (position > 0)
        return kNoMoreItems;
    if (!out)
        return kPointer;
    if (!m_inputConnected || !m_input.videoInfo)
        return kFail;
    *out = m_input;
    out->subtype = kYuy2;
    out->compression = kYuy2;
    out->bitCount = 16;
    out->imageSize = uint32_t(m_input.width) * uint32_t(m_input.height) * 2;
    out->sampleSize = out->imageSize;
    return kOk;
}

Result Cgrel264::DecideBufferSize(size_t granted, size_t* wanted)
{
    const size_t size = size_t(m_width) * size_t(m_height) * 2;
    if (wanted)
        *wanted = size;
    return granted < size ? kFail : kOk;
}

Result Cgrel264::SetInputType(const MediaType& input, int filtersOfClass, const char* sourceFile)
{
    if (!input.videoInfo)
        return kFalse;
    // Whole frames only: 10000000 / 333333 gives 30. A duration above one second gives 0, which
    // GetFrameRate answers with kFalse.
    m_frameRate = input.frameDuration > 0 ? kUnitsPerSecond / input.frameDuration : kDefaultFrameRate;
    m_width = input.width;
    m_height = input.height;
    if (m_codecId == 0) {
        if (!isH264(input.compression))
            return kFalse;
        m_codecId = DecoderBinding::kH264CodecId;
    }
    m_input = input;
    m_inputConnected = true;
    if (sourceFile && m_sourceFile.empty())
        m_sourceFile.assign(sourceFile, std::min(std::strlen(sourceFile), kMaxSourceName));
    // kFalse here still leaves the type stored; it tells the caller that the graph holds another
    // filter of this class.
    return filtersOfClass > 1 ? kFalse : kOk;
}

Result Cgrel264::SetOutputType(const MediaType& output)
{
    m_outputFormat = output.subtype == kYuy2 ? 1 : -1;
    m_outputStride = output.width;
    return kOk;
}

// Decoding runs one sample behind: a sample is kept until the next one shows where it ends.
Result Cgrel264::DecodeSample(const InputSample& in, bool& picture)
{
    const size_t a = findStartCode(in.data, in.length);
    if (a == in.length)
        return kFalse;
    DecoderBinding& b = *m_binding;
    // The low bits of the byte after the start code hold the NAL unit type. 0x67, a sequence
    // parameter set, passes; 0x65 leaves 5 and 0x41 leaves 1, and neither can start decoding.
    const bool parameterSet = a + 3 < in.length && (in.data[a + 3] & 0x07) == 0x07;
    if (!parameterSet && !b.started)
        return kFalse;
    // The first sample with leading bytes only sets the flag. If decoding has not started, the
    // next parameter set is then needed to start it.
    if (a != 0 && !b.offset) {
        b.offset = true;
        return kFalse;
    }
    if (in.length - a > b.CopyCapacity())
        return kFalse;
    // The bytes before the start code finish the kept sample, so they are decoded with it before
    // Keep replaces the copy. The first sample is decoded at once and kept as well: samples 0, 1,
    // 2 decode 0, 0, 1.
    if (b.started) {
        picture = b.DecodeKept(in.data, a);
    } else {
        picture = b.Decode(in.data + a, in.length - a);
        b.started = true;
    }
    b.Keep(in.data + a, in.length - a);
    return kOk;
}

Result Cgrel264::Transform(const InputSample& in, OutputSample& out)
{
    // Returns ahead of the time check, so a preroll sample at time 0 does not restart the stream.
    if (in.preroll)
        return kFalse;
    if (in.hasTimes && in.start == 0)
        m_binding.reset();
    out.syncPoint = in.syncPoint;
    if (out.newType)
        SetOutputType(*out.newType);
    if (!in.data || in.length <= kShortestSample)
        return kFalse;
    if (!m_binding)
        m_binding = DecoderBinding::Bind(m_codecId, m_width, m_height);
    if (!m_binding)
        return kFalse;
    bool picture = false;
    if (DecodeSample(in, picture) != kOk || !picture)
        return kFalse;
    // Checked after decoding, so the decoder has followed the stream even when no picture can be
    // delivered.
    if (m_outputFormat != 1 || m_outputStride < m_width)
        return kFalse;
    if (!m_binding->ConvertToYuy2(out.data, out.capacity, m_width, m_height))
        return kFalse;
    out.length = size_t(m_width) * size_t(m_height) * 2;
    // Replaces the flag copied from the input. The times are those of the sample just handed in,
    // although after the first one the picture comes from the sample before.
    out.syncPoint = true;
    out.start = in.start;
    out.stop = in.stop;
    return kOk;
}

Result Cgrel264::GetSettings(int (&settings)[kSettings])
{
    std::lock_guard lock(m_settingsLock);
    std::copy(std::begin(m_settings), std::end(m_settings), settings);
    return kOk;
}

// Nothing downstream depends on the settings, so a connected output needs no new type.
Result Cgrel264::SetSettings(const int (&settings)[kSettings])
{
    std::lock_guard lock(m_settingsLock);
    std::copy(std::begin(settings), std::end(settings), m_settings);
    return kOk;
}

Result Cgrel264::GetSourceFileName(char* buffer, size_t size)
{
    return copyText(m_sourceFile, buffer, size);
}

Result Cgrel264::GetSecondText(char* buffer, size_t size)
{
    return copyText(m_secondText, buffer, size);
}

Result Cgrel264::GetSize(int* width, int* height)
{
    if (!width || !height)
        return kPointer;
    *width = m_width;
    *height = m_height;
    return (m_width == 0 || m_height == 0) ? kFalse : kOk;
}

Result Cgrel264::GetFrameRate(int64_t* milliFramesPerSecond)
{
    if (!milliFramesPerSecond)
        return kPointer;
    *milliFramesPerSecond = m_frameRate * 1000;
    return m_frameRate == 0 ? kFalse : kOk;
}

// The libavcodec the filter is linked with tells its own version.
Result Cgrel264::GetVersion(const char** text)
{
    static char version[256];
    if (!text)
        return kPointer;
    // The version is packed as major, minor and micro: 0x010203 prints as 1.2.3.
    const unsigned v = avcodec_version();
    char number[32];
    std::snprintf(number, sizeof number, "%u.%u.%u", v >> 16, (v >> 8) & 0xFF, v & 0xFF);
    std::snprintf(version, sizeof version, "libavcodec: version %s, build %s (%s)", number, av_version_info(),
        avcodec_license());
    *text = version;
    return kOk;
}

Result Cgrel264::SaveSettings(int32_t (&values)[3])
{
    std::lock_guard lock(m_settingsLock);
    std::copy_n(m_settings, 3, values);
    return kOk;
}

Result Cgrel264::LoadSettings(const int32_t (&values)[3])
{
    std::lock_guard lock(m_settingsLock);
    // The fourth setting keeps its value, as only three are persisted.
    std::copy_n(values, 3, m_settings);
    return kOk;
}

int Cgrel264::GetPages(const char** classIds, int room)
{
    if (classIds && room > 0)
        classIds[0] = kPropertyPageClassId;
    return 1;
}

Result GetClassObject(const char* classId, void** decoder)
{
    if (!decoder)
        return kPointer;
    *decoder = nullptr;
    if (!classId || std::strcmp(classId, kClassId) != 0)
        return kClassNotAvailable;
    // Handed out as a Decoder pointer, since callers cast the void pointer back to that type.
    auto* created = new (std::nothrow) Cgrel264;
    if (!created)
        return kOutOfMemory;
    *decoder = static_cast<Decoder*>(created);
    return kOk;
}

Result CanUnloadNow()
{
    return Cgrel264::LiveFilters() == 0 ? kOk : kFalse;
}

} // namespace h264decoder
