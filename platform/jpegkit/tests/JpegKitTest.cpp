/*
 * Tests the decoder and encoder on a small synthetic picture of three colour bands, which makes a
 * flipped picture or swapped channels visible. Encoded pictures are read back by the kit and, in
 * one test, by TurboJPEG directly, so an error made the same way in both directions cannot hide.
 * JPEG is lossy, so comparisons with the source picture use tolerances, while two decodes of the
 * same JPEG must match exactly.
 */
#include "platform/jpegkit/JpegKit.h"

#include "platform/base/AtomicFile.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>

namespace {

// A bottom-up picture whose top third is red, middle green and bottom blue, with a stride
// larger than its rows need.
struct Picture {
    // The stride rounds the row's bytes up to a multiple of 4: a width of 1282 needs 3846 bytes
    // and gets 3848, while 64 needs 192 and gets no padding.
    Picture(int w, int h)
        : width(w)
        , height(h)
        , stride((w * 3 + 3) & ~3)
        , bytes(static_cast<size_t>(stride) * h, 0)
    {
        for (int row = 0; row < h; ++row) { // memory row 0 is the bottom
            // With 30 rows, rows 0 to 9 give band 0, 10 to 19 band 1 and 20 to 29 band 2.
            int band = row * 3 / h; // 0 bottom (blue), 2 top (red)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &bytes[static_cast<size_t>(row) * stride + x * 3];
                p[band] = 255; // blue, green, red in that order
            }
        }
    }
    jpegkit::DibPixels pixels() { return {bytes.data(), width, height, stride}; }

