/*
 * Checks the live-frame functions on small frames made in memory: YUY2 conversion, zoom
 * rectangles, camera effects, the ARGB copy, number parsing and JPEG in both directions. Expected
 * values are either written out in case tables or worked out again in the test by a slower,
 * plainer route, such as one effect after another. Frame buffers are bottom-up, so the tests turn
 * picture rows into memory rows before they compare. Only the file test leaves the process's
 * memory, and it removes its file.
 */
#include "whiteboard/camera/frames/LiveFrames.h"

#include "camera/sdk/DocCamConfig.h"
#include "framebuffer/ZynFrameBuffer.h"
#include "platform/base/AtomicFile.h"
#include "platform/testing/PlainPaths.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

using Bgr = std::array<int, 3>;

// memoryRow counts from the start of the buffer, so row 0 is the bottom of the picture.
Bgr pixel(ZynFrameBuffer& frame, int x, int memoryRow)
{
    const BYTE* p = frame.GetBits() + static_cast<size_t>(memoryRow) * frame.stride + x * 3;
    return {p[0], p[1], p[2]};
}

TEST(Yuy2, TableArithmetic)
{
    // Chroma 128 is neutral. Y 235 gives 76309 * 219 = 16711671, nine short of 255 * 65536, hence
    // 254 and not 255. Y 255 gives 278 before the clamp. In the last case U is +127 and V is -128:
    // green for Y 128 is (8546608 + 6819712 - 3260725) >> 16 = 184, and red falls below zero.
    struct Case {
        std::array<BYTE, 4> yuyv;
        Bgr first, second;
    } cases[] = {
        {{16, 128, 16, 128}, {0, 0, 0}, {0, 0, 0}},
        {{235, 128, 235, 128}, {254, 254, 254}, {254, 254, 254}},
        {{255, 128, 255, 128}, {255, 255, 255}, {255, 255, 255}}, // clamped
        // Blue from U, red from V, each pixel its own Y: (Y + term) >> 16, clamped.
        {{128, 255, 16, 0}, {255, 184, 0}, {255, 54, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.yuyv[0]));
        ZynFrameBuffer frame;
        // Two pixels share one group of four bytes, so a 2x1 frame needs just 4.
        ASSERT_TRUE(ConvertYuy2ToFrameBuffer(c.yuyv.data(), frame, 2, 1, 4));
        EXPECT_EQ(pixel(frame, 0, 0), c.first);
        EXPECT_EQ(pixel(frame, 1, 0), c.second);
    }
}

// Every Y with every U, and with every V, each pair on a row of odd width (so pairs land in
// every place of a vector and the last pixel has no V): each pixel is the fixed-point sum
// clamped, the odd pixel with a neutral V.
TEST(Yuy2, EveryPixelFollowsTheArithmetic)
{
    // 512 pairs on each of 128 rows make 65536, one for each combination of two bytes. The extra
    // pixel makes the width odd.
    constexpr int kPairs = 512, kWidth = 2 * kPairs + 1, kHeight = 128;
    std::vector<BYTE> frameBytes(size_t(kWidth) * kHeight * 2);
    for (int row = 0; row < kHeight; ++row) {
        BYTE* in = frameBytes.data() + size_t(row) * kWidth * 2;
        // The round with p == kPairs writes the lone last pixel, which has just two bytes, Y and
        // U.
        for (int p = 0; p <= kPairs; ++p) {
            const int k = row * kPairs + p;
            // The low byte of k is Y and the high byte U. The XOR maps the 256 high bytes one to
            // one, so V also meets every Y while differing from U. The second Y runs the opposite
            // way, so the two pixels of a pair have different values.
            const BYTE yuyv[4] = {BYTE(k), BYTE(k >> 8), BYTE(255 - k), BYTE((k >> 8) ^ 0x5A)};
            std::copy_n(yuyv, p < kPairs ? 4 : 2, in + p * 4);
        }
    }
    // Both paths are held to the same expected pixels, so they must also agree with each other.
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain path" : "vector path");
        const suitetest::PlainPaths paths(plain);
        ZynFrameBuffer frame;
        ASSERT_TRUE(
            ConvertYuy2ToFrameBuffer(frameBytes.data(), frame, kWidth, kHeight, int(frameBytes.size())));
        // The shift comes before the clamp, as negative sums must end at 0 and sums past 255 at
        // 255.
        auto clamped = [](int fixed) { return std::min(255, std::max(0, fixed >> 16)); };
        for (int row = 0; row < kHeight; ++row) {
            const BYTE* in = frameBytes.data() + size_t(row) * kWidth * 2;
            for (int x = 0; x < kWidth; ++x) {
                const int y = 76309 * (in[x * 2] - 16);
                const int u = in[x / 2 * 4 + 1] - 128;
                // For the last pixel, x = 1024, V would be byte 2051 of a row of 2050 bytes, so a
                // neutral 0 stands in for it.
                const int v = x + 1 < kWidth ? in[x / 2 * 4 + 3] - 128 : 0;
                const Bgr expected{
                    clamped(y + 132201 * u), clamped(y - 53279 * v - 25675 * u), clamped(y + 104597 * v)};
                // The source is top row first and the buffer bottom-up: source row 0 is memory row
                // 127.
                ASSERT_EQ(pixel(frame, x, kHeight - 1 - row), expected) << "row " << row << ", pixel " << x;
            }
        }
    }
}

