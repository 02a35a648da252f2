/*
 * Encodes synthetic pictures and a sine tone into media files through libavcodec and libavformat.
 * A Writer owns the container and one reusable frame and packet, while each Encoder holds the
 * codec state of one stream. The calls have a fixed order: Begin, the Add methods, Start, the
 * Write methods, then End, because the header needs every stream's parameters and the trailer must
 * follow the last packet. Each step returns false on failure, and the destructors release whatever
 * was set up by then.
 */
#include "platform/testing/MediaFixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

namespace media::fixtures {

namespace {

// Owns the codec context but only borrows the stream, which belongs to the Writer's format
// context. A context that is still null marks a stream that was not added.
struct Encoder {
    AVCodecContext* context = nullptr;
    AVStream* stream = nullptr;
    ~Encoder() { avcodec_free_context(&context); }
};

class Writer {
public:
    ~Writer()
    {
        // The output file is closed before the format context that holds its handle is freed.
        // Formats flagged AVFMT_NOFILE do their own input and output and have no handle here.
        if (format_ && !(format_->oformat->flags & AVFMT_NOFILE))
            avio_closep(&format_->pb);
        avformat_free_context(format_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
    }

    bool Begin(const std::filesystem::path& path, const char* muxer)
    {
        // This setting is global: it silences libav logging for the whole process.
        av_log_set_level(AV_LOG_QUIET);
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        return frame_ && packet_
            && avformat_alloc_output_context2(&format_, nullptr, muxer, path.c_str()) >= 0;
    }

    bool AddVideo(Encoder& e, const char* codecName, const ClipShape& shape)
    {
        const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
        if (!codec || !(e.stream = avformat_new_stream(format_, nullptr))
            || !(e.context = avcodec_alloc_context3(codec)))
            return false;
        e.context->width = shape.width;
        e.context->height = shape.height;
        e.context->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one frame, so WriteVideoFrame can use the frame number as its time stamp.
        e.context->time_base = {1, shape.framesPerSecond};
        e.context->framerate = {shape.framesPerSecond, 1};
        e.context->gop_size = 5;
        e.context->bit_rate = 200000;
        return Finish(e);
    }

    bool AddAudio(
        Encoder& e, const char* codecName, AVSampleFormat sampleFormat, int sampleRate, int channels)
    {
        const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
        if (!codec || !(e.stream = avformat_new_stream(format_, nullptr))
            || !(e.context = avcodec_alloc_context3(codec)))
            return false;
        e.context->sample_fmt = sampleFormat;
        e.context->sample_rate = sampleRate;
        av_channel_layout_default(&e.context->ch_layout, channels);
        // One tick is one sample, so WriteAudio can use the running sample count as its time
        // stamp.
        e.context->time_base = {1, sampleRate};
        e.context->bit_rate = 64000;
        return Finish(e);
    }

    bool Start(const std::string& author, const std::string& title)
    {
        // Tags have to be in place before the header is written below.
        if (!author.empty())
            av_dict_set(&format_->metadata, "author", author.c_str(), 0);
        if (!title.empty())
            av_dict_set(&format_->metadata, "title", title.c_str(), 0);
        if (!(format_->oformat->flags & AVFMT_NOFILE)
            && avio_open(&format_->pb, format_->url, AVIO_FLAG_WRITE) < 0)
            return false;
        return avformat_write_header(format_, nullptr) >= 0;
    }

    bool WriteVideoFrame(Encoder& e, int index)
    {
        av_frame_unref(frame_);
        frame_->format = AV_PIX_FMT_YUV420P;
        frame_->width = e.context->width;
        frame_->height = e.context->height;
        if (av_frame_get_buffer(frame_, 0) < 0)
            return false;
        for (int plane = 0; plane < 3; ++plane) {
            const int rows = plane ? frame_->height / 2 : frame_->height;
            // Chroma 128 is neutral, which leaves plain grey. Frame 3 gets luma 16 + 60 = 76;
            // after frame 10 the values wrap, so frame 11 has the same luma as frame 0.
            const int value = plane ? 128 : FrameLuma(index);
            for (int y = 0; y < rows; ++y)
                std::fill_n(frame_->data[plane] + y * frame_->linesize[plane], frame_->linesize[plane],
                    uint8_t(value));
        }
        frame_->pts = index;
        return Encode(e, frame_);
    }

    bool WriteAudio(Encoder& e, double seconds)
    {
        // Codecs with a fixed frame length state it in frame_size; PCM leaves it at 0, and 1024 is
        // used.
        const int frameSize = e.context->frame_size > 0 ? e.context->frame_size : 1024;
        const int64_t total = int64_t(seconds * e.context->sample_rate);
        // Every frame is full, so the length is rounded up to whole frames: one second at 22050 Hz
        // in frames of 1024 takes 22 frames, or 22528 samples.
        for (int64_t done = 0; done < total; done += frameSize) {
            av_frame_unref(frame_);
            frame_->format = e.context->sample_fmt;
            frame_->nb_samples = frameSize;
            frame_->sample_rate = e.context->sample_rate;
            av_channel_layout_copy(&frame_->ch_layout, &e.context->ch_layout);
            if (av_frame_get_buffer(frame_, 0) < 0)
                return false;
            FillTone(done);
            frame_->pts = done;
            if (!Encode(e, frame_))
                return false;
        }
        return true;
    }

    // Encoders may hold packets back, so each is flushed with a null frame before the trailer.
    // Encoders without a context are skipped, which lets WriteAsf pass both whatever the clip
    // holds.
    bool End(std::initializer_list<Encoder*> encoders)
    {
        for (Encoder* e : encoders)
            if (e->context && !Encode(*e, nullptr))
                return false;
        return av_write_trailer(format_) >= 0;
    }

private:
    bool Finish(Encoder& e)
    {
        // Must be set before the codec is opened, since it decides whether the codec headers go
        // into extradata, which the parameters copied below carry to the muxer.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            e.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(e.context, e.context->codec, nullptr) < 0)
            return false;
        // Only a wish: avformat_write_header may replace it with a time base of the container's
        // own.
        e.stream->time_base = e.context->time_base;
        return avcodec_parameters_from_context(e.stream->codecpar, e.context) >= 0;
    }

    void FillTone(int64_t first)
    {
        const int channels = frame_->ch_layout.nb_channels;
        const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame_->format));
        for (int i = 0; i < frame_->nb_samples; ++i) {
            // A 440 Hz sine at half of full scale. Counting from the clip's first sample keeps the
            // phase unbroken across frames.
            const double v = 0.5 * std::sin(2 * M_PI * 440.0 * double(first + i) / frame_->sample_rate);
            for (int c = 0; c < channels; ++c) {
                if (frame_->format == AV_SAMPLE_FMT_S16) {
                    reinterpret_cast<int16_t*>(frame_->data[0])[i * channels + c] = int16_t(v * 32767);
                } else if (planar) {
                    // Planar formats have one buffer per channel; interleaved ones keep all
                    // channels in data[0], so channel c of sample i sits at i * channels + c.
                    reinterpret_cast<float*>(frame_->data[c])[i] = float(v);
                } else {
                    reinterpret_cast<float*>(frame_->data[0])[i * channels + c] = float(v);
                }
            }
        }
    }

