/*
 * Turns the packets of one audio or video stream into samples with 100-ns times counted from the
 * file's start: 16-bit PCM of one or two channels, or bottom-up RGB pictures. Create checks the
 * stream's bounds, opens its codec and picks the subclass, whose constructor fixes the output
 * format before anything is decoded. Decode then hands each frame the codec gives to the
 * subclass's Convert, which fits it to that format and appends to the caller's queue. Both kinds
 * share nextTime_, the end of the last sample, which dates frames that carry no time stamp. After
 * a seek, Flush must come before the next packet.
 */
#include "platform/media/OutputDecoder.h"

#include "platform/media/FfmpegSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace media {

namespace {

constexpr AVRational hundredNanoseconds{1, 10000000};
// More than this many output frames from one decoded frame is a damaged frame, not sound.
constexpr int maxAudioFramesPerDecode = 384000 * 4;

using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// The half common to sound and pictures: feeding the codec and working out times. It owns the
// codec context and one frame that is reused for all output, so Convert must copy what it wants to
// keep.
class CodecDecoder : public OutputDecoder {
public:
    CodecDecoder(CodecContextPtr context, AVStream* stream, DWORD output, int64_t fileStart)
        : context_(std::move(context))
        , frame_(av_frame_alloc())
        , timeBase_(stream->time_base)
        , fileStart_(fileStart)
        , outputIndex_(output)
    {
    }

    void Decode(const AVPacket* packet, std::deque<MediaSample>& samples) override
    {
        // A null packet puts the codec into draining, and the loop below then collects the frames
        // it still held back.
        if (!frame_ || avcodec_send_packet(context_.get(), packet) < 0)
            return; // a packet the decoder refuses is skipped
        // One packet may give no frame or several. Reading until the codec has no more also leaves
        // it ready to accept the next packet.
        while (avcodec_receive_frame(context_.get(), frame_.get()) == 0) {
            Convert(frame_.get(), samples);
            av_frame_unref(frame_.get());
        }
    }

    void Flush() override
    {
        // This also ends draining, so a stream that was read to its end can be fed again after a
        // seek.
        avcodec_flush_buffers(context_.get());
        nextTime_ = -1;
    }

protected:
    virtual void Convert(AVFrame* frame, std::deque<MediaSample>& samples) = 0;

    // The frame's time from the file's start; frames without one follow the previous.
    int64_t FrameTime(const AVFrame* frame) const
    {
        const int64_t ts = frame->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE)
            return std::max<int64_t>(nextTime_, 0);
        // With a time base of 1/1000, a stamp of 1500 is 15000000 ticks; if the file starts at
        // 5000000, the result is 10000000, one second. Times before the start become 0.
        return std::max<int64_t>(av_rescale_q(ts, timeBase_, hundredNanoseconds) - fileStart_, 0);
    }

    int64_t Duration(int64_t ticks) const { return av_rescale_q(ticks, timeBase_, hundredNanoseconds); }

    CodecContextPtr context_;
    FramePtr frame_;
    AVRational timeBase_;
    int64_t fileStart_;
    DWORD outputIndex_;
    // In 100-ns units; -1 until a sample has been made since the start or the last flush, which
    // FrameTime turns into 0.
    int64_t nextTime_ = -1;
};

class AudioDecoder : public CodecDecoder {
public:
    AudioDecoder(CodecContextPtr context, AVStream* stream, DWORD output, int64_t fileStart)
        : CodecDecoder(std::move(context), stream, output, fileStart)
    {
        const AVCodecParameters* p = stream->codecpar;
        format_.wFormatTag = WAVE_FORMAT_PCM;
        // Sound with more than two channels is mixed down to stereo by the resampler.
        // AudioInBounds has ruled out zero channels, which Ticks relies on when it divides by the
        // block size.
        format_.nChannels = WORD(std::min(p->ch_layout.nb_channels, 2));
        // A rate outside this range is resampled: a 384000 Hz stream passes AudioInBounds but
        // comes out at 44100 Hz.
        format_.nSamplesPerSec
            = p->sample_rate >= 8000 && p->sample_rate <= 192000 ? DWORD(p->sample_rate) : 44100;
        format_.wBitsPerSample = 16;
        format_.nBlockAlign = WORD(format_.nChannels * 2);
        format_.nAvgBytesPerSec = format_.nSamplesPerSec * format_.nBlockAlign;
        output_.type.majortype = MajorType::Audio;
        const auto* bytes = reinterpret_cast<const BYTE*>(&format_);
        output_.type.format.assign(bytes, bytes + sizeof format_);
        output_.maxSampleSize = kMaxAudioSampleBytes;
    }

