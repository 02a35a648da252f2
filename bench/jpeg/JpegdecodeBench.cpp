// One 1920x1080 MJPEG camera frame (4:2:2, quality 85, about 500 KB, encoded once before any
// benchmark runs) decoded to packed BGR, through Jpegdecode and through a bare libavcodec +
// swscale loop doing the same work; the ratio of the two is the wrapper's cost and should stay
// at most 1.1.
#include "platform/testing/MjpegEncoder.h"
#include "support/jpeg/Jpegdecode.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace {

// Decodes the same JPEG frame in two benchmarks, one through the wrapper and one with direct
// library calls. Each sets up its decoder once, outside the timed loop, then allocates, fills and
// frees a fresh picture on every pass, so both carry the same memory cost.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

const std::vector<uint8_t> kFrame = encodeCameraMjpeg(kWidth, kHeight);

const std::vector<uint8_t>& frame()
{
    return kFrame;
}

void BM_Jpegdecode(benchmark::State& state)
{
    Jpegdecode decoder;
    decoder.initFFmpeg();
    const auto& data = frame();
    for (auto _ : state) {
        int width = 0, height = 0;
        // Reading the size is timed too, because decodeImage needs the width and height passed in.
        decoder.getJPEGSize(data.data(), int(data.size()), &width, &height);
        unsigned char* picture = nullptr;
        if (!decoder.decodeImage(data.data(), int(data.size()), &picture, width, height))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(picture);
        // The picture belongs to the caller after decodeImage, so it is freed here on every pass.
        std::free(picture);
    }
    state.counters["frame_kb"] = double(frame().size()) / 1024;
}
BENCHMARK(BM_Jpegdecode)->Unit(benchmark::kMillisecond);

void BM_BareLibavcodec(benchmark::State& state)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_open2(context, codec, nullptr);
    AVFrame* decoded = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* sws = nullptr;
    const auto& data = frame();
    for (auto _ : state) {
        packet->data = const_cast<uint8_t*>(data.data());
        packet->size = int(data.size());
        // A JPEG picture depends on no other frame, so one packet sent gives one frame to receive.
        avcodec_send_packet(context, packet);
        avcodec_receive_frame(context, decoded);
        // The cached context is reused while size and format stay the same, so only the first pass
        // pays for building it.
        sws = sws_getCachedContext(sws, decoded->width, decoded->height, AVPixelFormat(decoded->format),
            decoded->width, decoded->height, AV_PIX_FMT_BGR24, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        // Three bytes a pixel with no row padding: 1920 x 1080 x 3 = 6,220,800 bytes, with a
        // stride of 5760. Packed BGR uses only the first plane; the other pointers stay null.
        auto* out = static_cast<uint8_t*>(std::malloc(size_t(decoded->width) * decoded->height * 3));
        uint8_t* dst[4] = {out};
        int dstStride[4] = {decoded->width * 3};
        sws_scale(sws, decoded->data, decoded->linesize, 0, decoded->height, dst, dstStride);
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&decoded);
    avcodec_free_context(&context);
}
BENCHMARK(BM_BareLibavcodec)->Unit(benchmark::kMillisecond);

} // namespace
