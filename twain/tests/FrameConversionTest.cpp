// The frame conversions: YUY2 by the tables, JPEG into bottom-up BGR, the picture settings per
// model code and the digital zoom's rectangle.
#include "camera/sdk/DocCamConfig.h"
#include "framebuffer/ZynFrameBuffer.h"
#include "platform/testing/MjpegEncoder.h"
#include "twain/FrameConversions.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Bgr = std::array<int, 3>;

// Rows lie bottom-up in memory, so a row counted from the top is turned round first: in a frame 3
// high, yFromTop 0 reads memory row 2. Nothing is bounds-checked, so the caller must keep x and
// yFromTop inside the frame.
Bgr PixelAt(ZynFrameBuffer& frame, int x, int yFromTop)
{
    // Steps by the buffer's stride and not by 3 * width, since a row may be padded.
    const BYTE* p = frame.GetBits() + size_t(frame.Height() - 1 - yFromTop) * frame.stride + 3 * x;
    return {p[0], p[1], p[2]};
}

TEST(Yuy2Test, ValuesAtTheLimitsAndNeutralChroma)
{
    struct Case {
        BYTE y, u, v;
        Bgr bgr;
    };
    // Luma 16 is black and 235 nearly white, at 254; lumas outside that range clamp to 0 and 255.
    // The chroma rows move one of u and v off the neutral 128. With y 128 the grey is 130, and v
    // at 255 pushes red to its limit of 255 and pulls green down to 27, while blue stays at 130.
    const Case cases[] = {
        {16, 128, 128, {0, 0, 0}},
        {235, 128, 128, {254, 254, 254}},
        {255, 128, 128, {255, 255, 255}},
        {0, 128, 128, {0, 0, 0}},
        {16, 0, 128, {0, 50, 0}},
        {128, 255, 128, {255, 80, 130}},
        {128, 128, 255, {130, 27, 255}},
        {128, 128, 0, {130, 234, 0}},
    };
    for (const Case& c : cases) {
        // Two pixels of one group: the second with the neutral luma 16.
        const BYTE frame[] = {c.y, c.u, 16, c.v};
        ZynFrameBuffer buffer;
        // A group of 4 bytes holds two pixels that share u and v, so the 2 x 1 frame is exactly 4
        // bytes long.
        ASSERT_TRUE(zynConvertYUY2ToBuffer(&buffer, frame, 2, 1, sizeof frame));
        EXPECT_EQ(PixelAt(buffer, 0, 0), c.bgr) << int(c.y) << " " << int(c.u) << " " << int(c.v);
    }
}

TEST(Yuy2Test, RowsAreWrittenBottomUpAndAShortFrameIsRefusedKeepingTheBuffer)
{
    // Row 0 white, row 1 black, row 2 white.
    std::vector<BYTE> frame;
    // Two groups make a row of 4 pixels in 8 bytes, so the three rows take 24 bytes.
    for (BYTE y : {235, 16, 235})
        for (int group = 0; group < 2; ++group)
            frame.insert(frame.end(), {y, 128, y, 128});
    ZynFrameBuffer buffer;
    ASSERT_TRUE(zynConvertYUY2ToBuffer(&buffer, frame.data(), 4, 3, int(frame.size())));
    EXPECT_EQ(buffer.GetBits()[0], 254) << "memory row 0 is the bottom row";
    EXPECT_EQ(PixelAt(buffer, 3, 1), (Bgr{0, 0, 0}));
    EXPECT_EQ(PixelAt(buffer, 3, 0), (Bgr{254, 254, 254}));

    // An 8 x 8 frame needs 128 bytes and the length given is 127. The vector really holds 24, so
    // the refusal has to come from the length alone, before any pixel is read.
    EXPECT_FALSE(zynConvertYUY2ToBuffer(&buffer, frame.data(), 8, 8, 8 * 8 * 2 - 1));
    EXPECT_EQ(buffer.Width(), 4);
    EXPECT_EQ(buffer.Height(), 3);
}