    int width, height, stride;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> encode(Picture& picture, int quality = 90)
{
    // 4 MiB is ample for these pictures. If encoding fails, written stays 0 and the caller gets an
    // empty vector.
    std::vector<uint8_t> out(4 << 20);
    size_t written = 0;
    jpegkit::Encoder encoder;
    EXPECT_TRUE(encoder.WriteImage(picture.pixels(), quality, out.data(), out.size(), written));
    out.resize(written);
    return out;
}

TEST(JpegKit, BottomUpRowsGoOutTopFirstAndComeBackInPlace)
{
    Picture picture(1282, 30); // rows padded to 3848 bytes
    std::vector<uint8_t> jpeg = encode(picture);
    ASSERT_FALSE(jpeg.empty());

    // Another reader, top-down, sees red at the top.
    tjhandle plain = tjInitDecompress();
    std::vector<uint8_t> topDown(1282 * 3 * 30);
    // The pitch of 0 means rows packed without padding, 1282 * 3 bytes each, which is how topDown
    // is sized.
    ASSERT_EQ(tjDecompress2(plain, jpeg.data(), jpeg.size(), topDown.data(), 1282, 0, 30, TJPF_RGB, 0), 0);
    tjDestroy(plain);
    EXPECT_GT(topDown[0], 200);
    EXPECT_LT(topDown[1], 60);

    jpegkit::Decoder decoder;
    int w = 0, h = 0;
    ASSERT_TRUE(decoder.ReadParameters(jpeg.data(), jpeg.size(), w, h));
    EXPECT_EQ(w, 1282);
    EXPECT_EQ(h, 30);
    Picture back(1282, 30);
    // Grey is about 128 away from both 0 and 255, so pixels the decoder left untouched would break
    // the limit of 40 below.
    std::fill(back.bytes.begin(), back.bytes.end(), 0x80);
    ASSERT_TRUE(decoder.ReadImage(jpeg.data(), jpeg.size(), back.pixels()));
    long worst = 0;
    for (int row = 0; row < 30; ++row) {
        if (row == 9 || row == 10 || row == 19 || row == 20)
            continue; // the bands' edges blur
        for (int i = 0; i < 1282 * 3; ++i) {
            size_t at = static_cast<size_t>(row) * picture.stride + i;
            // Only the 3846 picture bytes of each row are compared; the padding is left out.
            worst = std::max(worst, std::labs(long(back.bytes[at]) - picture.bytes[at]));
        }
    }
    EXPECT_LT(worst, 40);
}

TEST(JpegKit, ArgbPixelsAreTheBottomUpPixelsTopRowFirstAndOpaque)
{
    Picture picture(1282, 30);
    std::vector<uint8_t> jpeg = encode(picture);
    jpegkit::Decoder decoder;
    Picture bottomUp(1282, 30);
    ASSERT_TRUE(decoder.ReadImage(jpeg.data(), jpeg.size(), bottomUp.pixels()));
    std::vector<uint32_t> argb(1282 * 30, 0);
    ASSERT_TRUE(decoder.ReadImageArgb(jpeg.data(), jpeg.size(), argb.data(), 1282, 30));
    long differing = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 1282; ++x) {
            // Row y from the top is memory row 29 - y: y = 0 reads row 29, in the red band, where
            // blue, green, red near 0, 0, 255 make about 0xFFFF0000.
            const uint8_t* p = &bottomUp.bytes[static_cast<size_t>(29 - y) * bottomUp.stride + x * 3];
            const uint32_t expected = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            differing += argb[static_cast<size_t>(y) * 1282 + x] != expected;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(decoder.ReadImageArgb(jpeg.data(), jpeg.size(), argb.data(), 1281, 30)); // another size
    // Twenty bytes end before the header that carries the size.
    EXPECT_FALSE(decoder.ReadImageArgb(jpeg.data(), 20, argb.data(), 1282, 30));
}

TEST(JpegKit, RefusesWhatItCannotDo)
{
    Picture picture(64, 48);
    std::vector<uint8_t> jpeg = encode(picture);
    jpegkit::Decoder decoder;
    jpegkit::Encoder encoder;

    std::vector<uint8_t> small(100);
    size_t written = 0;
    EXPECT_FALSE(encoder.WriteImage(picture.pixels(), 90, small.data(), small.size(), written));
    // Quality 0 is refused before anything is compressed, whatever the buffer's size.
    EXPECT_FALSE(encoder.WriteImage(picture.pixels(), 0, small.data(), small.size(), written));

    Picture other(32, 48);
    EXPECT_FALSE(decoder.ReadImage(jpeg.data(), jpeg.size(), other.pixels())); // another size
    std::vector<uint8_t> junk(jpeg.size(), 0x55);
    EXPECT_FALSE(decoder.ReadImage(junk.data(), junk.size(), picture.pixels()));
    int w, h;
    EXPECT_FALSE(decoder.ReadParameters(jpeg.data(), 20, w, h));

    // A picture cut short inside its scan still decodes, as a camera frame may come; one cut
    // before its scan does not.
    size_t scan = 0;
    // 0xFF 0xDA is the JPEG marker that starts a scan; the loop stops at the first one, leaving
    // its offset in scan.
    for (size_t i = 0; i + 1 < jpeg.size() && !scan; ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            scan = i;
    ASSERT_GT(scan, 0u);
    // Halfway between the marker and the end, so the headers are whole and part of the picture
    // data is there.
    EXPECT_TRUE(decoder.ReadImage(jpeg.data(), (scan + jpeg.size()) / 2, picture.pixels()));
    EXPECT_FALSE(decoder.ReadImage(jpeg.data(), scan, picture.pixels()));
}

TEST(JpegKit, WritesAFileThatReadsBack)
{
    Picture picture(40, 20);
    // The process id keeps test runs at the same time from sharing a file.
    std::string path = testing::TempDir() + "jpegkit-" + std::to_string(getpid()) + ".jpg";
    size_t written = 0;
    jpegkit::Encoder encoder;
    ASSERT_TRUE(encoder.WriteFile(picture.pixels(), 75, path, written));
    std::string bytes;
    ASSERT_EQ(readWholeFile(path, bytes), FileRead::Read);
    EXPECT_EQ(bytes.size(), written);
    jpegkit::Decoder decoder;
    int w, h;
    EXPECT_TRUE(decoder.ReadParameters(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), w, h));
    EXPECT_EQ(w, 40);
    ::unlink(path.c_str());
}

} // namespace