    ~AudioDecoder() override
    {
        swr_free(&resampler_);
        av_channel_layout_uninit(&inLayout_);
    }

    void Flush() override
    {
        // The resampler can hold samples from before the seek, so it is dropped too; the null
        // pointer makes PrepareResampler build a new one at the next frame.
        CodecDecoder::Flush();
        swr_free(&resampler_);
    }

private:
    // Keeps the resampler while the frames' layout, sample format and rate stay the same, and
    // rebuilds it when one changes mid-stream, so the output format never does. On failure
    // resampler_ is left null and the next frame tries again.
    bool PrepareResampler(AVFrame* frame)
    {
        const bool same = resampler_ && av_channel_layout_compare(&frame->ch_layout, &inLayout_) == 0
            && frame->format == inFormat_ && frame->sample_rate == inRate_;
        if (same)
            return true;
        swr_free(&resampler_);
        if (frame->ch_layout.nb_channels < 1 || frame->ch_layout.nb_channels > kMaxChannels
            || frame->sample_rate < 1 || frame->sample_rate > 384000)
            return false;
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, format_.nChannels);
        const int r
            = swr_alloc_set_opts2(&resampler_, &outLayout, AV_SAMPLE_FMT_S16, int(format_.nSamplesPerSec),
                &frame->ch_layout, AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        if (r < 0 || swr_init(resampler_) < 0) {
            swr_free(&resampler_);
            return false;
        }
        av_channel_layout_uninit(&inLayout_);
        av_channel_layout_copy(&inLayout_, &frame->ch_layout);
        inFormat_ = frame->format;
        inRate_ = frame->sample_rate;
        return true;
    }

    void Convert(AVFrame* frame, std::deque<MediaSample>& samples) override
    {
        if (!PrepareResampler(frame))
            return;
        // An upper bound that counts samples still buffered in the resampler; swr_convert may
        // return fewer, and only those are used.
        const int room = swr_get_out_samples(resampler_, frame->nb_samples);
        if (room <= 0 || room > maxAudioFramesPerDecode)
            return;
        pcm_.resize(size_t(room) * format_.nBlockAlign);
        uint8_t* out[1] = {pcm_.data()};
        const int frames = swr_convert(
            resampler_, out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (frames <= 0)
            return;
        // Must be read before nextTime_ is moved on below, since a frame without a stamp starts
        // there.
        const int64_t start = FrameTime(frame);
        const size_t total = size_t(frames) * format_.nBlockAlign;
        for (size_t offset = 0; offset < total; offset += kMaxAudioSampleBytes) {
            const size_t bytes = std::min<size_t>(kMaxAudioSampleBytes, total - offset);
            MediaSample sample;
            sample.output = outputIndex_;
            // Taken from the offset rather than by adding up durations, so rounding does not build
            // up from piece to piece.
            sample.time = QWORD(start + Ticks(offset));
            sample.duration = QWORD(Ticks(bytes));
            sample.flags = WM_SF_CLEANPOINT;
            sample.bytes.assign(pcm_.begin() + long(offset), pcm_.begin() + long(offset + bytes));
            samples.push_back(std::move(sample));
        }
        nextTime_ = start + Ticks(total);
    }

    int64_t Ticks(size_t bytes) const
    {
        // Rounds down to whole blocks and ticks. At 44100 Hz stereo, 176400 bytes are 44100
        // blocks, or 10000000 ticks.
        return int64_t(bytes / format_.nBlockAlign) * 10000000 / int64_t(format_.nSamplesPerSec);
    }

    WAVEFORMATEX format_;
    SwrContext* resampler_ = nullptr;
    AVChannelLayout inLayout_{};
    int inFormat_ = -1;
    int inRate_ = 0;
    std::vector<uint8_t> pcm_;
};

class VideoDecoder : public CodecDecoder {
public:
    VideoDecoder(CodecContextPtr context, AVStream* stream, DWORD output, int bitCount, int64_t fileStart)
        : CodecDecoder(std::move(context), stream, output, fileStart)
        , bitCount_(bitCount)
    {
        const AVCodecParameters* p = stream->codecpar;
        width_ = p->width;
        height_ = p->height;
        stride_ = dibStride(width_, WORD(bitCount_));
        VIDEOINFOHEADER info;
        info.rcSource = {0, 0, width_, height_};
        info.rcTarget = info.rcSource;
        info.dwBitRate = DWORD(std::clamp<int64_t>(p->bit_rate, 0, 0xFFFFFFFF));
        const AVRational rate = stream->avg_frame_rate;
        // 25/1 gives 400000 ticks a frame, 30000/1001 gives 333667. An unknown rate skips this, as
        // its denominator or numerator is 0.
        if (rate.num > 0 && rate.den > 0)
            info.AvgTimePerFrame = av_rescale(10000000, rate.den, rate.num);
        frameTicks_ = info.AvgTimePerFrame;
        info.bmiHeader.biWidth = width_;
        // A positive height declares the rows bottom-up, which Convert has to match.
        info.bmiHeader.biHeight = height_;
        info.bmiHeader.biBitCount = WORD(bitCount_);
        info.bmiHeader.biCompression = BI_RGB;
        info.bmiHeader.biSizeImage = DWORD(stride_) * DWORD(height_);
        output_.type.majortype = MajorType::Video;
        const auto* bytes = reinterpret_cast<const BYTE*>(&info);
        output_.type.format.assign(bytes, bytes + sizeof info);
        output_.maxSampleSize = info.bmiHeader.biSizeImage;
    }

