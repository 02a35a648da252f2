/*
 * Exercises the AVI calls from open to release on small clips written into a temporary folder.
 * WriteAviClip turns a shape into a file whose frame colours and sound values can be computed
 * again, so a test knows what each position must give. Tests open the clip, directly or through
 * OpenClip, take a stream by type and index, then read frames or sound from it. Tests of refusal
 * and damage read a good clip back as bytes, change or cut them and open the result.
 */
#include "platform/media/AviFile.h"

#include "platform/base/ByteOrder.h"
#include "platform/testing/AviClipWriter.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class AviFileTest : public ::testing::Test {
protected:
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array. A
    // fatal failure here keeps the test body from running without a folder.
    void SetUp() override
    {
        char pattern[] = "/tmp/avifile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    // Runs after the test body has returned, when the OpenClip locals in it have already let go of
    // their files.
    void TearDown() override { fs::remove_all(folder_); }

    // A clip gets a name of its own when an earlier one in the same test is still open, since the
    // same name means the same path. The check is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    fs::path Clip(const AviClipShape& shape, const std::string& name = "clip.avi")
    {
        const fs::path path = folder_ / name;
        EXPECT_TRUE(WriteAviClip(path, shape));
        return path;
    }

    // Opening the stream truncates, so a name may be used again once its earlier file is closed,
    // as the patched clips do.
    fs::path Bytes(const std::vector<char>& bytes, const std::string& name)
    {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }

    static std::vector<char> Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder_;
};

// The file and its first stream of a type, released together.
struct OpenClip {
    // Both start null, so a failed open leaves a null stream for the test to check.
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;

    OpenClip(const fs::path& path, DWORD type)
    {
        if (AVIFileOpen(&file, path) == AVIERR_OK)
            AVIFileGetStream(file, &stream, type, 0);
    }
    ~OpenClip()
    {
        // The stream goes first, then the file it came from.
        AVIStreamRelease(stream);
        AVIFileRelease(file);
    }
};

// Sums the differences of the three channels, stored as blue, green, red. Being off by 10, 5 and 9
// gives 24, just within the tolerance used for MJPEG.
int distance(const BYTE* bgr, AviClipColour c)
{
    return std::abs(bgr[0] - c.blue) + std::abs(bgr[1] - c.green) + std::abs(bgr[2] - c.red);
}

// The frame's rows are bottom-up: the clip's bottom half comes first in memory.
void expectFrame(const void* dib, int width, int height, int frame, int tolerance)
{
    // A fatal failure here leaves only this helper; the calling test goes on.
    ASSERT_NE(dib, nullptr);
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib, sizeof header);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, width);
    EXPECT_EQ(header.biHeight, height);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, BI_RGB);
    const BYTE* pixels = static_cast<const BYTE*>(dib) + sizeof header;
    // Rows are padded to a multiple of 4 bytes: 30 pixels take 90 bytes and a stride of 92.
    const int stride = dibStride(width, 24);
    // Both probes sit inside their half, away from the edge between the colours, where lossy
    // coding blends them. With 12 rows they are rows 3 and 8 in memory, of the halves 0 to 5 and 6
    // to 11.
    const BYTE* bottomRow = pixels + stride * (height / 4);
    const BYTE* topRow = pixels + stride * (height - 1 - height / 4);
    // The bottom colour is the same in every frame and shows that the picture is the right way up;
    // the top colour depends on the frame number and shows that the right frame came.
    EXPECT_LE(distance(bottomRow + 3 * (width / 2), BottomColour()), tolerance) << "frame " << frame;
    EXPECT_LE(distance(topRow + 3 * (width / 2), TopColour(frame)), tolerance) << "frame " << frame;
}

