/*
 * Runs the stream against small clips written to a temporary folder. A stream is opened, NextFrame
 * is called until it returns 0, and the pixels, size, time and running frame count are compared
 * with what the clip was made from. A frame is one flat grey derived from its number, so a single
 * byte can show which frame was delivered. Further tests cover reopening, unusable files and
 * saving the last frame as a BMP file.
 */
#include "canvas/media/CWmvStream.h"

#include "platform/testing/MediaFixtures.h"

#include <QImage>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fixtures = media::fixtures;
namespace fs = std::filesystem;

namespace {

// Luma 16 gives 0 and 235 gives 255. The integer division truncates, so 125 gives 126 rather than
// 126.9; the tests compare with a tolerance of 4.
int Grey(int frame)
{
    // Studio-range luma comes out as full-range grey.
    return (fixtures::FrameLuma(frame) - 16) * 255 / 219;
}

class CWmvStreamTest : public ::testing::Test {
protected:
    // The process id keeps parallel runs apart. The shared clip has 10 frames of 64 x 48 at two a
    // second, and the frame tests below depend on that.
    static void SetUpTestSuite()
    {
        folder = fs::temp_directory_path() / ("wmv-stream-test-" + std::to_string(getpid()));
        fs::create_directories(folder);
        fixtures::ClipShape clip;
        clip.framesPerSecond = 2;
        ASSERT_TRUE(fixtures::WriteAsf(folder / "clip.wmv", clip));
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    // Files are kept by name for the whole suite, so one name must stand for one shape; a second
    // shape under a used name would get the old file.
    static fs::path Clip(const std::string& name, const fixtures::ClipShape& shape)
    {
        const fs::path path = folder / name;
        if (!fs::exists(path)) {
            EXPECT_TRUE(fixtures::WriteAsf(path, shape));
        }
        return path;
    }

    // On failure the assertion ends only this helper, not the test that called it.
    static void Open(CWmvStream& stream, const fs::path& path)
    {
        stream.OpenStream(path.u16string().c_str());
        ASSERT_TRUE(stream.IsStreamOpen()) << path;
    }

    static fs::path folder;
};
fs::path CWmvStreamTest::folder;

TEST_F(CWmvStreamTest, ReadsFramesInOrder)
{
    CWmvStream stream;
    Open(stream, folder / "clip.wmv");
    EXPECT_EQ(64u, stream.GetSizeX());
    EXPECT_EQ(48u, stream.GetSizeY());
    EXPECT_EQ(24, stream.GetBitmapInfoHeader().biBitCount);
    // Rows of 64 pixels take 192 bytes, already a multiple of 4, so the image is 192 * 48 = 9216
    // bytes.
    EXPECT_EQ(DWORD(dibStride(64, 24) * 48), stream.GetBitmapInfoHeader().biSizeImage);
    EXPECT_EQ(nullptr, stream.GetColorData());

    for (int frame = 0; frame < 10; ++frame) {
        ASSERT_EQ(1, stream.NextFrame()) << "frame " << frame;
        // Every decoded picture comes as a clean point, key frame or not, so each one is copied.
        EXPECT_EQ(frame + 1, stream.GetFramesRead()) << "frame " << frame;
        // Two frames a second: the frame's time in whole seconds.
        EXPECT_EQ(uint64_t(frame / 2), stream.GetCurrentPostionInSeconds()) << "frame " << frame;
        const BYTE* pixels = stream.GetColorData();
        ASSERT_NE(nullptr, pixels);
        EXPECT_NEAR(pixels[0], Grey(frame), 4) << "frame " << frame;
        // With the first byte already checked, the last one shows that the grey reaches the end of
        // the buffer.
        EXPECT_NEAR(pixels[stream.GetBitmapInfoHeader().biSizeImage - 1], Grey(frame), 4)
            << "frame " << frame;
    }
    // The end of the stream, and it stays there; the last frame is kept.
    EXPECT_EQ(0, stream.NextFrame());
    EXPECT_EQ(0, stream.NextFrame());
    EXPECT_TRUE(stream.IsStreamOpen());
    EXPECT_EQ(10, stream.GetFramesRead());
    EXPECT_NEAR(stream.GetColorData()[0], Grey(9), 4);

    stream.CloseStream();
    EXPECT_FALSE(stream.IsStreamOpen());
    EXPECT_EQ(0, stream.NextFrame());
    EXPECT_NEAR(stream.GetColorData()[0], Grey(9), 4);
}

TEST_F(CWmvStreamTest, ReportsTheClipLengthInWholeSeconds)
{
    // A clip of 2 hours 3 minutes 4 seconds and a little: its one frame shows at the end.
    fixtures::ClipShape late;
    late.audio = false;
    late.framesPerSecond = 1;
    // At one frame a second the frame number is its time: 7200 + 180 + 4 = 7384 seconds.
    late.firstFrame = 2 * 3600 + 3 * 60 + 4;
    late.frames = 1;
    CWmvStream stream;
    Open(stream, Clip("late.wmv", late));
    EXPECT_EQ(uint64_t(7384), stream.GetTotalTimeInSeconds());
}

TEST_F(CWmvStreamTest, ReopeningReadsTheNewFileFromItsStart)
{
    fixtures::ClipShape small;
    small.width = 32;
    small.height = 16;
    small.frames = 3;
    const fs::path other = Clip("small.wmv", small);
    CWmvStream stream;
    Open(stream, folder / "clip.wmv");
    while (stream.NextFrame()) { }
    // Opened over the first file without a CloseStream in between. The count carries on from its
    // 10 frames, while size and position follow the new file.
    Open(stream, other);
    EXPECT_EQ(32u, stream.GetSizeX());
    ASSERT_EQ(1, stream.NextFrame());
    EXPECT_EQ(11, stream.GetFramesRead()); // counted since construction
    EXPECT_EQ(uint64_t(0), stream.GetCurrentPostionInSeconds());
    EXPECT_NEAR(stream.GetColorData()[0], Grey(0), 4);
}

TEST_F(CWmvStreamTest, FilesWithoutFramesDeliverNone)
{
    const fs::path garbage = folder / "garbage.wmv";
    fixtures::WriteBytes(garbage, std::vector<uint8_t>(4096, 0x5A));
    const fs::path wave = folder / "tone.wav";
    ASSERT_TRUE(fixtures::WriteWav(wave, 22050, 1, 0.5));
    struct Case {
        const char* name;
        fs::path path;
        bool opens;
    };
    // Sound alone is enough to open a stream, yet NextFrame gives nothing and the size stays 0.
    const Case cases[] = {
        {"missing file", folder / "missing.wmv", false},
        {"not a media file", garbage, false},
        {"a folder", folder, false},
        {"sound only", wave, true},
    };
    for (const Case& c : cases) {
        CWmvStream stream;
        stream.OpenStream(c.path.u16string().c_str());
        EXPECT_EQ(c.opens, stream.IsStreamOpen()) << c.name;
        EXPECT_EQ(0, stream.NextFrame()) << c.name;
        EXPECT_EQ(0u, stream.GetSizeX()) << c.name;
        EXPECT_EQ(0, stream.GetFramesRead()) << c.name;
        EXPECT_EQ(nullptr, stream.GetColorData()) << c.name;
        if (!c.opens) {
            EXPECT_TRUE(FAILED(stream.GetLastResult())) << c.name;
        }
    }
    CWmvStream never;
    EXPECT_EQ(0, never.NextFrame());
    never.OpenStream(nullptr);
    EXPECT_FALSE(never.IsStreamOpen());
}

TEST_F(CWmvStreamTest, SavesTheLastFrameAsABmpFile)
{
    fixtures::ClipShape qvga;
    qvga.audio = false;
    qvga.width = 320;
    qvga.height = 240;
    qvga.frames = 1;
    fixtures::ClipShape padded; // 62 pixels of 3 bytes make rows of 186 bytes, padded to 188
    padded.audio = false;
    padded.width = 62;
    padded.height = 46;
    padded.frames = 1;
    struct Case {
        const char* name;
        fixtures::ClipShape shape;
        size_t fileSize;
    };
    // 320 * 240 * 3 = 230400 bytes of pixels plus 54 of headers make 230454; the padded clip gives
    // 8648 + 54 = 8702.
    const Case cases[] = {
        {"qvga.wmv", qvga, 230454},
        {"padded.wmv", padded, 188 * 46 + 54},
    };
    for (const Case& c : cases) {
        CWmvStream stream;
        Open(stream, Clip(c.name, c.shape));
        ASSERT_EQ(1, stream.NextFrame()) << c.name;
        const fs::path bmp = folder / (std::string(c.name) + ".bmp");
        // Failed saves return 0 as well, so the checks of the file below decide whether the save
        // worked.
        EXPECT_EQ(0, stream.SaveCurrentFrameToBmp(bmp.c_str())) << c.name;

        const std::vector<uint8_t> bytes = fixtures::ReadBytes(bmp);
        ASSERT_EQ(c.fileSize, bytes.size()) << c.name;
        BITMAPFILEHEADER file;
        std::memcpy(&file, bytes.data(), sizeof file);
        // Copied to locals because EXPECT_EQ takes its arguments by reference, which a packed
        // struct's fields do not allow.
        const WORD type = file.bfType;
        const DWORD size = file.bfSize;
        const DWORD pixelOffset = file.bfOffBits;
        // The letters BM read as a little-endian word; the 54 below is the 14-byte file header
        // plus the 40-byte info header.
        EXPECT_EQ(0x4D42, type) << c.name;
        EXPECT_EQ(c.fileSize, size) << c.name;
        EXPECT_EQ(54u, pixelOffset) << c.name;
        const BITMAPINFOHEADER header = stream.GetBitmapInfoHeader();
        EXPECT_EQ(0, std::memcmp(bytes.data() + 14, &header, sizeof header)) << c.name;
        EXPECT_EQ(0, std::memcmp(bytes.data() + 54, stream.GetColorData(), header.biSizeImage)) << c.name;

        // Any BMP reader sees the frame upright: a flat grey of frame 0.
        QImage picture(QString::fromStdString(bmp.string()));
        ASSERT_FALSE(picture.isNull()) << c.name;
        EXPECT_EQ(c.shape.width, picture.width()) << c.name;
        EXPECT_EQ(c.shape.height, picture.height()) << c.name;
        for (const QPoint at : {QPoint(0, 0), QPoint(c.shape.width - 1, c.shape.height - 1)})
            EXPECT_NEAR(qRed(picture.pixel(at)), Grey(0), 4) << c.name;
    }
}

TEST_F(CWmvStreamTest, AFailedSaveLeavesWhatWasThere)
{
    const fs::path old = folder / "old.bmp";
    const std::vector<uint8_t> oldBytes(100000, 0x42);
    fixtures::WriteBytes(old, oldBytes);

    // No frame yet: nothing is written over the old file.
    CWmvStream stream;
    Open(stream, folder / "clip.wmv");
    EXPECT_EQ(0, stream.SaveCurrentFrameToBmp(old.c_str()));
    EXPECT_EQ(oldBytes, fixtures::ReadBytes(old));

    ASSERT_EQ(1, stream.NextFrame());
    // Two targets that cannot be written: a folder of the same name, and a path that treats the
    // regular file old.bmp as a folder.
    const fs::path folderInTheWay = folder / "taken.bmp";
    fs::create_directories(folderInTheWay);
    const fs::path underAFile = old / "frame.bmp";
    for (const fs::path& path : {folderInTheWay, underAFile}) {
        EXPECT_EQ(0, stream.SaveCurrentFrameToBmp(path.c_str())) << path;
        EXPECT_FALSE(fs::is_regular_file(path)) << path;
    }
    EXPECT_TRUE(fs::is_directory(folderInTheWay));
    EXPECT_EQ(oldBytes, fixtures::ReadBytes(old));
    EXPECT_EQ(0, stream.SaveCurrentFrameToBmp(nullptr));

    // A good save replaces the longer old file whole and leaves no temporary file behind.
    const auto entriesBefore = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    // The new file is 9216 + 54 = 9270 bytes against 100000 before, so leftover bytes of the old
    // one would show in the size.
    EXPECT_EQ(0, stream.SaveCurrentFrameToBmp(old.c_str()));
    EXPECT_EQ(stream.GetBitmapInfoHeader().biSizeImage + 54, fs::file_size(old));
    EXPECT_EQ(entriesBefore, std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace
