#pragma once
// The filter's hold on libavcodec for one stream: the opened decoder, its last picture, the
// conversion into YUY2, and the state of the stream so far (whether decoding has started,
// whether samples carry bytes before their first start code, and the copy of the previous
// sample that is decoded when the next one arrives).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace h264decoder {

class DecoderBinding {
public:
    // The codec numbering of the decoder's settings: 5 is H.264.
    static constexpr int kH264CodecId = 5;

    // Null when the codec id is not 1 to 300, is not one the binding decodes, or the decoder
    // does not open.
    static std::unique_ptr<DecoderBinding> Bind(int codecId, int width, int height);
    ~DecoderBinding();
    DecoderBinding(const DecoderBinding&) = delete;
    DecoderBinding& operator=(const DecoderBinding&) = delete;

    // Decodes one access unit's bytes; true when a picture came out. Never throws.
    bool Decode(const uint8_t* data, size_t length);
    // The last picture in YUY2 at width x height into out; false when it does not fit or
    // cannot be converted.
    bool ConvertToYuy2(uint8_t* out, size_t room, int width, int height);

    // The copy of the previous sample, from its start code; bounded by CopyCapacity.
    size_t CopyCapacity() const { return copyCapacity_; }
    void Keep(const uint8_t* data, size_t length);
    // Decodes the kept copy followed by `tail` bytes (the part of the next sample in front
    // of its start code, which ends the kept one).
    bool DecodeKept(const uint8_t* tail, size_t tailLength);

    bool started = false;
    bool offset = false;

private:
    DecoderBinding() = default;

    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVFrame* received_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* converter_ = nullptr;
    bool hasPicture_ = false;
    std::vector<uint8_t> input_; // padded as the decoder reads ahead
    std::vector<uint8_t> copy_;
    size_t copyCapacity_ = 0;
};

} // namespace h264decoder