// Checks the file record, the stream records and the sound format against the shape. Picture and
// sound last equally long: 12 frames at 25 a second and 3840 samples at 8000 a second are both
// 0.48 s.
TEST_F(AviFileTest, RecordsDescribeTheFileAndItsStreams)
{
    AviClipShape shape;
    shape.width = 48;
    shape.height = 20;
    shape.frames = 12;
    shape.audioRate = 8000;
    shape.channels = 2;
    shape.audioSamples = 3840;
    const fs::path path = Clip(shape);

    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpen(&file, path), AVIERR_OK);
    AVIFILEINFOA info;
    ASSERT_EQ(AVIFileInfo(file, &info), AVIERR_OK);
    EXPECT_EQ(info.dwStreams, 2u);
    EXPECT_EQ(info.dwWidth, 48u);
    EXPECT_EQ(info.dwHeight, 20u);
    // Only the quotient is checked, as the same rate can be written with different scales.
    EXPECT_EQ(info.dwRate / info.dwScale, 25u);
    EXPECT_EQ(info.dwLength, 12u);

    PAVISTREAM video = nullptr;
    PAVISTREAM audio = nullptr;
    PAVISTREAM none = nullptr;
    ASSERT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0), AVIERR_OK);
    ASSERT_EQ(AVIFileGetStream(file, &audio, streamtypeAUDIO, 0), AVIERR_OK);
    // Index 1 asks for a second video stream, which the clip lacks; the out pointer must stay
    // null.
    EXPECT_EQ(AVIFileGetStream(file, &none, streamtypeVIDEO, 1), AVIERR_NODATA);
    EXPECT_EQ(none, nullptr);
    // The streams are used after this, so a stream must stay usable once the caller has released
    // its file.
    AVIFileRelease(file);

    AVISTREAMINFOA videoInfo;
    ASSERT_EQ(AVIStreamInfo(video, &videoInfo), AVIERR_OK);
    EXPECT_EQ(videoInfo.fccType, streamtypeVIDEO);
    EXPECT_EQ(videoInfo.fccHandler, mmioFOURCC('M', 'J', 'P', 'G'));
    EXPECT_EQ(videoInfo.rcFrame, (RECT{0, 0, 48, 20}));
    EXPECT_EQ(AVIStreamLength(video), 12);
    EXPECT_EQ(AVIStreamStart(video), 0);

    AVISTREAMINFOA audioInfo;
    ASSERT_EQ(AVIStreamInfo(audio, &audioInfo), AVIERR_OK);
    EXPECT_EQ(audioInfo.fccType, streamtypeAUDIO);
    // Two channels of 2 bytes make a sample of 4 bytes, and the sound's length below counts such
    // samples, not bytes.
    EXPECT_EQ(audioInfo.dwSampleSize, 4u);
    EXPECT_EQ(audioInfo.dwRate / audioInfo.dwScale, 8000u);
    EXPECT_EQ(AVIStreamLength(audio), 3840);

    LONG size = 0;
    // A null buffer asks only for the size, here the 18 bytes of a WAVEFORMATEX.
    ASSERT_EQ(AVIStreamReadFormat(audio, 0, nullptr, &size), AVIERR_OK);
    ASSERT_EQ(size, 18);
    std::vector<BYTE> format(static_cast<size_t>(size));
    // A separate variable keeps the right size for the next call, whatever the failing call writes
    // back.
    LONG tooSmall = size - 1;
    EXPECT_EQ(AVIStreamReadFormat(audio, 0, format.data(), &tooSmall), AVIERR_BUFFERTOOSMALL);
    ASSERT_EQ(AVIStreamReadFormat(audio, 0, format.data(), &size), AVIERR_OK);
    auto word = [&](size_t at) { return int(readLE16(format.data() + at)); };
    EXPECT_EQ(word(0), 1); // PCM
    EXPECT_EQ(word(2), 2); // channels
    // The rate is a 32-bit field read as two halves; 8000 fits the low one, so the high one must
    // be 0.
    EXPECT_EQ(word(4) | (word(6) << 16), 8000);
    EXPECT_EQ(word(12), 4); // block
    EXPECT_EQ(word(14), 16); // bits

    AVIStreamRelease(video);
    AVIStreamRelease(audio);
}

