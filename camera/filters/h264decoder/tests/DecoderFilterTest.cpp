/*
 * Drives the filter through its public interface with pictures encoded on the spot.
 * connectedDecoder negotiates the types, and Feeder plays the camera, stamping samples with rising
 * times and holding the picture buffer. The encoded samples come in two forms, since three-byte
 * start codes begin a sample at offset 0 while four-byte ones leave a byte in front and send the
 * filter down another path. Pictures are judged by their mean distance from the source, because
 * the coding is lossy.
 */
#include "camera/filters/h264decoder/H264Decoder.h"
#include "platform/capture/H264Pictures.h"
#include "platform/capture/SimulatedCaptureStream.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace h264decoder;
using Samples = std::vector<std::vector<uint8_t>>;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int64_t kInterval = 333333;

// Decoder has no public destructor, so the pointer has to end it through Release.
struct DecoderDeleter {
    void operator()(Decoder* d) const { d->Release(); }
};
using DecoderPtr = std::unique_ptr<Decoder, DecoderDeleter>;

MediaType h264Type(uint32_t subtype = kWavc)
{
    MediaType type;
    type.subtype = subtype;
    type.compression = subtype;
    type.frameDuration = kInterval;
    type.width = kWidth;
    type.height = kHeight;
    return type;
}

// SetInputType goes first, as GetMediaType fails without a connected input, and the type it offers
// is then set as the output.
DecoderPtr connectedDecoder()
{
    void* created = nullptr;
    EXPECT_EQ(GetClassObject(kClassId, &created), kOk);
    DecoderPtr decoder(static_cast<Decoder*>(created));
    EXPECT_EQ(decoder->SetInputType(h264Type(), 1, nullptr), kOk);
    MediaType output;
    EXPECT_EQ(decoder->GetMediaType(0, &output), kOk);
    EXPECT_EQ(decoder->SetOutputType(output), kOk);
    return decoder;
}

// Encoded once and shared, so tests that alter samples work on copies. The tests count on key
// pictures at 0 and 10; an empty list means there is no encoder.
const Samples& encoded()
{
    static const Samples samples = capture::encodeH264Pictures(
        capture::SimulatedCaptureStream::Yuy2Picture(kWidth, kHeight), kWidth, kHeight, 20, 10);
    return samples;
}

// The encoder leads pictures with four-byte start codes; many cameras use three.
Samples withThreeByteStartCodes(Samples samples)
{
    for (auto& s : samples) {
        if (s.size() > 4 && s[0] == 0 && s[1] == 0 && s[2] == 0 && s[3] == 1)
            s.erase(s.begin());
    }
    return samples;
}

// The decoder is held by reference and must outlive the feeder. Refused samples advance the time
// as well, so only the first sample and the first after Restart carry time 0, which restarts the
// stream.
class Feeder {
public:
    explicit Feeder(Decoder& decoder)
        : decoder_(decoder)
        , out_(size_t(kWidth) * kHeight * 2)
    {
    }

    // Whether a picture came out.
    bool Feed(const std::vector<uint8_t>& sample)
    {
        InputSample in{sample.data(), sample.size(), true, next_ * kInterval, (next_ + 1) * kInterval};
        ++next_;
        OutputSample out{out_.data(), out_.size()};
        const Result result = decoder_.Transform(in, out);
        if (result == kOk) {
            EXPECT_EQ(out.length, out_.size());
        }
        return result == kOk;
    }
    const std::vector<uint8_t>& Picture() const { return out_; }
    void Restart() { next_ = 0; }

private:
    Decoder& decoder_;
    std::vector<uint8_t> out_;
    int64_t next_ = 0;
};

// Mean distance of the luma bytes and of the chroma bytes from the picture encoded.
std::pair<double, double> distanceFromSource(const std::vector<uint8_t>& yuy2)
{
    const std::vector<uint8_t> source = capture::SimulatedCaptureStream::Yuy2Picture(kWidth, kHeight);
    double luma = 0;
    double chroma = 0;
    // YUY2 stores Y U Y V, so even offsets are luma and odd ones chroma: 76800 of each here.
    for (size_t i = 0; i < source.size(); ++i)
        (i % 2 ? chroma : luma) += std::abs(int(yuy2[i]) - int(source[i]));
    return {luma / double(source.size() / 2), chroma / double(source.size() / 2)};
}

