/*
 * Opens a media file with FFmpeg, reads it to the end and summarises each stream. Every non-empty
 * packet is counted and widens its stream's time span, and video packets also go through a decoder
 * to count real frames. The per-stream arrays and the result's streams share FFmpeg's stream
 * index, which ties a packet to its entry.
 */
#include "platform/testing/MediaProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <limits>
#include <memory>

namespace media::fixtures {

// Gives the first stream of that type or null. The pointer goes into streams, so it lasts only
// while that vector is unchanged.
const ProbedStream* ProbedFile::Find(const std::string& type) const
{
    for (const ProbedStream& s : streams)
        if (s.type == type)
            return &s;
    return nullptr;
}

ProbedFile ProbeMedia(const std::filesystem::path& path)
{
    ProbedFile result;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0)
        return result;
    // Created only after a successful open, as avformat_open_input frees the context itself when
    // it fails. From here on each return closes the input.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> owner(
        input, [](AVFormatContext* c) { avformat_close_input(&c); });
    if (avformat_find_stream_info(input, nullptr) < 0)
        return result;
    result.opened = true;
    result.format = input->iformat->name;
    // An unknown duration is a negative marker value, so this test leaves it at 0.
    if (input->duration > 0)
        result.duration = double(input->duration) / AV_TIME_BASE;

    std::vector<AVCodecContext*> decoders(input->nb_streams, nullptr);
    // The starting values are reversed extremes: a stream without time stamps keeps last below
    // first, and its seconds stay 0.
    std::vector<int64_t> first(input->nb_streams, std::numeric_limits<int64_t>::max());
    std::vector<int64_t> last(input->nb_streams, std::numeric_limits<int64_t>::min());
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* p = input->streams[i]->codecpar;
        ProbedStream s;
        s.type = av_get_media_type_string(p->codec_type) ? av_get_media_type_string(p->codec_type) : "";
        s.codec = avcodec_get_name(p->codec_id);
        s.width = p->width;
        s.height = p->height;
        s.sampleRate = p->sample_rate;
        s.channels = p->ch_layout.nb_channels;
        s.timeBase = av_q2d(input->streams[i]->time_base);
        result.streams.push_back(s);
        if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
            if (const AVCodec* codec = avcodec_find_decoder(p->codec_id)) {
                decoders[i] = avcodec_alloc_context3(codec);
                avcodec_parameters_to_context(decoders[i], p);
                // Freeing also nulls the pointer, so a stream whose decoder will not open is still
                // counted in packets but has no decoded frames.
                if (avcodec_open2(decoders[i], codec, nullptr) < 0)
                    avcodec_free_context(&decoders[i]);
            }
        }
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&](unsigned index) {
        while (avcodec_receive_frame(decoders[index], frame) >= 0) {
            ++result.streams[index].decodedFrames;
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(input, packet) >= 0) {
        const unsigned index = unsigned(packet->stream_index);
        if (index < input->nb_streams && packet->size > 0) {
            ProbedStream& s = result.streams[index];
            ++s.packets;
            if (packet->pts != AV_NOPTS_VALUE) {
                first[index] = std::min(first[index], packet->pts);
                // Minimum and maximum are used because packets can arrive out of presentation
                // order. Stamps 0 to 900 with a duration of 100 give a span of 0 to 1000, or 1.0
                // second at 1/1000.
                last[index] = std::max(last[index], packet->pts + std::max<int64_t>(packet->duration, 0));
            }
            if (decoders[index] && avcodec_send_packet(decoders[index], packet) >= 0)
                drain(index);
        }
        av_packet_unref(packet);
    }
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (decoders[i]) {
            // A null packet makes the decoder release frames it still holds for reordering;
            // without it decodedFrames could fall short.
            avcodec_send_packet(decoders[i], nullptr);
            drain(i);
            avcodec_free_context(&decoders[i]);
        }
        if (last[i] > first[i])
            result.streams[i].seconds = double(last[i] - first[i]) * av_q2d(input->streams[i]->time_base);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return result;
}

} // namespace media::fixtures