// Raw frames must match exactly, while MJPEG is lossy and may differ by 24 over the three
// channels.
TEST_F(AviFileTest, FramesComeInAnyOrderAsBottomUpRgb)
{
    struct Case {
        bool mjpeg;
        int tolerance;
    };
    for (const Case c : {Case{false, 0}, Case{true, 24}}) {
        SCOPED_TRACE(c.mjpeg ? "mjpeg" : "raw");
        AviClipShape shape;
        shape.width = 30; // rows padded to 92 bytes
        shape.height = 12;
        shape.frames = 40;
        shape.mjpeg = c.mjpeg;
        OpenClip clip(Clip(shape, c.mjpeg ? "mjpeg.avi" : "raw.avi"), streamtypeVIDEO);
        ASSERT_NE(clip.stream, nullptr);
        PGETFRAME frames = AVIStreamGetFrameOpen(clip.stream, nullptr);
        ASSERT_NE(frames, nullptr);
        // The order mixes single steps forward, a jump near the end, a step back, the same frame
        // twice and a return to the start, so a decoder relying on the previous position would
        // show a wrong top colour.
        for (LONG pos : {0, 1, 2, 3, 39, 38, 20, 20, 5, 30, 31, 0}) {
            SCOPED_TRACE(pos);
            expectFrame(AVIStreamGetFrame(frames, pos), 30, 12, int(pos), c.tolerance);
        }
        // Valid positions are 0 to 39. The good frame fetched afterwards shows that a refused
        // position does not spoil the decoder.
        EXPECT_EQ(AVIStreamGetFrame(frames, 40), nullptr);
        EXPECT_EQ(AVIStreamGetFrame(frames, -1), nullptr);
        expectFrame(AVIStreamGetFrame(frames, 7), 30, 12, 7, c.tolerance);
        AVIStreamGetFrameClose(frames);
    }
}

// A header asking for the stream's own size at 24 bits is accepted; each variation of it is
// refused.
TEST_F(AviFileTest, DecompressorTakesOnly24BitRgbOfTheStreamsSize)
{
    AviClipShape shape;
    shape.audioRate = 8000;
    shape.audioSamples = 800;
    const fs::path path = Clip(shape);
    OpenClip clip(path, streamtypeVIDEO);
    ASSERT_NE(clip.stream, nullptr);

    BITMAPINFOHEADER wanted;
    wanted.biWidth = shape.width;
    wanted.biHeight = shape.height;
    wanted.biBitCount = 24;
    // This value does not affect the pixels; finding it in the returned frame shows that the
    // caller's header is the one handed back.
    wanted.biXPelsPerMeter = 120;
    PGETFRAME frames = AVIStreamGetFrameOpen(clip.stream, &wanted);
    ASSERT_NE(frames, nullptr);
    BITMAPINFOHEADER header;
    std::memcpy(&header, AVIStreamGetFrame(frames, 0), sizeof header);
    EXPECT_EQ(header.biXPelsPerMeter, 120);
    AVIStreamGetFrameClose(frames);

    // The unary plus turns each lambda into a plain function pointer, giving the list one element
    // type. Each changes a single field of the header accepted above, so the refusal is due to
    // that field.
    for (auto change :
        {+[](BITMAPINFOHEADER& h) { h.biBitCount = 32; }, +[](BITMAPINFOHEADER& h) { h.biCompression = 1; },
            +[](BITMAPINFOHEADER& h) { h.biWidth = 64; }}) {
        BITMAPINFOHEADER other = wanted;
        change(other);
        EXPECT_EQ(AVIStreamGetFrameOpen(clip.stream, &other), nullptr);
    }
    OpenClip sound(path, streamtypeAUDIO);
    EXPECT_EQ(AVIStreamGetFrameOpen(sound.stream, nullptr), nullptr);
}

