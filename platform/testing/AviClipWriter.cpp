/*
 * Writes an AVI clip whose pictures and samples are computed from their numbers alone, so expected
 * values can be had from the same functions. The streams are described before the header is
 * written; then each turn of the loop paints, converts and encodes one picture and writes its
 * share of the sound. At the end the encoder is drained and the trailer written. Picture and sound
 * streams are each optional, but the frame loop sets the pace for both.
 */
#include "platform/testing/AviClipWriter.h"

#include "platform/media/FfmpegHelpers.h"

#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

// Freeing the context does not close its file, so that is done first. pb is still null when setup
// fails before the file is opened.
struct OutputDeleter {
    void operator()(AVFormatContext* context) const
    {
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

// The picture of frame index in packed blue-green-red, top row first.
void paintFrame(const AviClipShape& shape, int index, AVFrame* bgr)
{
    const AviClipColour top = TopColour(index);
    const AviClipColour bottom = BottomColour();
    for (int y = 0; y < shape.height; ++y) {
        // With an odd height the middle row belongs to the bottom: of 5 rows, 2 are top and 3
        // bottom.
        const AviClipColour& c = y < shape.height / 2 ? top : bottom;
        // Rows are found by linesize, since FFmpeg may pad each beyond 3 * width bytes.
        uint8_t* row = bgr->data[0] + y * bgr->linesize[0];
        for (int x = 0; x < shape.width; ++x) {
            row[3 * x] = c.blue;
            row[3 * x + 1] = c.green;
            row[3 * x + 2] = c.red;
        }
    }
}

bool writePackets(AVCodecContext* codec, AVFormatContext* output, AVStream* stream, AVPacket* packet)
{
    // The encoder answers with an error code when it wants another frame or is drained, which ends
    // the loop normally. The muxer takes over each packet's data and leaves the packet blank, so
    // one packet serves the whole clip.
    while (avcodec_receive_packet(codec, packet) == 0) {
        // The stream's time base is read here because writing the header may have changed it.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(output, packet) < 0)
            return false;
    }
    return true;
}

// Writes samples from up to, not including, to. Chunks start anew at each call: 34 samples in
// chunks of 10 give 10, 10, 10 and 4. samplesPerChunk must be above zero for the loop to advance.
bool writeSound(
    const AviClipShape& shape, AVFormatContext* output, AVStream* stream, int64_t from, int64_t to)
{
    for (int64_t first = from; first < to; first += shape.samplesPerChunk) {
        const int64_t count = std::min<int64_t>(shape.samplesPerChunk, to - first);
        std::unique_ptr<AVPacket, media::PacketDeleter> packet(av_packet_alloc());
        if (!packet || av_new_packet(packet.get(), int(count * 2 * shape.channels)) < 0)
            return false;
        auto* samples = reinterpret_cast<int16_t*>(packet->data);
        for (int64_t n = 0; n < count; ++n)
            for (int c = 0; c < shape.channels; ++c)
                samples[n * shape.channels + c] = SampleValue(first + n, c);
        packet->pts = packet->dts = first;
        packet->duration = count;
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(output, packet.get()) < 0)
            return false;
    }
    return true;
}

} // namespace

AviClipColour TopColour(int frame)
{
    // The ranges are 40 to 239, 41 to 200 and 0 to 255, so no cast wraps; frame 1 gives 93, 171,
    // 97. As 97 is odd, the last value differs throughout any 256 frames in a row.
    return {uint8_t(40 + (frame * 53) % 200), uint8_t(200 - (frame * 29) % 160), uint8_t((frame * 97) % 256)};
}

AviClipColour BottomColour()
{
    return {20, 60, 230};
}

int16_t SampleValue(int64_t sample, int channel)
{
    // Stays within 0 to 29,999, which fits 16 bits; sample 10 of channel 1 is 70 + 1000 = 1070.
    return int16_t((sample * 7 + channel * 1000) % 30000);
}