TEST(Yuy2, TopSourceRowIsTheTopOfTheFrameAndShortInputIsRefused)
{
    // Two rows: black on top, white below.
    const BYTE frameBytes[] = {16, 128, 16, 128, 255, 128, 255, 128};
    ZynFrameBuffer frame;
    ASSERT_TRUE(ConvertYuy2ToFrameBuffer(frameBytes, frame, 2, 2, sizeof frameBytes));
    EXPECT_EQ(pixel(frame, 0, 1), (Bgr{0, 0, 0})); // memory row 1 is the top row
    EXPECT_EQ(pixel(frame, 0, 0), (Bgr{255, 255, 255}));

    // The frame starts at 5x5, unlike the 2x2 asked for, so a resize before the length check would
    // show in its width or its pointer.
    ZynFrameBuffer untouched;
    ASSERT_TRUE(untouched.Alloc(5, 5));
    BYTE* bits = untouched.GetBits();
    // One byte less than the 8 that 2x2 pixels take.
    EXPECT_FALSE(ConvertYuy2ToFrameBuffer(frameBytes, untouched, 2, 2, sizeof frameBytes - 1));
    EXPECT_EQ(untouched.GetBits(), bits);
    EXPECT_EQ(untouched.Width(), 5);
}

ZynFrameBuffer& sized(ZynFrameBuffer& frame, int w, int h)
{
    frame.Alloc(w, h);
    return frame;
}

TEST(DigitalZoom, SourceRectangle)
{
    // The feature bit without which ComputeDigitalZoomRect leaves the rectangle to the camera.
    const DWORD app = 0x2000000;
    // At zoom 200 the view is 640x360 around (640, 360). On a standard camera panV 100 lifts the
    // centre to 260, so top is 80. On a channel camera panH 4 and panV -10 give the centre (703,
    // 320), so left is 383 and top 140. At zoom 400, panV 1000 puts the centre above the frame,
    // and the 180 rows start at 0.
    struct Case {
        const char* name;
        int zoom, panH, panV, model;
        ZoomCamera camera;
        RECT expected;
    } cases[] = {
        {"zoom 0 is the whole frame", 0, 5, 5, 1, {0, false}, {0, 0, 1280, 720}},
        {"zoom 100 is the whole frame", 100, 5, 5, 1, {0, false}, {0, 0, 1280, 720}},
        {"zoom 200, no pan", 200, 0, 0, 1, {app | 0x1000, false}, {320, 180, 960, 540}},
        {"pan up on a standard camera", 200, 0, 100, 1, {app, true}, {320, 80, 960, 440}},
        {"past the right edge moves left", 200, 500, 0, 1, {app, true}, {640, 180, 1280, 540}},
        {"past the top edge stops at 0", 400, 0, 1000, 1, {app, true}, {480, 0, 800, 180}},
        {"pan steps of the channel cameras", 200, 4, -10, 1, {app, false}, {383, 140, 1023, 500}},
        {"the camera zooms itself", 200, 0, 0, 1, {0x1000, false}, {1, 2, 3, 4}},
        {"model 118 zooms itself", 200, 0, 0, 118, {app, false}, {1, 2, 3, 4}},
    };
    ZynFrameBuffer frame;
    sized(frame, 1280, 720);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocCamConfig camera;
        camera.m_zoomSize = c.zoom;
        camera.m_panH = c.panH;
        camera.m_panV = c.panV;
        // With the bit set in each case, model 118 is recognised only if the bit is masked off
        // first.
        camera.m_model = static_cast<BYTE>(c.model | 0x80); // the high-resolution bit is not the model
        // A start value that no zoom here produces: the cases where the camera zooms itself must
        // hand it back unchanged.
        RECT source{1, 2, 3, 4};
        ComputeDigitalZoomRect(camera, c.camera, source, frame);
        EXPECT_EQ(source.left, c.expected.left);
        EXPECT_EQ(source.top, c.expected.top);
        EXPECT_EQ(source.right, c.expected.right);
        EXPECT_EQ(source.bottom, c.expected.bottom);
    }
}

