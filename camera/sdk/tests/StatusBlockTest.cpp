/*
 * Tests how a raw status block becomes the controller's cached settings, and how such blocks
 * arrive. The first tests call the parser directly on hand-built bytes, with the feature mask and
 * cached version deciding which fields are read, cleared or left alone. The later ones go through
 * a controller, which gets status over the property channel on request or from frame headers
 * passed on by the command channel. Blocks with the extended part start with one extra byte, which
 * shifts every offset by one.
 */
#include "camera/sdk/StatusBlock.h"

#include "camera/sdk/DocCamConfig.h"
#include "camera/sdk/UsbCommandChannel.h"
#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/tests/CameraRig.h"
#include "camera/sdk/tests/ChannelCamera.h"
#include "platform/capture/CameraProperty.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using Controller = ZynDocCamController;
using Path = capture::SimulatedCaptureDevices::CommandPath;

constexpr DWORD kExtended = 0x1000;
constexpr DWORD kAdaptByPreview = 0x800000;

// An 18-byte block with every field set to a recognisable value.
std::vector<BYTE> basicBlock()
{
    // Words are stored high byte first: 0x01, 0x2C is zoom 300, and 0xFF, 0xF6 is the signed pan
    // -10. Bytes 14 to 16 are manual exposure, brightness and contrast, and byte 17 holds flags.
    return {0x80 | 0x20 | 0x06, 0x40 | 0x10 | 0x0C | 0x02, 0x01, 0x2C, 3, 105, 0xFF, 0xF6, 0x00, 0x0A, 0x01,
        0x55, 0x00, 0xAB, 77, 12, 9, 0x01 | 0x04 | 0x20 | 0x40};
}

// A leading byte, the basic part, then bytes 18 to 39.
std::vector<BYTE> extendedBlock()
{
    std::vector<BYTE> block = basicBlock();
    block.insert(block.begin(), 0xEE);
    // Bytes 30 to 39 hold their own offset as value, except byte 36, so a misplaced read is
    // visible at once. The first word, 0x8001, is -32767 and proves that it is read as signed.
    const BYTE rest[22] = {0x80, 0x01, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 30, 31, 32, 33, 34, 35, 3, 37, 38, 39};
    block.insert(block.end(), rest, rest + sizeof rest);
    return block;
}

TEST(StatusBlock, BasicBlockFillsTheCacheAndClearsTheExtendedPart)
{
    DocCamConfig c;
    // Stale values are planted so that clearing can be told from never having been set. The mask
    // passed below lacks the extended bit, and that alone must reset these fields, although
    // version 40 would allow them.
    c.m_extWord18 = c.m_ext30 = c.m_flagD = c.m_flagE = c.m_nHNext3MImg = 5;
    c.m_version = 40;
    const auto block = basicBlock();
    parseStatusBlock(block.data(), block.size(), 0x00FFF, c);
    EXPECT_EQ(c.m_textGraphics, 1);
    EXPECT_EQ(c.m_intExt, 0);
    EXPECT_EQ(c.m_freeze, 1);
    EXPECT_EQ(c.m_exposureMode, 3);
    EXPECT_EQ(c.m_flicker, 0);
    EXPECT_EQ(c.m_zoomType, 1);
    EXPECT_EQ(c.m_mirror, 1);
    EXPECT_EQ(c.m_rotate, 3);
    EXPECT_EQ(c.m_effect, 2);
    EXPECT_EQ(c.m_zoomSize, 300);
    EXPECT_EQ(c.m_zoomOpticalInt, 3);
    EXPECT_EQ(c.m_zoomOpticalFrac, 105);
    EXPECT_EQ(c.m_panH, -10);
    EXPECT_EQ(c.m_panV, 10);
    EXPECT_EQ(c.m_wbRed, 0x155);
    EXPECT_EQ(c.m_wbBlue, 0xAB);
    EXPECT_EQ(c.m_exposureManual, 77);
    EXPECT_EQ(c.m_brightness, 12);
    EXPECT_EQ(c.m_contrast, 9);
    EXPECT_EQ(c.m_power, 1);
    EXPECT_EQ(c.m_wbMeasure, 0);
    EXPECT_EQ(c.m_flagA, 1);
    EXPECT_EQ(c.m_extWord18, 0);
    EXPECT_EQ(c.m_ext30, 0);
    EXPECT_EQ(c.m_flagD, 0);
    EXPECT_EQ(c.m_flagE, 0);
    EXPECT_EQ(c.m_nHNext3MImg, 0) << "a block without the frame flags marks no still";
}

struct StatusVersionCase {
    BYTE version;
    BYTE ext36, ext37, ext39, flagD;
};

