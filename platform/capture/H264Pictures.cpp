/*
 * Encodes one still YUY2 picture as a run of H.264 samples with libavcodec. The picture is
 * converted once to planar 4:2:0, then the same frame is sent `count` times under rising
 * timestamps, and collect() takes the finished packets after each send and again after the flush.
 * The libav objects sit in owning pointers, so an early return frees them. A refused size, a
 * failed setup or a failed send in the loop gives an empty result.
 */
#include "platform/capture/H264Pictures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <memory>

namespace capture {

namespace {

struct Freer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
    void operator()(AVFrame* f) const { av_frame_free(&f); }
    void operator()(AVPacket* p) const { av_packet_free(&p); }
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

template <typename T> using Owned = std::unique_ptr<T, Freer>;

// Takes packets until the encoder returns a nonzero code, which can mean that it needs more input,
// has reached the end or has failed. The bytes are copied because the unref gives up the packet's
// buffer before its next use.
void collect(AVCodecContext* context, AVPacket* packet, std::vector<std::vector<uint8_t>>& out)
{
    while (avcodec_receive_packet(context, packet) == 0) {
        out.emplace_back(packet->data, packet->data + packet->size);
        av_packet_unref(packet);
    }
}

} // namespace

std::vector<std::vector<uint8_t>> encodeH264Pictures(
    const std::vector<uint8_t>& yuy2, int width, int height, int count, int keyInterval)
{
    std::vector<std::vector<uint8_t>> samples;
    // 4:2:0 keeps one chroma sample per 2 x 2 pixels, hence the even sizes; YUY2 takes two bytes
    // per pixel, so 640 x 480 needs 614400 bytes.
    if (width <= 0 || height <= 0 || width % 2 || height % 2 || yuy2.size() < size_t(width) * height * 2)
        return samples;
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec)
        return samples;
    Owned<AVCodecContext> context(avcodec_alloc_context3(codec));
    Owned<AVFrame> frame(av_frame_alloc());
    Owned<AVPacket> packet(av_packet_alloc());
    if (!context || !frame || !packet)
        return samples;
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = {1, 30};
    context->gop_size = keyInterval;
    context->max_b_frames = 0;
    av_opt_set(context->priv_data, "preset", "ultrafast", 0);
    av_opt_set(context->priv_data, "tune", "zerolatency", 0);
    av_opt_set(context->priv_data, "x264-params", "repeat-headers=1", 0);
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return samples;

    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return samples;
    Owned<SwsContext> converter(sws_getContext(width, height, AV_PIX_FMT_YUYV422, width, height,
        AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr));
    if (!converter)
        return samples;
    const uint8_t* source[4] = {yuy2.data(), nullptr, nullptr, nullptr};
    const int sourceStride[4] = {width * 2, 0, 0, 0};
    sws_scale(converter.get(), source, sourceStride, 0, height, frame->data, frame->linesize);

    for (int i = 0; i < count; ++i) {
        frame->pts = i;
        if (avcodec_send_frame(context.get(), frame.get()) < 0)
            return {};
        collect(context.get(), packet.get(), samples);
    }
    // A null frame starts the flush: pictures the encoder still holds come out in the last
    // collect().
    avcodec_send_frame(context.get(), nullptr);
    collect(context.get(), packet.get(), samples);
    return samples;
}

} // namespace capture