TEST(JpegTest, OddSizesDecodeBottomUpWithTheTopRowOnTop)
{
    // 33 x 17 runs one pixel past the 8 x 8 JPEG blocks in both directions, 16 x 16 fills them
    // exactly, and the other two have a side shorter than one block.
    for (auto [width, height] : {std::pair{33, 17}, std::pair{16, 16}, std::pair{1, 9}, std::pair{71, 3}}) {
        // Top rows red, the rest blue.
        std::vector<uint8_t> bgr(size_t(width) * height * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = &bgr[(size_t(y) * width + x) * 3];
                // The odd row goes to the red half: of 17 rows, 0 to 8 are red and 9 to 16 blue.
                // Green stays at the zero the vector was filled with.
                const bool top = y < (height + 1) / 2;
                p[0] = top ? 0 : 255;
                p[2] = top ? 255 : 0;
            }
        std::vector<uint8_t> jpeg = encodeMjpeg(bgr, width, height, Chroma::Yuv422);
        ZynFrameBuffer buffer;
        ASSERT_TRUE(zynDecodeJpegToBuffer(&buffer, jpeg.data(), int(jpeg.size()))) << width << "x" << height;
        EXPECT_EQ(buffer.Width(), width);
        EXPECT_EQ(buffer.Height(), height);
        // Opposite corners are compared, so a picture decoded upside down fails. The checks use
        // margins instead of exact values because JPEG is lossy and red and blue can share a
        // block, as they do at height 3.
        const Bgr top = PixelAt(buffer, 0, 0);
        const Bgr bottom = PixelAt(buffer, width - 1, height - 1);
        EXPECT_GT(top[2], top[0] + 100) << width << "x" << height << ": red on top";
        EXPECT_GT(bottom[0], bottom[2] + 50) << width << "x" << height << ": blue below";
    }
}

TEST(JpegTest, BytesWithoutTheEndMarkerAreRefused)
{
    std::vector<uint8_t> bgr(16 * 8 * 3, 128);
    std::vector<uint8_t> jpeg = encodeMjpeg(bgr, 16, 8, Chroma::Yuv420);
    ZynFrameBuffer buffer;
    // The end marker is the last two bytes of a JPEG stream, so cutting 12 removes it along with
    // the end of the picture data.
    jpeg.resize(jpeg.size() - 12);
    EXPECT_FALSE(zynDecodeJpegToBuffer(&buffer, jpeg.data(), int(jpeg.size())));
    EXPECT_EQ(buffer.Width(), 0) << "refused before the decoder ran";
    // JPEG markers start with 0xFF, so a run of 0x55 contains none.
    std::vector<uint8_t> noise(64, 0x55);
    EXPECT_FALSE(zynDecodeJpegToBuffer(&buffer, noise.data(), int(noise.size())));
}

// A 2 x 2 frame: top row (10, 20, 30) (40, 50, 60), bottom row (70, 80, 90) (100, 110, 120).
struct SmallFrame {
    ZynFrameBuffer buffer;
    SmallFrame()
    {
        buffer.Alloc(2, 2);
        const BYTE top[] = {10, 20, 30, 40, 50, 60}, bottom[] = {70, 80, 90, 100, 110, 120};
        // The bottom row goes first in memory. The top row starts at the stride, which may be more
        // than the 6 bytes of pixels.
        std::copy(std::begin(bottom), std::end(bottom), buffer.GetBits());
        std::copy(std::begin(top), std::end(top), buffer.GetBits() + buffer.stride);
    }
    // All four pixels differ, so this one tells what was done: 10 first means unmoved, 40
    // mirrored, 100 turned by half, and 70 both together.
    Bgr TopLeft() { return PixelAt(buffer, 0, 0); }
};

