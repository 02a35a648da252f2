/*
 * Makes repeatable JPEG frames and raw YUY2 data from computed patterns or from a given picture.
 * Pictures are tightly packed blue-green-red rows of width * 3 bytes. The encodeMjpeg overloads
 * and the busy variants go through FFmpeg, where Huffman tables and restart markers can be chosen;
 * encodeCameraMjpeg uses TurboJPEG instead. An encoder that fails to open or to encode gives an
 * empty vector.
 */
#include "platform/testing/MjpegEncoder.h"

#include <cmath>
#include <turbojpeg.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

std::vector<uint8_t> encodeMjpeg(const std::vector<uint8_t>& bgr, int width, int height, Chroma chroma)
{
    return encodeMjpeg(bgr, width, height, chroma, HuffmanTables::FittedToFrame, RestartMarkers::None);
}

std::vector<uint8_t> encodeMjpeg(const std::vector<uint8_t>& bgr, int width, int height, Chroma chroma,
    HuffmanTables tables, RestartMarkers restarts)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = width;
    context->height = height;
    context->pix_fmt = chroma == Chroma::Yuv422 ? AV_PIX_FMT_YUVJ422P : AV_PIX_FMT_YUVJ420P;
    context->time_base = {1, 30};
    context->flags |= AV_CODEC_FLAG_QSCALE;
    // Together with the QSCALE flag this asks for a fixed quantiser of 2, a fine one, instead of a
    // bit rate. The frame carries the same value below.
    context->global_quality = FF_QP2LAMBDA * 2;
    // Private options take effect when the codec is opened, so this has to come before
    // avcodec_open2. Any other choice keeps the encoder's default.
    if (tables == HuffmanTables::Standard)
        av_opt_set(context->priv_data, "huffman", "default", 0);
    // FFmpeg's encoder writes a restart interval of one MCU row, and a marker after every row,
    // when it codes a frame in slices.
    if (restarts == RestartMarkers::EveryMcuRow) {
        context->thread_type = FF_THREAD_SLICE;
        context->thread_count = 2;
    }
    std::vector<uint8_t> out;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return out;
    }
    AVFrame* frame = av_frame_alloc();
    frame->format = context->pix_fmt;
    frame->width = width;
    frame->height = height;
    frame->quality = context->global_quality;
    av_frame_get_buffer(frame, 0);
    SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, context->pix_fmt,
        SWS_BICUBIC, nullptr, nullptr, nullptr);
    const uint8_t* source[1] = {bgr.data()};
    int sourceStride[1] = {width * 3};
    sws_scale(sws, source, sourceStride, 0, height, frame->data, frame->linesize);
    AVPacket* packet = av_packet_alloc();
    // One picture yields one packet, so a single receive is enough and no flush is needed.
    if (avcodec_send_frame(context, frame) >= 0 && avcodec_receive_packet(context, packet) >= 0)
        out.assign(packet->data, packet->data + packet->size);
    av_packet_free(&packet);
    sws_freeContext(sws);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return out;
}

namespace {

std::vector<uint8_t> busyPicture(int width, int height)
{
    std::vector<uint8_t> bgr(size_t(width) * height * 3);
    // Neighbouring bytes jump by 31, which leaves much detail to code, and the shifted term alters
    // the pattern every 2048 bytes: byte 0 is 0, byte 1 is 31, byte 2048 is 1.
    for (size_t i = 0; i < bgr.size(); ++i)
        bgr[i] = uint8_t((i * 31) ^ (i >> 11));
    return bgr;
}

} // namespace

std::vector<uint8_t> encodeBusyMjpeg(int width, int height)
{
    return encodeMjpeg(busyPicture(width, height), width, height, Chroma::Yuv422);
}

// Differs from encodeBusyMjpeg only in the Huffman tables; the picture and chroma layout are the
// same.
std::vector<uint8_t> encodeBusyCameraMjpeg(int width, int height)
{
    return encodeMjpeg(busyPicture(width, height), width, height, Chroma::Yuv422, HuffmanTables::Standard,
        RestartMarkers::None);
}

std::vector<uint8_t> encodeCameraMjpeg(int width, int height)
{
    constexpr int kNoise = 27;
    std::vector<uint8_t> bgr(size_t(width) * height * 3);
    uint32_t noise = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Soft shading between 120 and 220 that changes slowly across the picture.
            const int shade = int(170 + 50 * std::sin(x / 300.0) * std::cos(y / 200.0));
            // Dark slanted strokes in the first 24 of every 72 rows: 28 of every 77 pixels, moving
            // 7 pixels left every 5 rows.
            const bool ink = (y / 24) % 3 == 0 && (x / 7 + y / 5) % 11 < 4;
            for (int c = 0; c < 3; ++c) {
                // A linear congruential generator with a fixed seed, so every run gives the same
                // picture. Unsigned arithmetic wraps by definition, and the top byte is taken
                // because the low bits repeat soonest.
                noise = noise * 1664525u + 1013904223u;
                // The noise runs from -13 to 13, and green and red lie 8 and 16 above blue. The
                // sum can reach -3 in dark ink, hence the clamp.
                const int v = shade - (ink ? 110 : 0) + c * 8 + int((noise >> 24) % kNoise) - kNoise / 2;
                bgr[(size_t(y) * width + x) * 3 + size_t(c)] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
    std::vector<uint8_t> out;
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // With jpeg null, TurboJPEG allocates the buffer itself, so it must go back through tjFree,
    // which accepts null too.
    if (handle
        && tjCompress2(
               handle, bgr.data(), width, width * 3, height, TJPF_BGR, &jpeg, &size, TJSAMP_422, 85, 0)
            == 0)
        out.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    if (handle)
        tjDestroy(handle);
    return out;
}

std::vector<uint8_t> busyYuy2Frame(int width, int height)
{
    std::vector<uint8_t> bytes(size_t(width) * height * 2);
    // Even bytes are luma from 16 to 235, odd bytes chroma from 128 to 191. The chroma moves up
    // one step every 512 bytes and starts again after 64 steps.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i % 2 ? 128 + (i >> 9) % 64 : 16 + (i * 7) % 220);
    return bytes;
}