// Times are whole milliseconds, so converting a sample to a time and back must survive the
// rounding.
TEST_F(AviFileTest, TimesAndSamplesConvertBothWays)
{
    AviClipShape shape;
    shape.rate = 30000;
    shape.scale = 1001;
    shape.frames = 3;
    OpenClip ntsc(Clip(shape, "ntsc.avi"), streamtypeVIDEO);
    ASSERT_NE(ntsc.stream, nullptr);
    // A frame lasts about 33.37 ms. Times round down to a sample, so sample 1 has to give 34 ms:
    // 33 ms would lead back to sample 0. The loop runs far past the clip's 3 frames, as conversion
    // is not limited to its length.
    for (LONG sample = 0; sample < 2000; ++sample)
        ASSERT_EQ(AVIStreamTimeToSample(ntsc.stream, AVIStreamSampleToTime(ntsc.stream, sample)), sample);

    shape = AviClipShape{};
    OpenClip pal(Clip(shape, "pal.avi"), streamtypeVIDEO);
    ASSERT_NE(pal.stream, nullptr);
    struct Case {
        LONG milliseconds;
        LONG sample;
    };
    // At 40 ms a frame, times round down even below zero: -1 ms belongs to sample -1 and -41 ms to
    // -2, where plain integer division would give 0 and -1.
    for (const Case c : {Case{0, 0}, Case{39, 0}, Case{40, 1}, Case{12000, 300}, Case{-1, -1}, Case{-40, -1},
             Case{-41, -2}}) {
        EXPECT_EQ(AVIStreamTimeToSample(pal.stream, c.milliseconds), c.sample) << c.milliseconds;
    }
    EXPECT_EQ(AVIStreamSampleToTime(pal.stream, 300), 12000);
    // A negative sample gives -1, the failure value, not -40 ms; a null stream gives the same.
    EXPECT_EQ(AVIStreamSampleToTime(pal.stream, -1), -1);
    EXPECT_EQ(AVIStreamSampleToTime(nullptr, 1), -1);
    EXPECT_EQ(AVIStreamTimeToSample(nullptr, 1), -1);
}