TEST(FrameEffects, WhichModelsGetWhichEffects)
{
    // Brightness 60 adds 10 and 40 takes 10 away. On model 51 effect 2 leaves the brightness out
    // and inverts, so 10 becomes 245. Features 0x8400 hold both bits the flip override needs; if
    // the mirror ran as well, the two pixels would be back in their first order.
    struct Case {
        const char* name;
        int model, brightness, effect, mirror, rotate;
        WORD features;
        BOOL allowed, flip;
        Bgr left, right; // of a frame that was (10, 20, 30) on the left, (100, 110, 120) on the right
    } cases[] = {
        {"software brightness", 10, 60, 0, 0, 0, 0, TRUE, FALSE, {20, 30, 40}, {110, 120, 130}},
        {"not unless allowed", 10, 60, 0, 0, 0, 0, FALSE, FALSE, {10, 20, 30}, {100, 110, 120}},
        {"not on model 50", 50, 60, 0, 0, 0, 0, TRUE, FALSE, {10, 20, 30}, {100, 110, 120}},
        {"model 100 with its feature", 100, 40, 0, 0, 0, 0x2000, TRUE, FALSE, {0, 10, 20}, {90, 100, 110}},
        {"negative on model 51", 51, 60, 2, 0, 0, 0, TRUE, FALSE, {245, 235, 225}, {155, 145, 135}},
        {"mirror", 10, 50, 0, 1, 0, 0, TRUE, FALSE, {100, 110, 120}, {10, 20, 30}},
        {"not on model 96", 96, 50, 0, 1, 0, 0, TRUE, FALSE, {10, 20, 30}, {100, 110, 120}},
        {"flip override turns, mirror skipped", 10, 50, 0, 1, 0, 0x8400, TRUE, TRUE, {100, 110, 120},
            {10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZynFrameBuffer frame;
        // With a single row a half turn and a mirror look alike: the left and right pixels change
        // places.
        ASSERT_TRUE(frame.Alloc(2, 1));
        const BYTE start[] = {10, 20, 30, 100, 110, 120};
        std::copy(std::begin(start), std::end(start), frame.GetBits());
        DocCamConfig camera;
        camera.m_model = static_cast<BYTE>(c.model);
        camera.m_brightness = c.brightness;
        // The neutral contrast, so that the brightness alone shows in the adjusted cases.
        camera.m_contrast = 75;
        camera.m_effect = static_cast<BYTE>(c.effect);
        camera.m_mirror = static_cast<BYTE>(c.mirror);
        camera.m_rotate = static_cast<BYTE>(c.rotate);
        const bool leaves = FrameEffectsLeaveFrame(camera, c.features, c.allowed, c.flip);
        ApplyFrameEffects(camera, frame, c.features, c.allowed, c.flip);
        EXPECT_EQ(pixel(frame, 0, 0), c.left);
        EXPECT_EQ(pixel(frame, 1, 0), c.right);
        // The forecast must be true exactly when both pixels kept their starting values, so it is
        // tested against the outcome and not against the settings.
        EXPECT_EQ(leaves, c.left == (Bgr{10, 20, 30}) && c.right == (Bgr{100, 110, 120}));
    }
}

// The folded chain against each effect applied in turn, on a frame of odd size with padded
// rows, across the settings that combine.
TEST(FrameEffects, FoldedChainGivesTheBytesOfEachEffectInTurn)
{
    // The rows cover both neutral and changed settings, mirror and rotate alone and together, and
    // the inverting effect on both models that have it. Model 83 starts with neutral brightness
    // and contrast, so there the table comes from the enhancement and the inversion.
    struct Case {
        int model, brightness, contrast, effect, mirror, rotate, enhance;
    } cases[] = {
        {10, 60, 75, 0, 0, 0, 0},
        {10, 30, 100, 0, 1, 1, 0},
        {51, 70, 50, 2, 1, 0, 1},
        {83, 50, 75, 2, 0, 1, 1},
        {10, 90, 0, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model * 1000 + c.brightness);
        DocCamConfig camera;
        camera.m_model = static_cast<BYTE>(c.model);
        camera.m_brightness = c.brightness;
        camera.m_contrast = c.contrast;
        camera.m_effect = static_cast<BYTE>(c.effect);
        camera.m_mirror = static_cast<BYTE>(c.mirror);
        camera.m_rotate = static_cast<BYTE>(c.rotate);
        camera.m_enhanceEnabled = c.enhance;
        camera.m_enhanceBrightness = 0.1f;
        camera.m_enhanceContrast = 0.2f;
        ZynFrameBuffer folded, inTurn;
        ASSERT_TRUE(folded.Alloc(37, 9));
        // The pattern changes from byte to byte and drifts along the frame, so a row or pixel in
        // the wrong place does not match by chance.
        for (DWORD i = 0; i < folded.header.biSizeImage; ++i)
            folded.GetBits()[i] = static_cast<BYTE>(i * 37 + i / 7);
        // The copy must be taken before the effects run, or both frames would start from adjusted
        // bytes.
        ASSERT_TRUE(inTurn.Copy(folded));
        ApplyFrameEffects(camera, folded, 0, TRUE, FALSE);

        // This sequence repeats the order in which the plan composes its table. Brightness and
        // contrast clamp at 0 and 255, so another order could give other bytes.
        if (c.effect != 2) {
            if (c.brightness != 50)
                inTurn.AdjustBrightness(c.brightness - 50);
            if (c.contrast != 75)
                inTurn.AdjustContrast(c.contrast - 75);
        }
        if (c.enhance) {
            // The cast cuts 25.5 to 25, just as the plan does.
            inTurn.AdjustBrightness(static_cast<int>(0.1f * 255));
            inTurn.AdjustContrast(static_cast<int>(0.2f * 255));
        }
        if (c.effect == 2)
            inTurn.InvertColor();
        // Mirroring each row and then turning by 180 degrees leaves the rows in reverse order with
        // their pixels in place, which is what the folded form does in one step.
        if (c.mirror)
            inTurn.Mirror(0);
        if (c.rotate)
            inTurn.Rotate180();
        // Pixels are compared, not whole rows, so the padding bytes may differ.
        for (int row = 0; row < 9; ++row)
            for (int x = 0; x < 37; ++x)
                ASSERT_EQ(pixel(folded, x, row), pixel(inTurn, x, row)) << x << "," << row;
    }
}

// Rectangles of a frame with padded rows as top-down ARGB, pixel by pixel; widths from none
// to several steps of eight with a remainder.
TEST(FramePicture, RectanglesOfTheFrameAsTopDownOpaquePixels)
{
    ZynFrameBuffer frame;
    ASSERT_TRUE(frame.Alloc(37, 9));
    for (DWORD i = 0; i < frame.header.biSizeImage; ++i)
        frame.GetBits()[i] = static_cast<BYTE>(i * 37 + i / 7);
    // The widths are 37, 34, 8, 1 and 0. The left edges differ too, so source rows start at
    // various offsets.
    const RECT rects[] = {{0, 0, 37, 9}, {3, 2, 37, 9}, {1, 4, 9, 5}, {5, 0, 6, 9}, {2, 2, 2, 9}};
    for (const RECT& r : rects) {
        SCOPED_TRACE(r.left * 100 + r.right);
        const int width = r.right - r.left;
        // One element more than the rectangle holds: it keeps its mark unless the copy writes too
        // far, and it gives the empty rectangle a valid buffer.
        std::vector<uint32_t> out(size_t(width) * size_t(r.bottom - r.top) + 1, 0x12345678u);
        CopyFrameToArgb(frame, r, out.data());
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                // The frame has 9 rows, so picture row y is memory row 8 - y.
                const Bgr p = pixel(frame, x, 8 - y);
                const uint32_t expected
                    = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
                ASSERT_EQ(out[size_t(y - r.top) * width + (x - r.left)], expected) << x << "," << y;
            }
        EXPECT_EQ(out.back(), 0x12345678u) << "nothing past the rectangle";
    }
}

// The cases pin down how odd input is read: a bad hex digit counts as 0, "0x" without digits is 0,
// text after a decimal number is ignored, and a number too large stops at 2147483647.
TEST(NumberString, Forms)
{
    struct Case {
        const char16_t* text;
        int value;
    } cases[] = {{u"0x1F", 31}, {u"1Fh", 31}, {u"1fH", 31}, {u"31", 31}, {u"0xG1", 1}, {u"  -42abc", -42},
        {u"+7", 7}, {u"abc", 0}, {u"", 0}, {u"0x", 0}, {u"99999999999", 2147483647}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseNumberString(c.text), c.value) << std::u16string(c.text).size();
}

// A frame with a gradient that shows any shear; 1282 pixels wide its rows are padded.
void paint(ZynFrameBuffer& frame, int width = 1282)
{
    // A failed assertion here returns from paint alone; the calling test goes on.
    ASSERT_TRUE(frame.Alloc(width, 64));
    for (int row = 0; row < 64; ++row)
        for (int x = 0; x < width; ++x) {
            BYTE* p = frame.GetBits() + static_cast<size_t>(row) * frame.stride + x * 3;
            // At width 1282 the largest values are 1281 / 6 = 213 and 63 * 4 = 252. Neither wraps,
            // so the gradient has no hard edges that JPEG would blur.
            p[0] = static_cast<BYTE>(x / 6);
            p[1] = static_cast<BYTE>(row * 4);
            p[2] = 128;
        }
}

// The largest difference of any colour byte, without the padding. Both frames must have the same
// size, since one offset from a's stride is used for both.
long worstDifference(ZynFrameBuffer& a, ZynFrameBuffer& b)
{
    long worst = 0;
    for (int row = 0; row < a.Height(); ++row)
        for (int i = 0; i < a.Width() * 3; ++i) {
            size_t at = static_cast<size_t>(row) * a.stride + i;
            worst = std::max(worst, std::labs(long(a.GetBits()[at]) - b.GetBits()[at]));
        }
    return worst;
}

TEST(FrameJpeg, EncodesAndBothDecodersReadItBackWithoutShear)
{
    ZynFrameBuffer frame;
    paint(frame);
    std::vector<BYTE> jpeg(1 << 20);
    // size carries the capacity into the encoder and comes back as the JPEG's length, which the
    // decoders below then take.
    int size = static_cast<int>(jpeg.size());
    ASSERT_TRUE(EncodeFrameBufferToJpeg(frame, size, jpeg.data(), 95));
    ASSERT_GT(size, 0);

    ZynFrameBuffer kit;
    ASSERT_TRUE(DecodeJpegFrameIjl(kit, jpeg.data(), size));
    ASSERT_EQ(kit.Width(), 1282);
    // JPEG is lossy, so the pixels may be off a little; rows shifted by the wrong stride would
    // differ far more.
    EXPECT_LT(worstDifference(frame, kit), 16);

    ZynFrameBuffer ffmpeg;
    ASSERT_TRUE(DecodeJpegFrameDecoderDll(size, jpeg.data(), ffmpeg));
    ASSERT_EQ(ffmpeg.Height(), 64);
    EXPECT_LT(worstDifference(frame, ffmpeg), 16);
    // Straight into the live picture's form: the same pixels, top row first.
    ZynFrameBuffer sized;
    std::vector<uint32_t> argb;
    ASSERT_TRUE(DecodeJpegFrameToArgb(sized, jpeg.data(), size, argb));
    ASSERT_EQ(sized.Width(), 1282);
    ASSERT_EQ(sized.Height(), 64);
    ASSERT_EQ(argb.size(), size_t(1282) * 64);
    std::vector<uint32_t> fromKit(argb.size());
    CopyFrameToArgb(kit, RECT{0, 0, 1282, 64}, fromKit.data());
    // Both pictures come from the same kit and the same JPEG, so here they must be equal and not
    // merely close.
    EXPECT_EQ(argb, fromKit);
    EXPECT_FALSE(DecodeJpegFrameToArgb(sized, jpeg.data(), 40, argb)); // no end marker
    // Far too little room for this picture: the encoder has to refuse and not hand back a cut
    // JPEG.
    int tooSmall = 200;
    EXPECT_FALSE(EncodeFrameBufferToJpeg(frame, tooSmall, jpeg.data(), 95));
    EXPECT_FALSE(DecodeJpegFrameIjl(kit, jpeg.data(), 40)); // no end marker
}

TEST(FrameJpeg, SavesAFile)
{
    ZynFrameBuffer frame;
    paint(frame);
    // The process id keeps test runs that go on at the same time from sharing a file.
    std::string path = testing::TempDir() + "liveframe-" + std::to_string(getpid()) + ".jpg";
    // Each char is widened to one UTF-16 unit, which is right for a plain ASCII path.
    ASSERT_TRUE(SaveFrameBufferAsJpeg(frame, std::u16string(path.begin(), path.end()).c_str()));
    std::string bytes;
    ASSERT_EQ(readWholeFile(path, bytes), FileRead::Read);
    ZynFrameBuffer back;
    EXPECT_TRUE(DecodeJpegFrameIjl(
        back, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size())));
    ::unlink(path.c_str());

    // With the folder the path has 305 bytes, above the limit of 255, so it is refused before an
    // encoder is made.
    std::u16string tooLong(300, u'a');
    EXPECT_FALSE(SaveFrameBufferAsJpeg(frame, (u"/tmp/" + tooLong).c_str()));
}

} // namespace
