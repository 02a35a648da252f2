#include "platform/ks/Ks.h"

#include "platform/ks/KsGuids.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(KsGuids, AFourccSubtypeCarriesTheFourccInItsFirstWord)
{
    struct Case {
        ULONG fourcc;
        GUID subtype;
    };
    const Case cases[] = {
        {KsFourcc('Y', 'U', 'Y', '2'), {0x32595559, 0, 0x10, {0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71}}},
        {KsFourcc('M', 'J', 'P', 'G'), {0x47504A4D, 0, 0x10, {0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71}}},
        {KsFourcc('v', 'i', 'd', 's'), KSDATAFORMAT_TYPE_VIDEO},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KsFourccSubtype(c.fourcc), c.subtype) << std::hex << c.fourcc;
    // In memory the FOURCC's characters come first, as a client compares them.
    const GUID yuy2 = KsFourccSubtype(KsFourcc('Y', 'U', 'Y', '2'));
    EXPECT_EQ(std::memcmp(&yuy2, "YUY2", 4), 0);
    EXPECT_FALSE(PINNAME_VIDEO_CAPTURE == PINNAME_VIDEO_STILL);
}

TEST(KsLayout, AVideoFormatIsTheRangesHeadAndVideoInfoHeaderBackToBack)
{
    // What a data intersection hands back: a format of 152 bytes whose bitmap header lies at
    // the offset clients read it from.
    EXPECT_EQ(offsetof(KS_DATAFORMAT_VIDEOINFOHEADER, VideoInfoHeader), sizeof(KSDATAFORMAT));
    EXPECT_EQ(offsetof(KS_DATAFORMAT_VIDEOINFOHEADER, VideoInfoHeader.bmiHeader.biWidth), 64u + 48u + 4u);
    EXPECT_EQ(offsetof(KS_DATARANGE_VIDEO, VideoInfoHeader.bmiHeader.biSizeImage), 208u + 48u + 20u);
    EXPECT_EQ(offsetof(KSSTREAM_HEADER, OptionsFlags), 48u);
    EXPECT_EQ(offsetof(KS_FRAME_INFO, PictureNumber), 8u);
    EXPECT_EQ(offsetof(KS_FRAME_INFO, DropCount), 16u);
}

} // namespace