TEST(H264Decoder, MediaTypes)
{
    DecoderPtr decoder = connectedDecoder();
    EXPECT_EQ(decoder->CheckInputType(h264Type(kWavc)), kOk);
    EXPECT_EQ(decoder->CheckInputType(h264Type(kAvc1)), kOk);
    EXPECT_EQ(decoder->CheckInputType(h264Type(fourCc('H', '2', '6', '4'))), kTypeNotAccepted);
    MediaType yuy2;
    yuy2.subtype = kYuy2;
    EXPECT_EQ(decoder->CheckTransform(h264Type(), yuy2), kOk);
    yuy2.subtype = kAvc1;
    EXPECT_EQ(decoder->CheckTransform(h264Type(), yuy2), kTypeNotAccepted);

    MediaType output;
    EXPECT_EQ(decoder->GetMediaType(-1, &output), kInvalidArgument);
    EXPECT_EQ(decoder->GetMediaType(1, &output), kNoMoreItems);
    ASSERT_EQ(decoder->GetMediaType(0, &output), kOk);
    EXPECT_EQ(output.subtype, kYuy2);
    EXPECT_EQ(output.bitCount, 16);
    EXPECT_EQ(output.imageSize, uint32_t(kWidth * kHeight * 2));
    size_t wanted = 0;
    // Half the needed 153600 bytes are granted; the wanted size is reported even though the call
    // fails.
    EXPECT_EQ(decoder->DecideBufferSize(kWidth * kHeight, &wanted), kFail);
    EXPECT_EQ(wanted, size_t(kWidth * kHeight * 2));

    int width = 0;
    int height = 0;
    int64_t rate = 0;
    EXPECT_EQ(decoder->GetSize(&width, &height), kOk);
    EXPECT_EQ(decoder->GetFrameRate(&rate), kOk);
    // 10000000 / 333333 gives 30 whole frames, reported in thousandths.
    EXPECT_EQ(rate, 30000);
    const char* version = nullptr;
    ASSERT_EQ(decoder->GetVersion(&version), kOk);
    EXPECT_EQ(std::string(version).rfind("libavcodec: version ", 0), 0u);
    // A second decoder in the graph is reported.
    EXPECT_EQ(decoder->SetInputType(h264Type(), 2, nullptr), kFalse);
}

TEST(H264Decoder, StreamDecodesToYuy2OfTheInputSize)
{
    ASSERT_FALSE(encoded().empty()) << "no H.264 encoder";
    DecoderPtr decoder = connectedDecoder();
    Feeder feeder(*decoder);
    const Samples samples = withThreeByteStartCodes(encoded());
    // The first sample carries the parameter sets and is decoded at once; the others one
    // sample late, so each delivers a picture.
    int pictures = 0;
    for (const auto& sample : samples)
        pictures += feeder.Feed(sample);
    EXPECT_EQ(pictures, int(samples.size()));
    // The picture held at the end belongs to the second to last sample; the last one is still only
    // kept.
    const auto [luma, chroma] = distanceFromSource(feeder.Picture());
    EXPECT_LT(luma, 6.0);
    EXPECT_LT(chroma, 2.0);
}

TEST(H264Decoder, LeadingBytesWaitForTheNextParameterSets)
{
    ASSERT_FALSE(encoded().empty());
    DecoderPtr decoder = connectedDecoder();
    Feeder feeder(*decoder);
    std::vector<int> delivered;
    for (size_t i = 0; i < encoded().size(); ++i) {
        if (feeder.Feed(encoded()[i]))
            delivered.push_back(int(i));
    }
    // The first sample only shows that samples start before their start code; decoding
    // starts with the next key picture.
    ASSERT_FALSE(delivered.empty());
    // The leading zero of 00 00 00 01 makes sample 0 set the offset flag and be dropped, samples 1
    // to 9 carry no parameter set, and sample 10 starts decoding.
    EXPECT_EQ(delivered.front(), 10);
    EXPECT_EQ(delivered.size(), encoded().size() - 10);
    EXPECT_LT(distanceFromSource(feeder.Picture()).first, 6.0);
}

