/*
 * Paints a planar 4:2:0 test pattern, encodes it as one JPEG with libavcodec and, unless the
 * caller keeps them, cuts the Huffman table segments out of the result. The encoder is held to its
 * default tables because the receiver of a picture without tables can only fall back on the
 * standard ones. A failed encode leaves the result empty, and success and failure meet at one
 * block that frees the libav objects.
 */
#include "platform/capture/MjpegPicture.h"

#include "platform/base/ByteOrder.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
}

namespace capture {

namespace {

// Diagonal bands of light and colour, so a decoder has something to get wrong.
void paint(AVFrame* frame, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        uint8_t* row = frame->data[0] + y * frame->linesize[0];
        // The sum wraps at 220, so luma stays within 16 to 235: x + y = 230 gives 16 + 10 = 26.
        for (int x = 0; x < width; ++x)
            row[x] = uint8_t(16 + (x + y) % 220);
    }
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* cb = frame->data[1] + y * frame->linesize[1];
        uint8_t* cr = frame->data[2] + y * frame->linesize[2];
        for (int x = 0; x < width / 2; ++x) {
            cb[x] = uint8_t(64 + x % 128);
            cr[x] = uint8_t(64 + y % 128);
        }
    }
}

// Drops every define-Huffman-table segment before the scan.
std::vector<uint8_t> withoutHuffmanTables(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out(data, data + std::min<size_t>(size, 2));
    size_t at = 2;
    // Walks the segments after the two-byte start marker. The big-endian length counts its own two
    // bytes but not the marker, so a segment spans 2 + length: a length of 418 moves `at` on by
    // 420. The walk ends at the scan (0xDA), whose coded data carries no lengths; from there the
    // rest is copied whole.
    while (at + 4 <= size && data[at] == 0xFF) {
        const uint8_t marker = data[at + 1];
        const size_t length = readBE16(data + at + 2);
        if (marker == 0xDA)
            break;
        if (marker != 0xC4)
            out.insert(out.end(), data + at, data + std::min(size, at + 2 + length));
        at += 2 + length;
    }
    if (at < size)
        out.insert(out.end(), data + at, data + size);
    return out;
}

} // namespace

std::vector<uint8_t> encodeMjpegPicture(int width, int height, HuffmanTables tables)
{
    std::vector<uint8_t> out;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec)
        return out;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUVJ420P;
    context->time_base = {1, 30};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "huffman", "default", 0);
    const bool opened = avcodec_open2(context, codec, &options) >= 0;
    av_dict_free(&options);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    frame->format = context->pix_fmt;
    frame->width = width;
    frame->height = height;
    if (opened && av_frame_get_buffer(frame, 0) >= 0) {
        paint(frame, width, height);
        if (avcodec_send_frame(context, frame) >= 0 && avcodec_receive_packet(context, packet) >= 0)
            out = tables == HuffmanTables::Kept
                ? std::vector<uint8_t>(packet->data, packet->data + packet->size)
                : withoutHuffmanTables(packet->data, size_t(packet->size));
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return out;
}

} // namespace capture
