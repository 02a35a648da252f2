#pragma once
// The anchors of the recorder benchmarks: libavcodec's MPEG-4 encoder and libavformat's AVI
// muxer on their own, set up as the recorders' writer sets them up (a key frame every 10, a
// fixed quantiser of 4, no B frames), fed one YUV 4:2:0 picture at a time.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <ctime>
#include <filesystem>

// This thread's processor time.
inline double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

class BareMpeg4Avi {
public:
    // tag: the stream's codec tag, or 0 for the muxer's own.
    BareMpeg4Avi(const std::filesystem::path& path, int width, int height, int intervalMs, uint32_t tag = 0)
    {
        avformat_alloc_output_context2(&output_, nullptr, "avi", path.c_str());
        const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        codec_ = avcodec_alloc_context3(encoder);
        codec_->width = width;
        codec_->height = height;
        codec_->time_base = {intervalMs, 1000};
        codec_->framerate = {1000, intervalMs};
        codec_->gop_size = 10;
        codec_->max_b_frames = 0;
        codec_->pix_fmt = AV_PIX_FMT_YUV420P;
        codec_->flags |= AV_CODEC_FLAG_QSCALE;
        codec_->global_quality = FF_QP2LAMBDA * 4;
        avcodec_open2(codec_, encoder, nullptr);
        stream_ = avformat_new_stream(output_, nullptr);
        avcodec_parameters_from_context(stream_->codecpar, codec_);
        stream_->time_base = codec_->time_base;
        if (tag)
            stream_->codecpar->codec_tag = tag;
        opened_ = avio_open(&output_->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0
            && avformat_write_header(output_, nullptr) >= 0;
        picture_ = av_frame_alloc();
        picture_->format = codec_->pix_fmt;
        picture_->width = width;
        picture_->height = height;
        av_frame_get_buffer(picture_, 0);
        packet_ = av_packet_alloc();
    }
    ~BareMpeg4Avi()
    {
        av_packet_free(&packet_);
        av_frame_free(&picture_);
        avcodec_free_context(&codec_);
        avio_closep(&output_->pb);
        avformat_free_context(output_);
    }
    BareMpeg4Avi(const BareMpeg4Avi&) = delete;
    BareMpeg4Avi& operator=(const BareMpeg4Avi&) = delete;

    bool Opened() const { return opened_; }
    // The picture to fill for the next frame.
    AVFrame* Picture()
    {
        av_frame_make_writable(picture_);
        return picture_;
    }
    // Encodes the filled picture as frame pts and writes what the encoder gives.
    void Write(int64_t pts)
    {
        picture_->pts = pts;
        avcodec_send_frame(codec_, picture_);
        Drain();
    }
    // The encoder's last packets, then the file's end.
    void Finish()
    {
        avcodec_send_frame(codec_, nullptr);
        Drain();
        av_write_trailer(output_);
    }

private:
    void Drain()
    {
        while (avcodec_receive_packet(codec_, packet_) == 0) {
            av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            av_interleaved_write_frame(output_, packet_);
        }
    }

    AVFormatContext* output_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVPacket* packet_ = nullptr;
    bool opened_ = false;
};