    // Sends one frame, or null to flush, and writes every packet that is ready. EAGAIN means the
    // encoder wants more input and EOF that the flush is complete; both count as success.
    bool Encode(Encoder& e, AVFrame* frame)
    {
        if (avcodec_send_frame(e.context, frame) < 0)
            return false;
        for (;;) {
            const int r = avcodec_receive_packet(e.context, packet_);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0)
                return false;
            // Converts codec ticks to the stream's: with a codec base of 1/10 and a stream base of
            // 1/1000, stamp 3 becomes 300.
            av_packet_rescale_ts(packet_, e.context->time_base, e.stream->time_base);
            packet_->stream_index = e.stream->index;
            // This call takes over the packet's data and leaves the packet blank, so it can be
            // reused without an unref.
            if (av_interleaved_write_frame(format_, packet_) < 0)
                return false;
        }
    }

    AVFormatContext* format_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
};

} // namespace

bool WriteAsf(const std::filesystem::path& path, const ClipShape& shape)
{
    Writer writer;
    Encoder video, audio;
    if (!writer.Begin(path, "asf"))
        return false;
    if (shape.video && !writer.AddVideo(video, "wmv2", shape))
        return false;
    if (shape.audio && !writer.AddAudio(audio, "wmav2", AV_SAMPLE_FMT_FLTP, shape.sampleRate, shape.channels))
        return false;
    if (!writer.Start(shape.author, shape.title))
        return false;
    // Interleaved roughly by time: the muxer sorts the rest.
    if (shape.audio && !writer.WriteAudio(audio, shape.audioSeconds))
        return false;
    // Numbers start at firstFrame and are also the time stamps: firstFrame 20 with 10 frames at 10
    // a second covers 2.0 to 3.0 seconds.
    for (int i = shape.firstFrame; shape.video && i < shape.firstFrame + shape.frames; ++i)
        if (!writer.WriteVideoFrame(video, i))
            return false;
    return writer.End({&video, &audio});
}

bool WriteWav(const std::filesystem::path& path, int sampleRate, int channels, double seconds)
{
    Writer writer;
    Encoder audio;
    // The && chain keeps the calls in their required order and stops at the first failure. Empty
    // strings mean no tags.
    return writer.Begin(path, "wav")
        && writer.AddAudio(audio, "pcm_s16le", AV_SAMPLE_FMT_S16, sampleRate, channels)
        && writer.Start({}, {}) && writer.WriteAudio(audio, seconds) && writer.End({&audio});
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace media::fixtures