    ~VideoDecoder() override { sws_freeContext(scaler_); }

private:
    void Convert(AVFrame* frame, std::deque<MediaSample>& samples) override
    {
        if (frame->width <= 0 || frame->height <= 0 || frame->format < 0)
            return;
        // Frames whose size differs from the stream's are scaled to the fixed output size. The
        // call frees the old context when the parameters change, so its result must replace
        // scaler_ even when it is null.
        scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height, AVPixelFormat(frame->format),
            width_, height_, bitCount_ == 32 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr,
            nullptr, nullptr);
        if (!scaler_)
            return;
        MediaSample sample;
        sample.output = outputIndex_;
        sample.bytes.resize(size_t(stride_) * size_t(height_));
        // A DIB's rows run bottom-up: write from the last row backwards.
        uint8_t* dst[4]
            = {sample.bytes.data() + size_t(stride_) * size_t(height_ - 1), nullptr, nullptr, nullptr};
        // The negative stride steps upwards through the buffer: with 480 rows of 1920 bytes, the
        // picture's top row goes to offset 919680 and the next to 917760.
        const int dstStride[4] = {-stride_, 0, 0, 0};
        if (sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, dst, dstStride) != height_)
            return;
        sample.time = QWORD(FrameTime(frame));
        // The frame's own duration wins; the stream's average stands in when it has none.
        const int64_t ticks = frame->pkt_duration > 0 ? Duration(frame->pkt_duration) : frameTicks_;
        sample.duration = QWORD(std::max<int64_t>(ticks, 0));
        // Every decoded picture stands on its own, whatever frame it was decoded from.
        sample.flags = WM_SF_CLEANPOINT;
        nextTime_ = int64_t(sample.time + sample.duration);
        samples.push_back(std::move(sample));
    }

    int bitCount_;
    LONG width_ = 0;
    LONG height_ = 0;
    LONG stride_ = 0;
    int64_t frameTicks_ = 0;
    SwsContext* scaler_ = nullptr;
};

bool VideoInBounds(const AVCodecParameters* p)
{
    // The product is taken in 64 bits because two large sides could overflow an int.
    return p->width > 0 && p->height > 0 && p->width <= kMaxFrameSide && p->height <= kMaxFrameSide
        && int64_t(p->width) * p->height <= kMaxFramePixels;
}

bool AudioInBounds(const AVCodecParameters* p)
{
    return p->ch_layout.nb_channels >= 1 && p->ch_layout.nb_channels <= kMaxChannels && p->sample_rate > 0
        && p->sample_rate <= 384000;
}

} // namespace

std::unique_ptr<OutputDecoder> OutputDecoder::Create(
    AVStream* stream, DWORD output, int videoBitCount, int64_t fileStart)
{
    const AVCodecParameters* p = stream->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_AUDIO && AudioInBounds(p)) {
        auto context = OpenStreamDecoder(stream, kMaxFramePixels);
        if (!context)
            return nullptr;
        return std::make_unique<AudioDecoder>(std::move(context), stream, output, fileStart);
    }
    // An attached picture is cover art stored as a video stream, not something to play.
    if (p->codec_type == AVMEDIA_TYPE_VIDEO && VideoInBounds(p)
        && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
        auto context = OpenStreamDecoder(stream, kMaxFramePixels);
        if (!context)
            return nullptr;
        return std::make_unique<VideoDecoder>(std::move(context), stream, output, videoBitCount, fileStart);
    }
    return nullptr;
}

} // namespace media
