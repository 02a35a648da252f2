/*
 * Decodes H.264 samples one at a time with libavcodec and converts the latest picture to YUY2 with
 * libswscale. Bind opens a decoder for one picture size; Decode then takes a whole sample, or Keep
 * stores a first part that DecodeKept joins with a tail. The binding owns its libav structures and
 * reuses them from call to call.
 */
#include "camera/filters/h264decoder/DecoderBinding.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace h264decoder {

namespace {

constexpr int kFirstCodecId = 1;
constexpr int kLastCodecId = 300;
// Room for a sample beside the raw picture size, for very small pictures.
constexpr size_t kMinCopyCapacity = 64 * 1024;

} // namespace

std::unique_ptr<DecoderBinding> DecoderBinding::Bind(int codecId, int width, int height)
{
    if (codecId < kFirstCodecId || codecId > kLastCodecId || codecId != kH264CodecId)
        return nullptr;
    // The upper limit keeps width * height * 2 at or below 536870912, which fits even a 32-bit
    // size_t.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return nullptr;
    // A damaged camera stream must not flood standard error.
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec)
        return nullptr;
    std::unique_ptr<DecoderBinding> binding(new DecoderBinding);
    binding->context_ = avcodec_alloc_context3(codec);
    binding->frame_ = av_frame_alloc();
    binding->received_ = av_frame_alloc();
    binding->packet_ = av_packet_alloc();
    // Returning destroys the half-built binding; the free calls in its destructor accept null.
    if (!binding->context_ || !binding->frame_ || !binding->received_ || !binding->packet_)
        return nullptr;
    binding->context_->width = width;
    binding->context_->height = height;
    // A picture per sample, as soon as it is decoded.
    binding->context_->flags |= AV_CODEC_FLAG_LOW_DELAY;
    // Frame threading would hold pictures back by some samples.
    binding->context_->thread_count = 1;
    if (avcodec_open2(binding->context_, codec, nullptr) < 0)
        return nullptr;
    // 640 by 480 gives 614400 bytes; 160 by 120 gives 38400 and is raised to 65536.
    binding->copyCapacity_ = std::max(size_t(width) * size_t(height) * 2, kMinCopyCapacity);
    binding->copy_.reserve(binding->copyCapacity_);
    return binding;
}

DecoderBinding::~DecoderBinding()
{
    sws_freeContext(converter_);
    av_packet_free(&packet_);
    av_frame_free(&received_);
    av_frame_free(&frame_);
    avcodec_free_context(&context_);
}

bool DecoderBinding::Decode(const uint8_t* data, size_t length)
{
    if (!data || length == 0)
        return false;
    input_.assign(data, data + length);
    // libavcodec may read past the end of the data, so zeroed padding follows it, left out of the
    // packet's size.
    input_.resize(length + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    packet_->data = input_.data();
    packet_->size = int(length);
    const int sent = avcodec_send_packet(context_, packet_);
    // The packet only borrows input_, whose memory may move at the next assign.
    packet_->data = nullptr;
    packet_->size = 0;
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return false;
    // Receiving clears the frame it is given, so each picture is taken in a frame of its
    // own and the latest kept.
    bool picture = false;
    while (avcodec_receive_frame(context_, received_) == 0) {
        // av_frame_move_ref overwrites its target without freeing it, so the former picture is let
        // go first.
        av_frame_unref(frame_);
        av_frame_move_ref(frame_, received_);
        picture = true;
    }
    // When the sample gave no picture, this also keeps ConvertToYuy2 from using the older one
    // still in frame_.
    hasPicture_ = picture;
    return picture;
}

void DecoderBinding::Keep(const uint8_t* data, size_t length)
{
    copy_.assign(data, data + std::min(length, copyCapacity_));
}

bool DecoderBinding::DecodeKept(const uint8_t* tail, size_t tailLength)
{
    // Keep never stores more than the capacity, so the subtraction cannot wrap. With a capacity of
    // 65536 and 60000 bytes kept, a tail of 10000 is cut to 5536.
    if (copy_.size() + tailLength > copyCapacity_)
        tailLength = copyCapacity_ - copy_.size();
    // Joined in a new buffer, so copy_ stays as kept and can be decoded again with another tail.
    std::vector<uint8_t> whole(copy_);
    whole.insert(whole.end(), tail, tail + tailLength);
    return Decode(whole.data(), whole.size());
}

bool DecoderBinding::ConvertToYuy2(uint8_t* out, size_t room, int width, int height)
{
    if (!hasPicture_ || !out || width <= 0 || height <= 0)
        return false;
    const size_t size = size_t(width) * size_t(height) * 2;
    if (room < size || frame_->width <= 0 || frame_->height <= 0)
        return false;
    // The converter is reused while sizes and formats match and otherwise freed and replaced, so
    // the result has to go back into converter_.
    converter_
        = sws_getCachedContext(converter_, frame_->width, frame_->height, AVPixelFormat(frame_->format),
            width, height, AV_PIX_FMT_YUYV422, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!converter_)
        return false;
    uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
    // YUY2 is packed: one plane, 2 bytes per pixel, so a row of 640 takes 1280 bytes.
    const int strides[4] = {width * 2, 0, 0, 0};
    return sws_scale(converter_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides)
        == height;
}

} // namespace h264decoder
