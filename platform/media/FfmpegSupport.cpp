/*
 * Applies FFmpeg's process-wide settings, opens decoders with bounded pictures and threads for
 * demuxed streams, and words error codes.
 */
#include "platform/media/FfmpegSupport.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <mutex>

namespace media {

void PrepareFfmpeg()
{
    // Racing first callers wait here until both settings are in place.
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_QUIET);
        av_max_alloc(kMaxFfmpegAllocation);
    });
}

CodecContextPtr OpenStreamDecoder(AVStream* stream, int64_t maxPixels)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    CodecContextPtr context(avcodec_alloc_context3(codec));
    // The codec's header data and picture size come from the container, so they are copied before
    // avcodec_open2 reads them.
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return nullptr;
    // Tells the decoder which units the packet times are in.
    context->pkt_timebase = stream->time_base;
    context->thread_count = 1;
    context->max_pixels = maxPixels;
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

std::string FfmpegErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

} // namespace media