// Byte 36 is read from version 37 on and bytes 37 and 39 from 38 on, going by the three versions
// tried. Below their version ext36 and ext37 keep the old 9, while ext39 is reset to 0, so the
// fields do not share one rule.
TEST(StatusBlock, ExtendedPartDependsOnTheVersion)
{
    for (const StatusVersionCase& v : {StatusVersionCase{27, 9, 9, 0, 0}, StatusVersionCase{37, 3, 9, 0, 1},
             StatusVersionCase{38, 3, 37, 39, 1}}) {
        SCOPED_TRACE(int(v.version));
        DocCamConfig c;
        c.m_version = v.version;
        // The value 9 occurs at none of these offsets in the block, so finding it afterwards means
        // the field was not touched.
        c.m_ext36 = c.m_ext37 = c.m_ext39 = 9;
        const auto block = extendedBlock();
        parseStatusBlock(block.data(), block.size(), kExtended, c);
        EXPECT_EQ(c.m_textGraphics, 1); // read after the leading byte
        EXPECT_EQ(c.m_extWord18, -32767);
        EXPECT_EQ(c.m_extWord28, 6);
        EXPECT_EQ(c.m_ext35, 35);
        EXPECT_EQ(c.m_flagE, 1);
        EXPECT_EQ(c.m_flagD, v.flagD);
        EXPECT_EQ(c.m_nHNext3MImg, 1) << "the still mark needs no version";
        EXPECT_EQ(c.m_ext36, v.ext36);
        EXPECT_EQ(c.m_ext37, v.ext37);
        EXPECT_EQ(c.m_ext39, v.ext39);
    }
}

// With the preview bit in the mask, byte 36 overrides the flag in byte 17. That flag is set in
// both runs, yet preview mode 1 must give 0 and mode 3 must give 1.
TEST(StatusBlock, PreviewModeTellsAdaptMotionWhenTheModelSaysSo)
{
    for (const auto& [preview, flagA] : {std::pair<BYTE, BYTE>{1, 0}, std::pair<BYTE, BYTE>{3, 1}}) {
        DocCamConfig c;
        c.m_version = 38;
        auto block = extendedBlock();
        block[1 + 17] = 0x04; // flag A set in byte 17
        block[1 + 36] = preview;
        parseStatusBlock(block.data(), block.size(), kExtended | kAdaptByPreview, c);
        EXPECT_EQ(c.m_flagA, flagA);
    }
}

// A frame header carries 18 bytes, and the leading byte uses up one of them, so only block bytes 0
// to 16 fit. Contrast at index 17 is the last real value; the flags and the whole extended part
// must come out as 0 even though version 38 would read them.
TEST(StatusBlock, BytesPastTheEndReadAsZero)
{
    DocCamConfig c;
    c.m_version = 38;
    c.m_ext30 = c.m_ext39 = 7;
    std::vector<BYTE> record(24, 0);
    const auto block = extendedBlock();
    std::copy_n(block.begin(), 18, record.begin()); // a frame header holds the first 18 bytes
    parseStatusBlock(record.data(), 18, kExtended, c);
    EXPECT_EQ(c.m_brightness, 12);
    EXPECT_EQ(c.m_contrast, 9); // block byte 16 is the header's last byte
    EXPECT_EQ(c.m_flagA, 0); // block byte 17 lies past the header
    EXPECT_EQ(c.m_ext30, 0);
    EXPECT_EQ(c.m_ext39, 0);
}

class PropertyStatus : public PropertyCameraTest { };

TEST_F(PropertyStatus, UpdateNeedsAnOpenPropertyChannel)
{
    // Attaching asked the identity, which opened the channel; a fresh controller has none.
    Controller unopened;
    EXPECT_EQ(unopened.IncrementalUpdate(), 0);

    auto settings = camera->CurrentSettings();
    settings.brightness = 14;
    settings.mirror = 1;
    camera->SetSettings(settings);
    EXPECT_EQ(controller->IncrementalUpdate(), 1);
    EXPECT_EQ(controller->m_brightness, 14);
    EXPECT_EQ(controller->m_mirror, 1);
}

// The call takes no buffer size, so the caller must provide room for the largest still. Without an
// image it returns 0 and leaves both the length and the buffer as they were, which the -1 and 0xCC
// markers reveal.
TEST_F(PropertyStatus, StillImageIsCopiedOnlyWhenThereIsOne)
{
    std::vector<BYTE> buffer(capture::kStillImageMaxSize, 0xCC);
    int length = -1;
    EXPECT_EQ(controller->GetHQImageFromProperty(buffer.data(), &length), 0);
    EXPECT_EQ(length, -1);
    EXPECT_EQ(buffer[0], 0xCC);

    std::vector<uint8_t> image(1000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i);
    camera->SetStillImage(image);
    ASSERT_EQ(controller->GetHQImageFromProperty(buffer.data(), &length), 1);
    EXPECT_EQ(length, 1000);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), buffer.begin()));
}

TEST(ChannelStatus, EachNewFrameHeaderReachesTheCurrentController)
{
    ChannelCamera cam(0x61);
    Controller& c = *cam.controller;
    ASSERT_EQ(c.IncrementalUpdate(), 1);
    UsbCommandChannel& channel = *camlinkState().channel;
    ASSERT_TRUE(channel.HasStatusCallback());

    BYTE header[18] = {};
    header[1 + 15] = 13; // brightness, after the leading byte of model 0x61's block
    channel.OfferFrameHeader(header);
    EXPECT_EQ(c.m_brightness, 13);
    // A marker the camera never sent: if the repeated header were parsed again, brightness would
    // go back to 13. Only a header that differs from the previous one may overwrite the cache.
    c.m_brightness = 99;
    channel.OfferFrameHeader(header); // the same header again is not passed on
    EXPECT_EQ(c.m_brightness, 99);
    header[1 + 15] = 4;
    channel.OfferFrameHeader(header);
    EXPECT_EQ(c.m_brightness, 4);
}

} // namespace
