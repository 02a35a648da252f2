#include "support/jpeg/Jpegdecode.h"

#include "platform/base/ByteOrder.h"
#include "platform/media/FfmpegHelpers.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace {

// Hostile headers can claim enormous pictures; no camera frame comes near this.
constexpr int64_t kMaxPixels = 8192LL * 8192LL;

constexpr size_t kConverterSlack = 256;

// A converter from the decoded picture to packed BGR of the same size. Made per frame: a
// stream may change size or chroma layout from one frame to the next.
SwsContext* makeConverter(const AVFrame* decoded)
{
    return media::MakeBgrConverter(decoded, decoded->width, decoded->height, SWS_FAST_BILINEAR);
}

} // namespace

Jpegdecode::Jpegdecode() = default;

Jpegdecode::~Jpegdecode()
{
    if (m_initialized)
        avcodec_free_context(&m_codecContext);
}

int Jpegdecode::initFFmpeg()
{
    if (m_initialized)
        return 0;
    // A camera that sends damaged frames would otherwise fill standard error with the
    // decoder's complaints, several lines a frame; decodeImage's answer already says it failed.
    av_log_set_level(AV_LOG_QUIET);
    m_codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    if (!m_codec)
        return -1;
    m_codecContext = avcodec_alloc_context3(m_codec);
    if (!m_codecContext) {
        m_codec = nullptr;
        return -1;
    }
    m_codecContext->max_pixels = kMaxPixels;
    if (avcodec_open2(m_codecContext, m_codec, nullptr) < 0) {
        avcodec_free_context(&m_codecContext);
        m_codec = nullptr;
        return -1;
    }
    m_initialized = true;
    return 0;
}

bool Jpegdecode::getJPEGSize(const unsigned char* data, int length, int* width, int* height)
{
    if (!data || length <= 8 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    // The first segment after the start of image is stepped over unexamined.
    int position = 4;
    int segmentLength = readBE16(data + 4);
    while (position < length && position + segmentLength < length) {
        int marker = position + segmentLength;
        // A segment may be followed by any number of fill bytes (FF) before the next marker.
        while (marker + 1 < length && data[marker] == 0xFF && data[marker + 1] == 0xFF)
            ++marker;
        if (marker + 8 >= length)
            return false;
        if (data[marker] != 0xFF)
            return false;
        if (data[marker + 1] == 0xC0) {
            *height = readBE16(data + marker + 5);
            *width = readBE16(data + marker + 7);
            return true;
        }
        segmentLength = readBE16(data + marker + 2);
        position = marker + 2;
    }
    return false;
}

bool Jpegdecode::decodeImage(
    const unsigned char* data, int length, unsigned char** picture, int width, int height)
{
    if (!m_initialized || !data || length <= 0 || !picture || width <= 0 || height <= 0)
        return false;
    std::unique_ptr<AVFrame, media::FrameDeleter> decoded(av_frame_alloc());
    std::unique_ptr<AVPacket, media::PacketDeleter> packet(av_packet_alloc());
    if (!decoded || !packet)
        return false;

    // The decoder takes the size from the frame header. Forcing the caller's size onto the
    // context would let a frame that repeats the previous header but claims another size
    // write past the picture the decoder allocates.
    // The decoder reads a little past the end of its input, so it gets a padded copy.
    m_padded.resize(size_t(length) + AV_INPUT_BUFFER_PADDING_SIZE);
    std::memcpy(m_padded.data(), data, size_t(length));
    std::memset(m_padded.data() + length, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    packet->data = m_padded.data();
    packet->size = length;
    if (avcodec_send_packet(m_codecContext, packet.get()) < 0)
        return false;
    if (avcodec_receive_frame(m_codecContext, decoded.get()) < 0)
        return false;
    if (decoded->width != width || decoded->height != height)
        return false;

    SwsContext* converter = makeConverter(decoded.get());
    if (!converter)
        return false;
    const size_t rowBytes = size_t(decoded->width) * 3;
    // swscale's packed-RGB writers work in groups of pixels and may run past the end of a
    // row; within the picture the next row overwrites that, after the last row it needs room.
    auto* buffer = static_cast<unsigned char*>(std::malloc(rowBytes * decoded->height + kConverterSlack));
    if (!buffer) {
        sws_freeContext(converter);
        return false;
    }
    uint8_t* destination[4] = {buffer, nullptr, nullptr, nullptr};
    int destinationStride[4] = {int(rowBytes), 0, 0, 0};
    sws_scale(
        converter, decoded->data, decoded->linesize, 0, decoded->height, destination, destinationStride);
    sws_freeContext(converter);
    *picture = buffer;
    return true;
}