TEST(PictureSettingsTest, EachModelCodeBranch)
{
    struct Case {
        const char* what;
        BYTE model;
        WORD features;
        // 50 and 75 are the neutral values, which leave the picture as it is. Brightness 60 adds
        // 10 to each byte, so 10, 20, 30 becomes 20, 30, 40.
        int brightness = 50, contrast = 75;
        BYTE effect = 0, mirror = 0, rotate = 0;
        int swAdjust = 0;
        float swBrightness = 0;
        BOOL adjust = TRUE, correct = TRUE;
        Bgr topLeft;
    };
    // Most rows differ from a neighbour in one input, so a failure points at one condition. Model
    // 0x91 without bit 7 is 0x11 and behaves like it. The negative is 255 minus each byte, 10
    // giving 245. The software adjustment of 0.1 raises each byte by 25, a tenth of 255 without
    // its fraction. Where mirror and half turn are both set but only the turn is due, 100 is
    // expected; doing both would give 70.
    const Case cases[] = {
        {"neutral settings change nothing", 0x11, 0, 50, 75, 0, 0, 0, 0, 0, TRUE, TRUE, {10, 20, 30}},
        {"brightness in software", 0x11, 0, 60, 75, 0, 0, 0, 0, 0, TRUE, TRUE, {20, 30, 40}},
        {"up to 0x60 inclusive", 0x60, 0, 60, 75, 0, 0, 0, 0, 0, TRUE, TRUE, {20, 30, 40}},
        {"the model bit 7 is not the code", 0x91, 0, 60, 75, 0, 0, 0, 0, 0, TRUE, TRUE, {20, 30, 40}},
        {"0x32 adjusts itself", 0x32, 0, 60, 75, 0, 0, 0, 0, 0, TRUE, TRUE, {10, 20, 30}},
        {"above 0x60 adjusts itself", 0x61, 0, 60, 75, 0, 0, 0, 0, 0, TRUE, TRUE, {10, 20, 30}},
        {"0x64 with 0x2000", 0x64, 0x2000, 60, 75, 0, 0, 0, 0, 0, TRUE, TRUE, {20, 30, 40}},
        {"0x64 without", 0x64, 0, 60, 75, 0, 0, 0, 0, 0, TRUE, TRUE, {10, 20, 30}},
        {"not for a negative picture", 0x11, 0, 60, 75, 2, 0, 0, 0, 0, TRUE, TRUE, {10, 20, 30}},
        {"not without adjust", 0x11, 0, 60, 75, 0, 0, 0, 0, 0, FALSE, TRUE, {10, 20, 30}},
        {"the software adjustment", 0x70, 0, 50, 75, 0, 0, 0, 1, 0.1f, TRUE, TRUE, {35, 45, 55}},
        {"negative on 0x33", 0x33, 0, 50, 75, 2, 0, 0, 0, 0, TRUE, TRUE, {245, 235, 225}},
        {"negative on 0x53", 0x53, 0, 50, 75, 2, 0, 0, 0, 0, TRUE, TRUE, {245, 235, 225}},
        {"no negative on 0x11", 0x11, 0, 50, 75, 2, 0, 0, 0, 0, TRUE, TRUE, {10, 20, 30}},
        {"mirror in software", 0x11, 0, 50, 75, 0, 1, 0, 0, 0, TRUE, TRUE, {40, 50, 60}},
        {"half turn in software", 0x11, 0, 50, 75, 0, 0, 2, 0, 0, TRUE, TRUE, {100, 110, 120}},
        {"0x60 is not turned", 0x60, 0, 50, 75, 0, 1, 2, 0, 0, TRUE, TRUE, {10, 20, 30}},
        {"0x77 with 0x4000 mirrors", 0x77, 0x4000, 50, 75, 0, 1, 0, 0, 0, TRUE, TRUE, {40, 50, 60}},
        {"0x77 without does not", 0x77, 0, 50, 75, 0, 1, 0, 0, 0, TRUE, TRUE, {10, 20, 30}},
        {"the camera turns: only the half turn", 0x11, 0x8400, 50, 75, 0, 1, 2, 0, 0, TRUE, TRUE,
            {100, 110, 120}},
        {"the camera turns: mirror left to it", 0x11, 0x8400, 50, 75, 0, 1, 0, 0, 0, TRUE, TRUE,
            {10, 20, 30}},
        {"0x8400 without correct", 0x11, 0x8400, 50, 75, 0, 1, 0, 0, 0, TRUE, FALSE, {40, 50, 60}},
        {"0x76 turns by half only", 0x76, 0, 50, 75, 0, 1, 2, 0, 0, TRUE, TRUE, {100, 110, 120}},
        {"0x76 quarter turn left", 0x76, 0, 50, 75, 0, 0, 1, 0, 0, TRUE, TRUE, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        // The settings are applied in place, so each case needs a fresh frame.
        SmallFrame frame;
        DocCamConfig config;
        config.m_model = c.model;
        config.m_brightness = c.brightness;
        config.m_contrast = c.contrast;
        config.m_effect = c.effect;
        config.m_mirror = c.mirror;
        config.m_rotate = c.rotate;
        config.m_enhanceEnabled = c.swAdjust;
        config.m_enhanceBrightness = c.swBrightness;
        zynApplyConfigToBuffer(&frame.buffer, config, c.features, c.adjust, c.correct);
        EXPECT_EQ(frame.TopLeft(), c.topLeft) << c.what;
    }
}

TEST(ZoomRectTest, ZoomSizesPansAndTheEdges)
{
    struct Case {
        int zoom, panH, panV;
        BYTE model;
        DWORD features;
        RECT rect;
    };
    constexpr DWORD kCrop = 0x2000000;
    // A rectangle no case computes; finding it unchanged afterwards shows that the function wrote
    // nothing.
    const RECT untouched{1, 2, 3, 4};
    // Zoom 200 keeps half of each side, 512 x 384, centred at 256, 192. Panning shifts that window
    // without resizing it and stops at the frame's edge, so panH 20 ends at 512 to 1024. At zoom
    // 300 the width is 341, and the odd remainder of 683 puts 342 on the left and 341 on the
    // right. Zoom 0 and 100 give the whole frame and ignore the pan.
    const Case cases[] = {
        {0, 5, 5, 0x11, kCrop, {0, 0, 1024, 768}},
        {100, 5, 5, 0x11, 0, {0, 0, 1024, 768}},
        {200, 0, 0, 0x11, kCrop, {256, 192, 768, 576}},
        {400, 0, 0, 0x11, kCrop, {384, 288, 640, 480}},
        {200, 4, 10, 0x11, kCrop, {319, 232, 831, 616}},
        {200, 20, 0, 0x11, kCrop, {512, 192, 1024, 576}},
        {200, -40, -100, 0x11, kCrop, {0, 0, 512, 384}},
        {200, 0, 100, 0x11, kCrop, {256, 384, 768, 768}},
        {300, 0, 0, 0x11, kCrop, {342, 256, 683, 512}},
        {200, 0, 0, 0x76, kCrop, untouched},
        {200, 0, 0, 0x11, 0, untouched},
    };
    ZynFrameBuffer frame;
    ASSERT_TRUE(frame.Alloc(1024, 768));
    for (const Case& c : cases) {
        DocCamConfig config;
        config.m_model = c.model;
        config.m_zoomSize = c.zoom;
        config.m_panH = c.panH;
        config.m_panV = c.panV;
        // Reset for each case, so a result left from the one before cannot pass as untouched.
        RECT rect = untouched;
        zynGetZoomRect(&rect, &frame, config, c.features);
        EXPECT_EQ(rect, c.rect) << c.zoom << " " << c.panH << " " << c.panV << " " << int(c.model);
    }
}

} // namespace