// The chunks hold 700 samples, so 5000 samples fill seven and leave 100 for an eighth. The cases
// make reads start, end and cross at different places in them.
TEST_F(AviFileTest, SoundReadsBySampleFromAnyStart)
{
    AviClipShape shape;
    shape.audioRate = 11025;
    shape.channels = 2;
    shape.audioSamples = 5000;
    shape.samplesPerChunk = 700;
    OpenClip clip(Clip(shape), streamtypeAUDIO);
    ASSERT_NE(clip.stream, nullptr);

    struct Case {
        LONG start;
        LONG samples;
        LONG bufferBytes;
        LONG expected;
    };
    const Case cases[] = {
        {0, 1000, 4000, 1000}, // sequential reads across chunk ends
        {1000, 1000, 4000, 1000},
        {2000, 1000, 1002, 250}, // the buffer holds 250 whole samples
        {4500, 1000, 4000, 500}, // the end of the stream
        {5000, 10, 40, 0},
        {1234, 77, 4000, 77}, // back again, in the middle of a chunk
        {699, 2, 8, 2},
        {0, 0, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        std::vector<int16_t> buffer(size_t(c.bufferBytes / 2) + 1, -1);
        // Starting at -1 makes a count of 0 prove that the call wrote it.
        LONG bytes = -1;
        LONG samples = -1;
        ASSERT_EQ(
            AVIStreamRead(clip.stream, c.start, c.samples, buffer.data(), c.bufferBytes, &bytes, &samples),
            AVIERR_OK);
        ASSERT_EQ(samples, c.expected);
        EXPECT_EQ(bytes, c.expected * 4);
        for (LONG n = 0; n < samples; ++n) {
            // Channels are interleaved, and the expected value depends on the position in the
            // whole stream, so data from a wrong offset is noticed.
            ASSERT_EQ(buffer[size_t(2 * n)], SampleValue(c.start + n, 0)) << n;
            ASSERT_EQ(buffer[size_t(2 * n + 1)], SampleValue(c.start + n, 1)) << n;
        }
    }
    // The first clip is still open here, hence the other name. Video streams refuse this call;
    // their frames come through AVIStreamGetFrame.
    OpenClip video(Clip(shape, "again.avi"), streamtypeVIDEO);
    BYTE buffer[64];
    EXPECT_EQ(AVIStreamRead(video.stream, 0, 1, buffer, sizeof buffer, nullptr, nullptr), AVIERR_UNSUPPORTED);
}

// Each OpenClip opens the path itself, so the threads work with separate handles on the same file.
TEST_F(AviFileTest, StreamsOfOneFileReadAtOnceFromTwoThreads)
{
    AviClipShape shape;
    shape.frames = 50;
    shape.audioRate = 8000;
    shape.audioSamples = 16000;
    const fs::path path = Clip(shape);
    OpenClip video(path, streamtypeVIDEO);
    OpenClip audio(path, streamtypeAUDIO);
    ASSERT_NE(video.stream, nullptr);
    ASSERT_NE(audio.stream, nullptr);
    PGETFRAME frames = AVIStreamGetFrameOpen(video.stream, nullptr);
    ASSERT_NE(frames, nullptr);

    // A plain bool is enough: only the reader thread touches it until join, and it is checked
    // after that.
    bool soundRight = true;
    std::thread reader([&] {
        std::vector<int16_t> buffer(500);
        for (LONG start = 0; start < 16000; start += 500) {
            LONG samples = 0;
            AVIStreamRead(audio.stream, start, 500, buffer.data(), 1000, nullptr, &samples);
            soundRight = soundRight && samples == 500 && buffer[499] == SampleValue(start + 499, 0);
        }
    });
    // Going backwards makes every frame after the first a step back while the other thread reads
    // sound.
    for (int pos = 49; pos >= 0; --pos)
        expectFrame(AVIStreamGetFrame(frames, pos), shape.width, shape.height, pos, 24);
    // This is reached even if a frame is wrong, because expectFrame's fatal checks leave only the
    // helper. Returning past it would destroy a joinable thread and end the program.
    reader.join();
    EXPECT_TRUE(soundRight);
    AVIStreamGetFrameClose(frames);
}

// Opening a FIFO for reading normally waits for a writer, so the test would hang if AVIFileOpen
// tried that. The 12 bytes of riff.avi are just the RIFF header, with no chunk after it.
TEST_F(AviFileTest, WhatIsNoReadableClipDoesNotOpen)
{
    AviClipShape shape;
    shape.audioRate = 8000;
    shape.audioSamples = 800;
    const std::vector<char> good = Read(Clip(shape));
    const fs::path fifo = folder_ / "fifo.avi";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<char> text(4000, 'x');
    std::vector<char> riffOnly(good.begin(), good.begin() + 12);

    for (const fs::path& path : {folder_ / "missing.avi", folder_, fifo, Bytes({}, "empty.avi"),
             Bytes(text, "text.avi"), Bytes(riffOnly, "riff.avi")}) {
        SCOPED_TRACE(path.string());
        // The invalid non-null value makes the null check below prove that a failed open clears
        // the pointer.
        PAVIFILE file = reinterpret_cast<PAVIFILE>(1);
        EXPECT_NE(AVIFileOpen(&file, path), AVIERR_OK);
        EXPECT_EQ(file, nullptr);
    }
}

// Finds the four-character code after from and writes a 32-bit value at offset bytes past it.
void patch(std::vector<char>& bytes, const char* code, size_t from, size_t offset, uint32_t value)
{
    // The offset given counts from the first byte of the code: 4 is the chunk's size and 8 the
    // start of its data.
    const std::string all(bytes.begin(), bytes.end());
    const size_t at = all.find(code, from);
    ASSERT_NE(at, std::string::npos) << code;
    std::memcpy(bytes.data() + at + offset, &value, 4);
}

// A stream with an unacceptable size or rate is dropped, while the file still opens and its sound
// stays available.
TEST_F(AviFileTest, VideoStreamsOutOfBoundsAreLeftOut)
{
    AviClipShape shape;
    shape.audioRate = 8000;
    shape.audioSamples = 800;
    const std::vector<char> good = Read(Clip(shape));
    // strf: size, then the picture header: its size, width, height.
    // strh: size, type, handler, flags, priority and language, initial frames, scale, rate.
    struct Case {
        const char* name;
        const char* code;
        size_t offset;
        uint32_t value;
    };
    // In strf the width is at 12 (code 4, size 4, header size 4) and the height at 16. In strh the
    // rate is at 32, after the scale at 28. The search finds the first match, which belongs to the
    // video stream.
    const Case cases[] = {
        {"wide", "strf", 12, 100000}, {"tall", "strf", 16, 9000}, {"many pixels", "strf", 12, 8192},
        {"no width", "strf", 12, 0}, {"fast", "strh", 32, 1'000'000}, // rate, over a scale of 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> bytes = good;
        patch(bytes, c.code, 0, c.offset, c.value);
        // This case needs both sides changed, for 8192 x 8192 = 67,108,864 pixels. The std::string
        // compares text; comparing the two pointers would not.
        if (std::string(c.name) == "many pixels")
            patch(bytes, "strf", 0, 16, 8192);
        PAVIFILE file = nullptr;
        ASSERT_EQ(AVIFileOpen(&file, Bytes(bytes, "patched.avi")), AVIERR_OK);
        PAVISTREAM stream = nullptr;
        EXPECT_EQ(AVIFileGetStream(file, &stream, streamtypeVIDEO, 0), AVIERR_NODATA);
        EXPECT_EQ(AVIFileGetStream(file, &stream, streamtypeAUDIO, 0), AVIERR_OK);
        AVIStreamRelease(stream);
        AVIFileRelease(file);
    }
}

// The header is patched to 16 x 8, but the coded pictures stay 512 x 256. A 24-bit frame of the
// stated size has 384 bytes and the real picture needs 393,216, so decoding must fail instead of
// writing it out.
TEST_F(AviFileTest, FramesLargerThanTheHeaderSaysDoNotDecode)
{
    AviClipShape shape;
    shape.width = 512;
    shape.height = 256;
    shape.frames = 2;
    std::vector<char> bytes = Read(Clip(shape));
    patch(bytes, "strf", 0, 12, 16);
    patch(bytes, "strf", 0, 16, 8);
    OpenClip clip(Bytes(bytes, "small.avi"), streamtypeVIDEO);
    ASSERT_NE(clip.stream, nullptr);
    AVISTREAMINFOA info;
    AVIStreamInfo(clip.stream, &info);
    // Only strf was changed, so this also shows that rcFrame follows the picture header.
    EXPECT_EQ(info.rcFrame, (RECT{0, 0, 16, 8}));
    PGETFRAME frames = AVIStreamGetFrameOpen(clip.stream, nullptr);
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(AVIStreamGetFrame(frames, 0), nullptr);
    AVIStreamGetFrameClose(frames);
}

// Results are not checked, since damage may or may not leave a stream readable; the calls only
// have to return.
TEST_F(AviFileTest, DamagedClipFailsItsCallsWithoutHarm)
{
    AviClipShape shape;
    shape.frames = 30;
    shape.audioRate = 8000;
    shape.audioSamples = 9600;
    const std::vector<char> good = Read(Clip(shape));
    std::vector<char> cut(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<char> scribbled = good;
    // Every seventh byte of the last two thirds is overwritten with a value computed from its
    // position, so each run damages the file alike.
    for (size_t at = scribbled.size() / 3; at < scribbled.size(); at += 7)
        scribbled[at] = char(at * 31);

    for (const auto& [name, bytes] : {std::pair{"cut", cut}, std::pair{"scribbled", scribbled}}) {
        SCOPED_TRACE(name);
        const fs::path path = Bytes(bytes, std::string(name) + ".avi");
        OpenClip video(path, streamtypeVIDEO);
        OpenClip audio(path, streamtypeAUDIO);
        if (video.stream) {
            PGETFRAME frames = AVIStreamGetFrameOpen(video.stream, nullptr);
            // Goes two positions past the end, then backwards in steps of 3, to reach damaged
            // frames from both directions.
            for (LONG pos = 0; frames && pos < AVIStreamLength(video.stream) + 2; ++pos)
                AVIStreamGetFrame(frames, pos);
            for (LONG pos = AVIStreamLength(video.stream); frames && pos >= 0; pos -= 3)
                AVIStreamGetFrame(frames, pos);
            AVIStreamGetFrameClose(frames);
        }
        if (audio.stream) {
            std::vector<BYTE> buffer(16384);
            // The clip was written with 9600 samples, so the reads from 10000 and 11000 start
            // beyond them. The buffer has room for 4096 samples of 4 bytes.
            for (LONG start = 0; start < 12000; start += 1000)
                AVIStreamRead(
                    audio.stream, start, 4096, buffer.data(), LONG(buffer.size()), nullptr, nullptr);
        }
    }
}

} // namespace
