#pragma once
// Owners of FFmpeg's frames, packets and codec contexts, and the plain form of the full-range
// JPEG pixel formats. Header only: the JPEG decoder uses them without linking this layer.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace media {

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};

// The full-range "J" formats of JPEG decoders are deprecated in swscale, which wants the plain
// format with the range given apart.
inline AVPixelFormat PlainPixelFormat(AVPixelFormat format, bool* fullRange)
{
    *fullRange = true;
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        return AV_PIX_FMT_YUV411P;
    default:
        *fullRange = false;
        return format;
    }
}

// A converter from `frame`'s picture to full-range packed BGR of width x height; null when
// swscale refuses it. swscale's fast converters leave the last pixels of a row unwritten when
// the width is no multiple of 8, so such pictures take the exact one whatever flags ask.
inline SwsContext* MakeBgrConverter(const AVFrame* frame, int width, int height, int flags)
{
    if (width % 8 != 0)
        flags = SWS_BILINEAR | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND;
    bool fullRange = false;
    const AVPixelFormat source = PlainPixelFormat(AVPixelFormat(frame->format), &fullRange);
    SwsContext* converter = sws_alloc_context();
    if (!converter)
        return nullptr;
    av_opt_set_int(converter, "srcw", frame->width, 0);
    av_opt_set_int(converter, "srch", frame->height, 0);
    av_opt_set_int(converter, "src_format", source, 0);
    av_opt_set_int(converter, "src_range", fullRange ? 1 : 0, 0);
    av_opt_set_int(converter, "dstw", width, 0);
    av_opt_set_int(converter, "dsth", height, 0);
    av_opt_set_int(converter, "dst_format", AV_PIX_FMT_BGR24, 0);
    av_opt_set_int(converter, "dst_range", 1, 0);
    av_opt_set_int(converter, "sws_flags", flags, 0);
    if (sws_init_context(converter, nullptr, nullptr) < 0) {
        sws_freeContext(converter);
        return nullptr;
    }
    return converter;
}

} // namespace media
