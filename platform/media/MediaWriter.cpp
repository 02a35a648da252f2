/*
 * Records bottom-up BGR pictures and 16-bit PCM sound into an AVI or ASF file through FFmpeg. Open
 * sets up the encoders, creates the file and writes the header. WriteVideo and WriteAudio then
 * encode their data, or pack it as it stands for raw frames and AVI sound, and the file's end is
 * noted after each packet. The first failure sticks, and later writes return false until a new
 * Open. Close drains the encoders and writes the trailer, or has a cut file repaired up to the
 * last committed end. Video stamps count frame intervals; sound positions count samples per
 * channel.
 */
#include "platform/media/MediaWriter.h"

#include "platform/media/FfmpegHelpers.h"
#include "platform/media/FfmpegSupport.h"
#include "platform/media/RecordingRepair.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
}

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace media {

namespace {

constexpr int kIoBufferSize = 64 * 1024;

// Fixed quantiser: recordings are judged by eye, and no rate control has to guess a frame
// rate from time stamps that are slot numbers.
constexpr int kVideoQuantiser = 4;
constexpr int64_t kWmaBitRate = 32000;

AVCodecID CodecId(VideoCodec codec)
{
    switch (codec) {
    case VideoCodec::Mpeg4:
        return AV_CODEC_ID_MPEG4;
    case VideoCodec::Mjpeg:
        return AV_CODEC_ID_MJPEG;
    case VideoCodec::Wmv2:
        return AV_CODEC_ID_WMV2;
    case VideoCodec::Raw:
        return AV_CODEC_ID_RAWVIDEO;
    }
    return AV_CODEC_ID_NONE;
}

} // namespace

// Release frees the raw pointers and the descriptor; no destructor does, so each way out of an
// open file must go through it. A non-null output marks the writer as open. failed, error and
// frames outlive Release, so they can be asked for after Close.
struct MediaWriter::State {
    WriterFormat format;
    std::filesystem::path path;
    int fd = -1;
    AVFormatContext* output = nullptr;
    AVIOContext* io = nullptr;
    std::unique_ptr<AVCodecContext, CodecDeleter> video;
    std::unique_ptr<AVCodecContext, CodecDeleter> audio; // null for PCM
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    std::unique_ptr<AVFrame, FrameDeleter> picture;
    std::unique_ptr<AVFrame, FrameDeleter> sound;
    std::unique_ptr<AVPacket, PacketDeleter> packet;
    SwsContext* converter = nullptr;
    std::vector<int16_t> pendingSound; // interleaved samples waiting for a whole codec frame
    // Samples per channel: for PCM the end of the last block written, for an encoder the stamp of
    // its next frame.
    int64_t nextSample = 0;
    // Starts at -1 so that a first frame with stamp 0 gets through.
    int64_t lastVideoStamp = -1;
    int64_t frames = 0;
    // The file's end after the last piece that reached the disk whole.
    int64_t committedEnd = 0;
    bool failed = false;
    std::string error;

    // The muxer's output callback. write may take only part of the buffer, so it loops until all
    // is out. A result of 0 would loop for ever and is reported as a full disk. Failing here first
    // keeps the system's own reason, since Fail ignores those that follow.
    static int WritePacket(void* opaque, uint8_t* buffer, int size)
    {
        auto* self = static_cast<State*>(opaque);
        int done = 0;
        while (done < size) {
            const ssize_t n = ::write(self->fd, buffer + done, size_t(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                const int code = n < 0 ? errno : ENOSPC;
                self->Fail(std::string("writing the file failed: ") + std::strerror(code));
                return AVERROR(code);
            }
            done += int(n);
        }
        return size;
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        auto* self = static_cast<State*>(opaque);
        if (whence == AVSEEK_SIZE) {
            // Measuring the size moves the descriptor, so the old place is restored; otherwise the
            // next write would land at the end.
            const off_t here = ::lseek(self->fd, 0, SEEK_CUR);
            const off_t end = ::lseek(self->fd, 0, SEEK_END);
            ::lseek(self->fd, here, SEEK_SET);
            return end;
        }
        const off_t at = ::lseek(self->fd, offset, whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : at;
    }

    void Fail(std::string text)
    {
        if (!failed) {
            failed = true;
            error = std::move(text);
        }
    }

    // A piece is committed once the muxer's buffer has reached the file.
    void Commit()
    {
        if (failed)
            return;
        avio_flush(io);
        // avio_flush returns nothing; a failed write shows only in io->error.
        if (io->error < 0) {
            Fail("writing the file failed: " + FfmpegErrorText(io->error));
            return;
        }
        // Packets the muxer still holds back for interleaving are not counted yet.
        committedEnd = avio_tell(io);
    }

    // One packet into the file; false (with the reason) when it did not reach the disk whole.
    bool WritePacket(AVPacket* p)
    {
        // The muxer takes over the packet's data and leaves p blank, so the one shared packet can
        // be used again.
        const int written = av_interleaved_write_frame(output, p);
        if (written < 0) {
            Fail("writing the file failed: " + FfmpegErrorText(written));
            return false;
        }
        Commit();
        return !failed;
    }

    bool Mux(AVCodecContext* codec, AVStream* stream)
    {
        for (;;) {
            // EAGAIN means the encoder wants more input, AVERROR_EOF that it has been drained;
            // both are success. One frame sent may yield no packet or several.
            const int got = avcodec_receive_packet(codec, packet.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0) {
                Fail("encoding failed: " + FfmpegErrorText(got));
                return false;
            }
            // The muxer may have chosen another time base when the header was written. With 40 ms
            // frames and a stream counting milliseconds, stamp 25 becomes 25 * 40 = 1000.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (!WritePacket(packet.get()))
                return false;
        }
    }

    // Raw frames need no encoder: each is one packet of rows padded to four bytes.
    bool OpenRawVideo()
    {
        if (format.container != Container::Avi) {
            Fail("uncompressed frames are written to AVI only");
            return false;
        }
        videoStream = avformat_new_stream(output, nullptr);
        AVCodecParameters* p = videoStream->codecpar;
        p->codec_type = AVMEDIA_TYPE_VIDEO;
        p->codec_id = AV_CODEC_ID_RAWVIDEO;
        p->format = AV_PIX_FMT_BGR24;
        p->width = format.width;
        p->height = format.height;
        p->bits_per_coded_sample = 24;
        videoStream->time_base = {format.frameIntervalMs, 1000};
        return true;
    }

    bool OpenVideo()
    {
        if (format.video == VideoCodec::Raw)
            return OpenRawVideo();
        const AVCodec* encoder = avcodec_find_encoder(CodecId(format.video));
        if (!encoder) {
            Fail("no video encoder");
            return false;
        }
        video.reset(avcodec_alloc_context3(encoder));
        AVCodecContext* c = video.get();
        c->width = format.width;
        c->height = format.height;
        c->time_base = {format.frameIntervalMs, 1000};
        c->framerate = {1000, format.frameIntervalMs};
        c->gop_size = format.keyFrameInterval;
        // Without B-frames the packets leave in the order the frames went in.
        c->max_b_frames = 0;
        c->flags |= AV_CODEC_FLAG_QSCALE;
        // FFmpeg takes the quantiser in lambda units: 4 * 118 = 472.
        c->global_quality = FF_QP2LAMBDA * kVideoQuantiser;
        if (format.video == VideoCodec::Mjpeg) {
            c->pix_fmt = AV_PIX_FMT_YUVJ420P;
            c->color_range = AVCOL_RANGE_JPEG;
        } else {
            c->pix_fmt = AV_PIX_FMT_YUV420P;
        }
        // Some containers keep the codec's header data in their own header rather than in the
        // packets. The encoder must know this before avcodec_open2.
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int opened = avcodec_open2(c, encoder, nullptr);
        if (opened < 0) {
            Fail("the video encoder refused " + std::to_string(format.width) + " x "
                + std::to_string(format.height) + ": " + FfmpegErrorText(opened));
            return false;
        }
        videoStream = avformat_new_stream(output, nullptr);
        avcodec_parameters_from_context(videoStream->codecpar, c);
        videoStream->time_base = c->time_base;
        // Players choose a decoder by this tag; without it the muxer would write its own default
        // for MPEG-4.
        if (format.video == VideoCodec::Mpeg4 && format.container == Container::Avi)
            videoStream->codecpar->codec_tag = MKTAG('X', 'V', 'I', 'D');
        picture.reset(av_frame_alloc());
        picture->format = c->pix_fmt;
        picture->width = c->width;
        picture->height = c->height;
        if (av_frame_get_buffer(picture.get(), 0) < 0) {
            Fail("out of memory");
            return false;
        }
        converter = sws_getContext(c->width, c->height, AV_PIX_FMT_BGR24, c->width, c->height,
            format.video == VideoCodec::Mjpeg ? AV_PIX_FMT_YUV420P : c->pix_fmt, SWS_BILINEAR, nullptr,
            nullptr, nullptr);
        if (!converter) {
            Fail("no colour converter");
            return false;
        }
        if (format.video == VideoCodec::Mjpeg) {
            const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
            // The two ones mark source and target as full range; 0 and 1 << 16 leave brightness,
            // contrast and saturation unchanged.
            sws_setColorspaceDetails(converter, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
        }
        return true;
    }

    // Needs format.audio to be set, which Open checks. AVI gets the PCM as it comes and audio
    // stays null; WriteAudio and Close choose their path by that. ASF gets WMA at a fixed bit
    // rate.
    bool OpenAudio()
    {
        const WAVEFORMATEX& wave = *format.audio;
        if (wave.wFormatTag != WAVE_FORMAT_PCM || wave.wBitsPerSample != 16 || wave.nChannels < 1
            || wave.nChannels > 2 || wave.nSamplesPerSec == 0) {
            Fail("the sound format is not 16-bit PCM");
            return false;
        }
        audioStream = avformat_new_stream(output, nullptr);
        if (format.container == Container::Avi) {
            AVCodecParameters* p = audioStream->codecpar;
            p->codec_type = AVMEDIA_TYPE_AUDIO;
            p->codec_id = AV_CODEC_ID_PCM_S16LE;
            p->sample_rate = int(wave.nSamplesPerSec);
            av_channel_layout_default(&p->ch_layout, wave.nChannels);
            p->bits_per_coded_sample = 16;
            // Stereo at 44100 Hz has blocks of 4 bytes and 44100 * 4 * 8 = 1,411,200 bits a
            // second.
            p->block_align = wave.nChannels * 2;
            p->bit_rate = int64_t(wave.nSamplesPerSec) * p->block_align * 8;
            audioStream->time_base = {1, int(wave.nSamplesPerSec)};
            return true;
        }
        const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
        if (!encoder) {
            Fail("no sound encoder");
            return false;
        }
        audio.reset(avcodec_alloc_context3(encoder));
        AVCodecContext* c = audio.get();
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        c->sample_rate = int(wave.nSamplesPerSec);
        av_channel_layout_default(&c->ch_layout, wave.nChannels);
        c->bit_rate = kWmaBitRate;
        c->time_base = {1, c->sample_rate};
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int opened = avcodec_open2(c, encoder, nullptr);
        if (opened < 0) {
            Fail("the sound encoder refused the format: " + FfmpegErrorText(opened));
            return false;
        }
        avcodec_parameters_from_context(audioStream->codecpar, c);
        audioStream->time_base = c->time_base;
        sound.reset(av_frame_alloc());
        sound->format = c->sample_fmt;
        sound->nb_samples = c->frame_size > 0 ? c->frame_size : 1024;
        sound->sample_rate = c->sample_rate;
        av_channel_layout_copy(&sound->ch_layout, &c->ch_layout);
        if (av_frame_get_buffer(sound.get(), 0) < 0) {
            Fail("out of memory");
            return false;
        }
        return true;
    }

    // Encodes the pending samples a codec frame at a time; at the end the last part frame is
    // filled with silence.
    bool EncodeSound(bool last)
    {
        const int channels = format.audio->nChannels;
        // For a stereo frame of 2048 samples this is 4096 values. With 5000 pending, one frame is
        // encoded and 904 values wait for the next call.
        const size_t frameSamples = size_t(sound->nb_samples) * size_t(channels);
        // An empty queue is left empty, so no frame of pure silence is added at the end.
        if (last && !pendingSound.empty() && pendingSound.size() < frameSamples)
            pendingSound.resize(frameSamples, 0);
        size_t used = 0;
        while (pendingSound.size() - used >= frameSamples) {
            // The encoder may still hold the last frame's buffer; writing into it would alter
            // sound not yet encoded.
            if (av_frame_make_writable(sound.get()) < 0) {
                Fail("out of memory");
                return false;
            }
            // The encoder wants one float plane per channel, from -1 to 1: the interleaved pair
            // 16384, -32768 becomes 0.5 in the first plane and -1.0 in the second.
            for (int ch = 0; ch < channels; ++ch) {
                auto* plane = reinterpret_cast<float*>(sound->data[ch]);
                for (int i = 0; i < sound->nb_samples; ++i)
                    plane[i] = float(pendingSound[used + size_t(i * channels + ch)]) / 32768.0f;
            }
            sound->pts = nextSample;
            nextSample += sound->nb_samples;
            used += frameSamples;
            if (avcodec_send_frame(audio.get(), sound.get()) < 0) {
                Fail("encoding the sound failed");
                return false;
            }
            if (!Mux(audio.get(), audioStream))
                return false;
        }
        pendingSound.erase(pendingSound.begin(), pendingSound.begin() + ptrdiff_t(used));
        return true;
    }

    bool WriteRawFrame(const uint8_t* bits, int stride, int64_t timeStamp)
    {
        const int width = format.width;
        const int height = format.height;
        const size_t row = size_t(width) * 3;
        // Rounds up to a multiple of 4: a width of 10 gives 30 bytes, padded to 32.
        const size_t padded = (row + 3) & ~size_t(3);
        AVPacket* p = packet.get();
        if (av_new_packet(p, int(padded * size_t(height))) < 0) {
            Fail("out of memory");
            return false;
        }
        // The muxer states the rows top-down for a frame without a codec tag.
        for (int y = 0; y < height; ++y) {
            // The source is bottom-up, so output row 0 comes from the last source row; in a
            // picture of 4 rows that is bits + 3 * stride. The padding is zeroed because a new
            // packet's bytes are not set.
            uint8_t* to = p->data + size_t(y) * padded;
            std::memcpy(to, bits + ptrdiff_t(height - 1 - y) * stride, row);
            std::memset(to + row, 0, padded - row);
        }
        p->pts = p->dts = timeStamp;
        p->duration = 1;
        p->stream_index = videoStream->index;
        p->flags |= AV_PKT_FLAG_KEY;
        lastVideoStamp = timeStamp;
        if (!WritePacket(p))
            return false;
        ++frames;
        return true;
    }

    // Encoders and muxer go before the I/O context that output->pb points at, and the descriptor
    // goes last. Nothing is flushed here, so Close has to commit first. Cleared pointers make a
    // second call harmless.
    void Release()
    {
        sws_freeContext(converter);
        converter = nullptr;
        video.reset();
        audio.reset();
        if (output) {
            avformat_free_context(output);
            output = nullptr;
        }
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
};

MediaWriter::MediaWriter() = default;

MediaWriter::~MediaWriter()
{
    // An open file is finished or repaired even when its owner never called Close.
    if (IsOpen())
        Close();
}

bool MediaWriter::HasEncoder(VideoCodec codec)
{
    if (codec == VideoCodec::Raw)
        return true;
    return avcodec_find_encoder(CodecId(codec)) != nullptr;
}

bool MediaWriter::Open(const std::filesystem::path& path, const WriterFormat& format)
{
    if (IsOpen())
        Close();
    state_ = std::make_unique<State>();
    State& s = *state_;
    s.format = format;
    s.path = path;
    // 4:2:0 colour planes have half the width and height, so odd sizes are refused, for raw frames
    // too.
    if (format.width <= 0 || format.height <= 0 || format.width % 2 || format.height % 2
        || format.frameIntervalMs <= 0) {
        s.Fail("the picture size or frame interval is not one a codec takes");
        return false;
    }
    const char* muxer = format.container == Container::Avi ? "avi" : "asf";
    if (avformat_alloc_output_context2(&s.output, nullptr, muxer, nullptr) < 0 || !s.output) {
        s.Fail(std::string("no ") + muxer + " writer");
        return false;
    }
    // The encoders come before the file is opened with O_TRUNC, so settings they refuse leave an
    // existing file untouched.
    bool ok = s.OpenVideo() && (!format.audio || s.OpenAudio());
    if (ok) {
        s.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (s.fd < 0) {
            s.Fail(std::string("the file cannot be created: ") + std::strerror(errno));
            ok = false;
        }
    }
    if (ok) {
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        s.io = avio_alloc_context(buffer, kIoBufferSize, 1, &s, nullptr, &State::WritePacket, &State::Seek);
        s.output->pb = s.io;
        s.packet.reset(av_packet_alloc());
        const int header = avformat_write_header(s.output, nullptr);
        if (header < 0) {
            s.Fail("the file header cannot be written: " + FfmpegErrorText(header));
            ok = false;
        } else {
            // Puts the header inside committedEnd, so a later repair has at least that much to
            // build on.
            s.Commit();
            ok = !s.failed;
        }
    }
    if (!ok) {
        // Noted first because Release resets fd. The state itself is kept so that Error can still
        // give the reason.
        const bool created = s.fd >= 0;
        s.Release();
        if (created)
            std::filesystem::remove(path);
        s.output = nullptr;
        return false;
    }
    return true;
}

bool MediaWriter::IsOpen() const
{
    return state_ && state_->output;
}

bool MediaWriter::WriteVideo(const uint8_t* bits, int stride, int64_t timeStamp)
{
    if (!IsOpen() || state_->failed)
        return false;
    State& s = *state_;
    // Going back is treated like a repeat: after stamp 7, frames stamped 5 or 7 are dropped
    // without being counted, and 8 is encoded.
    if (timeStamp <= s.lastVideoStamp)
        return true; // that slot is taken: the frame is a repeat
    if (s.format.video == VideoCodec::Raw)
        return s.WriteRawFrame(bits, stride, timeStamp);
    if (av_frame_make_writable(s.picture.get()) < 0) {
        s.Fail("out of memory");
        return false;
    }
    const int height = s.format.height;
    // The picture is flipped by starting at the last row and stepping back: 480 rows of 1920 bytes
    // start at offset 479 * 1920 = 919,680 with a stride of -1920.
    const uint8_t* top[1] = {bits + ptrdiff_t(height - 1) * stride};
    const int strides[1] = {-stride};
    sws_scale(s.converter, top, strides, 0, height, s.picture->data, s.picture->linesize);
    s.picture->pts = timeStamp;
    s.lastVideoStamp = timeStamp;
    if (avcodec_send_frame(s.video.get(), s.picture.get()) < 0) {
        s.Fail("encoding a frame failed");
        return false;
    }
    if (!s.Mux(s.video.get(), s.videoStream))
        return false;
    ++s.frames;
    return true;
}

bool MediaWriter::WriteAudio(const uint8_t* bytes, size_t length, int64_t sample)
{
    if (!IsOpen() || state_->failed || !state_->audioStream)
        return false;
    State& s = *state_;
    // Stereo blocks are 4 bytes; a length of 10 would split one and put later samples in the wrong
    // channel, so it is refused.
    const size_t block = size_t(s.format.audio->nChannels) * 2;
    if (length % block)
        return false;
    const int64_t samples = int64_t(length / block);
    if (samples == 0)
        return true;
    if (!s.audio) {
        // Stamps must not run backwards, so an overlapping block moves behind what was written: at
        // nextSample 4800, a block of 480 stamped 4700 goes to 4800 and nextSample becomes 5280.
        if (sample < s.nextSample)
            sample = s.nextSample;
        AVPacket* p = s.packet.get();
        if (av_new_packet(p, int(length)) < 0) {
            s.Fail("out of memory");
            return false;
        }
        std::memcpy(p->data, bytes, length);
        p->pts = p->dts = sample;
        p->duration = samples;
        p->stream_index = s.audioStream->index;
        p->flags |= AV_PKT_FLAG_KEY;
        if (!s.WritePacket(p))
            return false;
        s.nextSample = sample + samples;
        return true;
    }
    // A jump forward (a gap in the sound) is kept as silence so that sound stays in step.
    const int64_t queued = s.nextSample + int64_t(s.pendingSound.size() / s.format.audio->nChannels);
    // With nextSample 4096 and 904 stereo values pending, the queue ends at 4096 + 452 = 4548; a
    // block at 5000 first adds 452 samples, or 904 values, of silence. An earlier block is simply
    // appended.
    if (sample > queued)
        s.pendingSound.resize(s.pendingSound.size() + size_t(sample - queued) * s.format.audio->nChannels, 0);
    const auto* pcm = reinterpret_cast<const int16_t*>(bytes);
    s.pendingSound.insert(s.pendingSound.end(), pcm, pcm + length / 2);
    return s.EncodeSound(false);
}

bool MediaWriter::Close(std::optional<uint32_t> frameIntervalMs)
{
    if (!IsOpen())
        return false;
    State& s = *state_;
    if (!s.failed) {
        // The last part frame of sound must be encoded before the null frames below, which end the
        // input and let Mux fetch what the encoders still hold.
        if (s.audio)
            s.EncodeSound(true);
        if (!s.failed && s.video && avcodec_send_frame(s.video.get(), nullptr) >= 0)
            s.Mux(s.video.get(), s.videoStream);
        if (!s.failed && s.audio && avcodec_send_frame(s.audio.get(), nullptr) >= 0)
            s.Mux(s.audio.get(), s.audioStream);
    }
    if (!s.failed) {
        // This also writes the packets still held for interleaving, so the commit comes after it.
        const int trailer = av_write_trailer(s.output);
        if (trailer < 0)
            s.Fail("finishing the file failed: " + FfmpegErrorText(trailer));
        else
            s.Commit();
    }
    const bool complete = !s.failed;
    // These changes go to the descriptor directly and not through the muxer's buffer, so they wait
    // until the trailer is committed.
    if (complete && frameIntervalMs && s.format.container == Container::Avi)
        SetAviFrameInterval(s.fd, *frameIntervalMs);
    if (complete && s.format.container == Container::Avi && s.audioStream && !s.audio) {
        SetAviAudioBlockRate(s.fd);
        WidenAviPcmFormat(s.fd);
    }
    // What lies beyond committedEnd may be only part of a packet, so the repair is told where the
    // whole pieces end. It needs the descriptor, which Release closes afterwards.
    if (!complete) {
        if (s.format.container == Container::Avi)
            RepairCutAvi(s.fd, s.committedEnd);
        else
            RepairCutAsf(s.fd, s.committedEnd);
    }
    s.Release();
    return complete;
}

bool MediaWriter::Failed() const
{
    return state_ && state_->failed;
}

std::string MediaWriter::Error() const
{
    return state_ ? state_->error : std::string();
}

int64_t MediaWriter::FramesWritten() const
{
    return state_ ? state_->frames : 0;
}

} // namespace media