TEST(H264Decoder, SamplesThatDeliverNothing)
{
    DecoderPtr decoder = connectedDecoder();
    Feeder feeder(*decoder);
    // Nine bytes are one short of what Transform looks at.
    EXPECT_FALSE(feeder.Feed(std::vector<uint8_t>(9, 0x01)));
    EXPECT_FALSE(feeder.Feed(std::vector<uint8_t>(64, 0x55))); // no start code
    const Samples samples = withThreeByteStartCodes(encoded());
    ASSERT_GT(samples.size(), 3u);
    // A picture that is not a key picture cannot start decoding.
    EXPECT_FALSE(feeder.Feed(samples[1]));
    EXPECT_TRUE(feeder.Feed(samples[0]));
    // This call delivers sample 0 again, from the kept copy.
    EXPECT_TRUE(feeder.Feed(samples[1]));
    // A sample at time 0 starts a new stream: the decoder waits for parameter sets again.
    feeder.Restart();
    EXPECT_FALSE(feeder.Feed(samples[2]));
    EXPECT_TRUE(feeder.Feed(samples[0]));

    // Sample 0 at time 0 would deliver a picture by itself, so it is the preroll flag alone that
    // stops it.
    InputSample preroll{samples[0].data(), samples[0].size(), true, 0, 1, true};
    std::vector<uint8_t> out(kWidth * kHeight * 2);
    OutputSample sink{out.data(), out.size()};
    EXPECT_EQ(decoder->Transform(preroll, sink), kFalse);
}

TEST(H264Decoder, DamagedStreamDropsPicturesAndRecovers)
{
    ASSERT_FALSE(encoded().empty());
    DecoderPtr decoder = connectedDecoder();
    Feeder feeder(*decoder);
    Samples samples = withThreeByteStartCodes(encoded());
    // A fixed seed gives the same damage in each run.
    uint32_t noise = 12345;
    for (size_t i = 1; i < 10; ++i) {
        // Starting at 8 leaves the start code at 0 to 2 and the unit's header byte at 3 intact, so
        // the noise reaches the codec instead of being turned away by the filter.
        for (size_t at = 8; at < samples[i].size(); at += 3) {
            noise = noise * 1103515245 + 12345;
            samples[i][at] = uint8_t(noise >> 16);
        }
    }
    samples[4].resize(samples[4].size() / 2);
    samples[5].assign(samples[5].size(), 0xFF); // its start code is gone
    // Five bytes are refused before the start code search. With sample 5 refused too, at least two
    // of the samples deliver nothing, which the count below relies on.
    samples[6].resize(5);
    int pictures = 0;
    for (const auto& sample : samples)
        pictures += feeder.Feed(sample);
    EXPECT_LT(pictures, int(samples.size()));
    // The key picture at 10 and the clean ones after it come through whole.
    EXPECT_LT(distanceFromSource(feeder.Picture()).first, 6.0);
}

TEST(H264Decoder, SettingsAndTexts)
{
    DecoderPtr decoder = connectedDecoder();
    int settings[Decoder::kSettings] = {};
    decoder->GetSettings(settings);
    EXPECT_EQ(std::vector<int>(settings, settings + 4), (std::vector<int>{0, 1, 0, 1}));
    const int changed[Decoder::kSettings] = {3, 4, 5, 6};
    decoder->SetSettings(changed);
    int32_t saved[3] = {};
    decoder->SaveSettings(saved);
    // Only the first three of 3, 4, 5, 6 are saved, so index 2 holds 5.
    EXPECT_EQ(saved[2], 5);
    char small[1];
    EXPECT_EQ(decoder->GetSourceFileName(nullptr, 0), kPointer);
    // No source file was given, so the name is empty, yet the terminating zero still needs one
    // byte.
    EXPECT_EQ(decoder->GetSourceFileName(small, 0), kOutOfMemory);
    EXPECT_EQ(decoder->GetSourceFileName(small, 1), kOk);
    const char* pages[2] = {};
    EXPECT_EQ(decoder->GetPages(pages, 2), 1);
    EXPECT_STREQ(pages[0], kPropertyPageClassId);
}

} // namespace