bool WriteAviClip(const std::filesystem::path& path, const AviClipShape& shape)
{
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "avi", path.c_str()) < 0)
        return false;
    std::unique_ptr<AVFormatContext, OutputDeleter> output(raw);

    // Opened for a clip without pictures too, since the frames below take their pixel format from
    // it.
    const AVCodec* encoder = avcodec_find_encoder(shape.mjpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_RAWVIDEO);
    std::unique_ptr<AVCodecContext, media::CodecDeleter> codec(avcodec_alloc_context3(encoder));
    if (!encoder || !codec)
        return false;
    codec->width = shape.width;
    codec->height = shape.height;
    // 4:4:4 keeps colour at full resolution, so the two halves do not blend through shared chroma
    // samples.
    codec->pix_fmt = shape.mjpeg ? AV_PIX_FMT_YUVJ444P : AV_PIX_FMT_BGR24;
    // One tick is one frame, so a frame's index serves as its pts: scale 1 and rate 25 give 40 ms
    // each.
    codec->time_base = {shape.scale, shape.rate};
    // Asks for a fixed quantiser of 2 instead of a bit rate; it must be set before the encoder is
    // opened.
    codec->flags |= AV_CODEC_FLAG_QSCALE;
    codec->global_quality = FF_QP2LAMBDA * 2;
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0)
        return false;
    AVStream* video = nullptr;
    if (shape.video) {
        video = avformat_new_stream(output.get(), nullptr);
        if (!video || avcodec_parameters_from_context(video->codecpar, codec.get()) < 0)
            return false;
        video->time_base = codec->time_base;
    }

    AVStream* sound = nullptr;
    if (shape.audioRate > 0) {
        sound = avformat_new_stream(output.get(), nullptr);
        if (!sound)
            return false;
        AVCodecParameters& p = *sound->codecpar;
        p.codec_type = AVMEDIA_TYPE_AUDIO;
        p.codec_id = AV_CODEC_ID_PCM_S16LE;
        av_channel_layout_default(&p.ch_layout, shape.channels);
        p.sample_rate = shape.audioRate;
        p.bits_per_coded_sample = 16;
        p.block_align = 2 * shape.channels;
        p.bit_rate = int64_t(shape.audioRate) * p.block_align * 8;
        sound->time_base = {1, shape.audioRate};
    }
    // Small clips need only a small place for the large-file index.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "reserve_index_space", "32", 0);
    const bool started = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0
        && avformat_write_header(output.get(), &options) >= 0;
    // Options the muxer did not take stay in the dictionary, so it is freed on success and failure
    // alike.
    av_dict_free(&options);
    if (!started)
        return false;

    std::unique_ptr<AVFrame, media::FrameDeleter> bgr(av_frame_alloc());
    std::unique_ptr<AVFrame, media::FrameDeleter> picture(av_frame_alloc());
    std::unique_ptr<AVPacket, media::PacketDeleter> packet(av_packet_alloc());
    if (!bgr || !picture || !packet)
        return false;
    bgr->format = AV_PIX_FMT_BGR24;
    bgr->width = shape.width;
    bgr->height = shape.height;
    picture->format = codec->pix_fmt;
    picture->width = shape.width;
    picture->height = shape.height;
    if (av_frame_get_buffer(bgr.get(), 0) < 0 || av_frame_get_buffer(picture.get(), 0) < 0)
        return false;
    // The encoder's full-range format is the plain one with the JPEG range, as swscale wants it.
    SwsContext* converter
        = sws_getContext(shape.width, shape.height, AV_PIX_FMT_BGR24, shape.width, shape.height,
            shape.mjpeg ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
    if (!converter)
        return false;
    if (shape.mjpeg) {
        const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
        // The two ones mark source and target as full range, so values are not squeezed into 16 to
        // 235; 1 << 16 is 1.0 in fixed point, for contrast and saturation unchanged.
        sws_setColorspaceDetails(converter, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
    }
    // Sound is written in step with the pictures, as a recorder interleaves it.
    const int64_t samplesPerFrame
        = shape.frames > 0 ? (shape.audioSamples + shape.frames - 1) / shape.frames : shape.audioSamples;
    int64_t soundWritten = 0;
    bool ok = true;
    for (int i = 0; i < shape.frames && ok; ++i) {
        paintFrame(shape, i, bgr.get());
        // The encoder may still hold the previous picture's buffer; this gives the frame a new one
        // in that case instead of painting over it.
        ok = av_frame_make_writable(picture.get()) >= 0;
        sws_scale(converter, bgr->data, bgr->linesize, 0, shape.height, picture->data, picture->linesize);
        picture->pts = i;
        ok = ok
            && (!video
                || (avcodec_send_frame(codec.get(), picture.get()) >= 0
                    && writePackets(codec.get(), output.get(), video, packet.get())));
        if (sound && ok) {
            // The share is rounded up and cut at the end: 100 samples over 3 frames go out as 34,
            // 34 and 32.
            const int64_t to = std::min<int64_t>(shape.audioSamples, soundWritten + samplesPerFrame);
            ok = writeSound(shape, output.get(), sound, soundWritten, to);
            soundWritten = to;
        }
    }
    sws_freeContext(converter);
    // Has samples left only when the clip has no frames, as the loop otherwise wrote them all.
    if (sound && ok)
        ok = writeSound(shape, output.get(), sound, soundWritten, shape.audioSamples);
    // A null frame drains the encoder; the packets it held back must be written before the
    // trailer.
    ok = ok
        && (!video
            || (avcodec_send_frame(codec.get(), nullptr) >= 0
                && writePackets(codec.get(), output.get(), video, packet.get())));
    return ok && av_write_trailer(output.get()) >= 0;
}
