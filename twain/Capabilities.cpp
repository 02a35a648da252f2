/*
 * Holds the TWAIN capabilities this source offers, as one table over static arrays. Each filled
 * row names a capability, its item type, container types and allowed operations, and points to its
 * supported, default and current values. InitializeCaps must run before FindCapStorageItem can
 * find anything, and FreeCaps empties the table again. Rows point at the arrays and do not copy
 * them, so the small getters and setters at the end and code working through a row see the same
 * current values.
 */
#include "twain/Capabilities.h"

#include "platform/base/WinTypes.h"

#include <cstring>

namespace {

// Operation masks for the rows: kAll lets an application change and reset the value, while kRead
// allows only the three queries.
constexpr TW_UINT32 kAll = TWQC_GET | TWQC_SET | TWQC_GETDEFAULT | TWQC_GETCURRENT | TWQC_RESET;
constexpr TW_UINT32 kRead = TWQC_GET | TWQC_GETDEFAULT | TWQC_GETCURRENT;

// The list reported for CAP_SUPPORTEDCAPS. A capability added to the table needs an entry here as
// well, and the assertion below has to follow. ICAP_BITDEPTH stands here once, though the table
// has three rows for it, so 40 entries go with 42 rows.
TW_UINT16 gSupportedSupportedCaps[] = {CAP_SUPPORTEDCAPS, CAP_FEEDERENABLED, ICAP_XFERMECH, ICAP_PIXELFLAVOR,
    ICAP_PLANARCHUNKY, ICAP_COMPRESSION, ICAP_PHYSICALWIDTH, ICAP_PHYSICALHEIGHT, ICAP_MINIMUMHEIGHT,
    ICAP_MINIMUMWIDTH, ICAP_UNITS, CAP_DEVICEONLINE, CAP_AUTOFEED, CAP_FEEDERLOADED, ICAP_AUTOBRIGHT,
    ICAP_BRIGHTNESS, ICAP_CONTRAST, ICAP_HIGHLIGHT, ICAP_ORIENTATION, ICAP_SHADOW, ICAP_XSCALING,
    ICAP_YSCALING, ICAP_PIXELTYPE, ICAP_BITDEPTH, ICAP_BITDEPTHREDUCTION, ICAP_BITORDER, ICAP_HALFTONES,
    ICAP_THRESHOLD, ICAP_FRAMES, ICAP_MAXFRAMES, ICAP_SUPPORTEDSIZES, ICAP_XNATIVERESOLUTION,
    ICAP_YNATIVERESOLUTION, ICAP_XRESOLUTION, ICAP_YRESOLUTION, CAP_XFERCOUNT, ICAP_IMAGEFILEFORMAT,
    ICAP_UNDEFINEDIMAGESIZE, CAP_INDICATORS, CAP_UICONTROLLABLE};
static_assert(sizeof(gSupportedSupportedCaps) / sizeof(TW_UINT16) == 40);

TW_BOOL gSupportedFeederEnabled[] = {TRUE};
// Arrays given a size but no values have static storage and so start at zero. This default begins
// as FALSE, and numeric ones such as gDefaultUnits begin as 0.
TW_BOOL gDefaultFeederEnabled[1];
TW_BOOL gCurrentFeederEnabled[1];
TW_UINT16 gSupportedPixelFlavor[] = {0, 1};
TW_UINT16 gDefaultPixelFlavor[1];
TW_UINT16 gCurrentPixelFlavor[1];
// The supported arrays list the choices; the default and current arrays beside them hold one value
// each, not an index into the list.
TW_UINT16 gSupportedXferMech[] = {TWSX_NATIVE, TWSX_FILE, TWSX_MEMORY};
TW_UINT16 gDefaultXferMech[1];
TW_UINT16 gCurrentXferMech[1];
TW_UINT16 gSupportedPlanarChunky[] = {0, 1};
TW_UINT16 gDefaultPlanarChunky[1];
TW_UINT16 gCurrentPlanarChunky[1];
TW_UINT16 gSupportedCompression[1];
TW_UINT16 gDefaultCompression[1];
TW_UINT16 gCurrentCompression[1];
float gSupportedMinimumWidth[] = {1};
float gDefaultMinimumWidth[] = {1};
float gCurrentMinimumWidth[] = {1};
float gSupportedMinimumHeight[] = {1};
float gDefaultMinimumHeight[] = {1};
float gCurrentMinimumHeight[] = {1};
// At the resolution of 100 given below, 10.24 by 7.68 comes to 1024 by 768 pixels. The frame
// arrays repeat these numbers, so a change here belongs there too.
float gSupportedPhysicalWidth[] = {10.24f};
float gDefaultPhysicalWidth[] = {10.24f};
float gCurrentPhysicalWidth[] = {10.24f};
float gSupportedPhysicalHeight[] = {7.68f};
float gDefaultPhysicalHeight[] = {7.68f};
float gCurrentPhysicalHeight[] = {7.68f};
TW_UINT16 gSupportedUnits[] = {0, 1, 5};
TW_UINT16 gDefaultUnits[1];
TW_UINT16 gCurrentUnits[1];
TW_BOOL gSupportedDeviceOnline[] = {TRUE, FALSE};
TW_BOOL gDefaultDeviceOnline[] = {TRUE};
TW_BOOL gCurrentDeviceOnline[] = {TRUE};
TW_BOOL gSupportedAutoFeed[] = {TRUE, FALSE};
TW_BOOL gDefaultAutoFeed[1];
TW_BOOL gCurrentAutoFeed[1];
TW_BOOL gSupportedFeederLoaded[] = {FALSE, TRUE};
TW_BOOL gDefaultFeederLoaded[1];
// Rewritten by RefreshFeederLoaded; the row itself is read-only for the application.
TW_BOOL gCurrentFeederLoaded[1];
TW_BOOL gSupportedAutoBright[] = {TRUE, FALSE};
TW_BOOL gDefaultAutoBright[1];
TW_BOOL gCurrentAutoBright[1];
// For a range row the three numbers are minimum, maximum and step, not a list of choices. From
// -1000 to 1000 in steps of 1000 the possible values are -1000, 0 and 1000.
float gSupportedBrightness[] = {-1000, 1000, 1000};
float gDefaultBrightness[1];
float gCurrentBrightness[1];
float gSupportedContrast[] = {-1000, 1000, 1000};
float gDefaultContrast[1];
float gCurrentContrast[1];
// Minimum, maximum and step again: the whole numbers from 0 to 255, starting at 128.
float gSupportedHighlight[] = {0, 255, 1};
float gDefaultHighlight[] = {128};
float gCurrentHighlight[] = {128};
TW_UINT16 gSupportedOrientation[] = {0, 1, 2, 3};
TW_UINT16 gDefaultOrientation[1];
TW_UINT16 gCurrentOrientation[1];
float gSupportedShadow[] = {0, 255, 1};
float gDefaultShadow[] = {128};
float gCurrentShadow[] = {128};
// X and Y scaling, and X and Y resolution, share their storage.
float gSupportedScaling[] = {100};
float gDefaultScaling[] = {100};
// Both scaling rows point at this one float, so a value set for X is also the one read for Y.
float gCurrentScaling[] = {100};
// The bit depth depends on the pixel type, so each type has its own three arrays: 1 bit for black
// and white, 8 for gray and 24 for RGB. bitDepthOf picks among the current ones.
TW_UINT16 gSupportedBWBitDepth[] = {1};
TW_UINT16 gDefaultBWBitDepth[] = {1};
TW_UINT16 gCurrentBWBitDepth[] = {1};
TW_UINT16 gSupportedGrayBitDepth[] = {8};
TW_UINT16 gDefaultGrayBitDepth[] = {8};
TW_UINT16 gCurrentGrayBitDepth[] = {8};
TW_UINT16 gSupportedRGBBitDepth[] = {24};
TW_UINT16 gDefaultRGBBitDepth[] = {24};
TW_UINT16 gCurrentRGBBitDepth[] = {24};
TW_UINT16 gSupportedPixelType[] = {TWPT_BW, TWPT_GRAY, TWPT_RGB};
TW_UINT16 gDefaultPixelType[] = {TWPT_RGB};
// Decides which current bit depth applies; it starts as RGB, which goes with the depth of 24.
TW_UINT16 gCurrentPixelType[] = {TWPT_RGB};
TW_UINT16 gSupportedBitDepthReduction[] = {0, 1, 3};
TW_UINT16 gDefaultBitDepthReduction[1];
TW_UINT16 gCurrentBitDepthReduction[1];
TW_UINT16 gSupportedBitOrder[] = {1, 0};
TW_UINT16 gDefaultBitOrder[] = {1};
TW_UINT16 gCurrentBitOrder[] = {1};
// This array has five floats where the other ranges have three, so its item count is 5. Code
// reading it must not take the count as a number of choices.
float gSupportedThreshold[] = {0, 255, 1, 0, 0};
float gDefaultThreshold[] = {128};
float gCurrentThreshold[] = {128};
// Each name fills a fixed 34-byte slot, the size of a TWAIN STR32, so the items lie 34 bytes apart
// whatever the length of the text. Default and current hold copies of the name, spelled just as in
// this list.
char gSupportedHalftones[2][34] = {"FLOYD/STEINBURG", "ORDERED"};
char gDefaultHalftones[1][34] = {"FLOYD/STEINBURG"};
char gCurrentHalftones[1][34] = {"FLOYD/STEINBURG"};
// Left, top, right and bottom, in TWAIN's frame order. All four together are one item, which is
// why these arrays go through frameItem.
float gSupportedFrames[] = {0, 0, 10.24f, 7.68f};
float gDefaultFrames[] = {0, 0, 10.24f, 7.68f};
float gCurrentFrames[] = {0, 0, 10.24f, 7.68f};
TW_UINT16 gSupportedMaxFrames[] = {1};
TW_UINT16 gDefaultMaxFrames[] = {1};
TW_UINT16 gCurrentMaxFrames[] = {1};
TW_UINT16 gSupportedSupportedSizes[] = {TWSS_USLETTER};
TW_UINT16 gDefaultSupportedSizes[] = {TWSS_USLETTER};
TW_UINT16 gCurrentSupportedSizes[] = {TWSS_USLETTER};
float gSupportedXNativeResolution[] = {100};
float gDefaultXNativeResolution[] = {100};
float gCurrentXNativeResolution[] = {100};
float gSupportedYNativeResolution[] = {100};
float gDefaultYNativeResolution[] = {100};
float gCurrentYNativeResolution[] = {100};
float gSupportedResolution[] = {100};
float gDefaultResolution[] = {100};
// Shared by the X and Y resolution rows, so the two cannot differ; GetCurrentXResolution reads it.
float gCurrentResolution[] = {100};
// 26 entries: -1, which in TWAIN stands for no fixed number of images, and then 1 to 25. Zero is
// left out.
TW_INT16 gSupportedXferCount[]
    = {-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
TW_INT16 gDefaultXferCount[] = {-1};
TW_INT16 gCurrentXferCount[] = {-1};
TW_UINT16 gSupportedImageFileFormat[] = {TWFF_TIFF, TWFF_BMP};
// BMP is the default although TIFF comes first in the list, so the order of the list says nothing
// about the default.
TW_UINT16 gDefaultImageFileFormat[] = {TWFF_BMP};
TW_UINT16 gCurrentImageFileFormat[] = {TWFF_BMP};
TW_BOOL gSupportedUndefinedImageSize[] = {FALSE, TRUE};
TW_BOOL gDefaultUndefinedImageSize[1];
TW_BOOL gCurrentUndefinedImageSize[1];
TW_BOOL gSupportedIndicators[] = {TRUE, FALSE};
TW_BOOL gDefaultIndicators[] = {TRUE};
TW_BOOL gCurrentIndicators[] = {TRUE};
TW_BOOL gSupportedUIControllable[] = {TRUE, FALSE};
TW_BOOL gDefaultUIControllable[] = {TRUE};
TW_BOOL gCurrentUIControllable[] = {TRUE};

// Takes the count from the array's length, so a longer list needs no second edit. For the
// halftones T is char[34], which gives 2 items and not 68. The result keeps a pointer to the
// storage, so only arrays that live as long as the table may be passed.
template <typename T, size_t N> constexpr CAP_ITEMVALUE items(T (&storage)[N], int count = int(N))
{
    return {count, storage};
}

// A frame is one item of four floats.
CAP_ITEMVALUE frameItem(float (&storage)[4])
{
    // items() would report four values here, where the capability has one.
    return {1, storage};
}

} // namespace

// Being static, it is all zero until InitializeCaps runs. A null Supported.items marks the end of
// the filled rows, so every real row needs a supported array.
CAP_STATESTORAGEITEM gAllCaps[kCapRows];

// Builds the rows locally and copies them over the start of gAllCaps. It sets up the pointers and
// masks only: values changed earlier in the current arrays stay changed when it is called again.
void InitializeCaps()
{
    constexpr TW_UINT16 ONE = TWON_ONEVALUE, ENUM = TWON_ENUMERATION, ARR = TWON_ARRAY, RNG = TWON_RANGE;
    // Columns are capability, item type, two container types, operation mask, then the supported,
    // default and current values. Bit depth has one row per pixel type under a made-up number,
    // kBitDepthCapBase plus the type, so a lookup must use that sum. More rows than kFilledCapRows
    // would not compile; fewer would leave zeroed rows, at which the lookup stops.
    const CAP_STATESTORAGEITEM rows[kFilledCapRows] = {
        {CAP_SUPPORTEDCAPS, TWTY_UINT16, ARR, ARR, kRead, items(gSupportedSupportedCaps),
            items(gSupportedSupportedCaps), items(gSupportedSupportedCaps)},
        {CAP_FEEDERENABLED, TWTY_BOOL, ONE, ONE, kAll, items(gSupportedFeederEnabled),
            items(gDefaultFeederEnabled), items(gCurrentFeederEnabled)},
        {ICAP_PIXELFLAVOR, TWTY_UINT16, ENUM, ONE, kAll, items(gSupportedPixelFlavor),
            items(gDefaultPixelFlavor), items(gCurrentPixelFlavor)},
        {ICAP_XFERMECH, TWTY_UINT16, ENUM, ONE, kAll, items(gSupportedXferMech), items(gDefaultXferMech),
            items(gCurrentXferMech)},
        {ICAP_PLANARCHUNKY, TWTY_UINT16, ENUM, ONE, kRead, items(gSupportedPlanarChunky),
            items(gDefaultPlanarChunky), items(gCurrentPlanarChunky)},
        {ICAP_COMPRESSION, TWTY_UINT16, ENUM, ONE, kAll, items(gSupportedCompression),
            items(gDefaultCompression), items(gCurrentCompression)},
        {ICAP_MINIMUMWIDTH, TWTY_FIX32, ONE, ONE, kRead, items(gSupportedMinimumWidth),
            items(gDefaultMinimumWidth), items(gCurrentMinimumWidth)},
        {ICAP_MINIMUMHEIGHT, TWTY_FIX32, ONE, ONE, kRead, items(gSupportedMinimumHeight),
            items(gDefaultMinimumHeight), items(gCurrentMinimumHeight)},
        {ICAP_PHYSICALWIDTH, TWTY_FIX32, ONE, ONE, kRead, items(gSupportedPhysicalWidth),
            items(gDefaultPhysicalWidth), items(gCurrentPhysicalWidth)},
        {ICAP_PHYSICALHEIGHT, TWTY_FIX32, ONE, ONE, kRead, items(gSupportedPhysicalHeight),
            items(gDefaultPhysicalHeight), items(gCurrentPhysicalHeight)},
        {ICAP_UNITS, TWTY_UINT16, ENUM, ONE, kAll, items(gSupportedUnits), items(gDefaultUnits),
            items(gCurrentUnits)},
        {CAP_DEVICEONLINE, TWTY_BOOL, ONE, ONE, kRead, items(gSupportedDeviceOnline),
            items(gDefaultDeviceOnline), items(gCurrentDeviceOnline)},
        {CAP_AUTOFEED, TWTY_BOOL, ONE, ONE, kRead, items(gSupportedAutoFeed), items(gDefaultAutoFeed),
            items(gCurrentAutoFeed)},
        {CAP_FEEDERLOADED, TWTY_BOOL, ONE, ONE, kRead, items(gSupportedFeederLoaded),
            items(gDefaultFeederLoaded), items(gCurrentFeederLoaded)},
        {ICAP_AUTOBRIGHT, TWTY_BOOL, ONE, ONE, kAll, items(gSupportedAutoBright), items(gDefaultAutoBright),
            items(gCurrentAutoBright)},
        {ICAP_BRIGHTNESS, TWTY_FIX32, RNG, ONE, kAll, items(gSupportedBrightness), items(gDefaultBrightness),
            items(gCurrentBrightness)},
        {ICAP_CONTRAST, TWTY_FIX32, RNG, ONE, kAll, items(gSupportedContrast), items(gDefaultContrast),
            items(gCurrentContrast)},
        {ICAP_HIGHLIGHT, TWTY_FIX32, RNG, ONE, kAll, items(gSupportedHighlight), items(gDefaultHighlight),
            items(gCurrentHighlight)},
        {ICAP_ORIENTATION, TWTY_UINT16, ENUM, ONE, kAll, items(gSupportedOrientation),
            items(gDefaultOrientation), items(gCurrentOrientation)},
        {ICAP_SHADOW, TWTY_FIX32, RNG, ONE, kAll, items(gSupportedShadow), items(gDefaultShadow),
            items(gCurrentShadow)},
        {ICAP_XSCALING, TWTY_FIX32, ENUM, ONE, kAll, items(gSupportedScaling), items(gDefaultScaling),
            items(gCurrentScaling)},
        {ICAP_YSCALING, TWTY_FIX32, ENUM, ONE, kAll, items(gSupportedScaling), items(gDefaultScaling),
            items(gCurrentScaling)},
        {kBitDepthCapBase + TWPT_BW, TWTY_UINT16, ENUM, ONE, kAll, items(gSupportedBWBitDepth),
            items(gDefaultBWBitDepth), items(gCurrentBWBitDepth)},
        {kBitDepthCapBase + TWPT_GRAY, TWTY_UINT16, ENUM, ONE, kAll, items(gSupportedGrayBitDepth),
            items(gDefaultGrayBitDepth), items(gCurrentGrayBitDepth)},
        {kBitDepthCapBase + TWPT_RGB, TWTY_UINT16, ENUM, ONE, kAll, items(gSupportedRGBBitDepth),
            items(gDefaultRGBBitDepth), items(gCurrentRGBBitDepth)},
        {ICAP_PIXELTYPE, TWTY_UINT16, ENUM, ONE, kAll, items(gSupportedPixelType), items(gDefaultPixelType),
            items(gCurrentPixelType)},
        {ICAP_BITDEPTHREDUCTION, TWTY_UINT16, ENUM, ONE, kAll, items(gSupportedBitDepthReduction),
            items(gDefaultBitDepthReduction), items(gCurrentBitDepthReduction)},
        {ICAP_BITORDER, TWTY_UINT16, ENUM, ONE, kRead, items(gSupportedBitOrder), items(gDefaultBitOrder),
            items(gCurrentBitOrder)},
        {ICAP_THRESHOLD, TWTY_FIX32, RNG, ONE, kAll, items(gSupportedThreshold), items(gDefaultThreshold),
            items(gCurrentThreshold)},
        {ICAP_HALFTONES, TWTY_STR32, ENUM, ONE, kAll, items(gSupportedHalftones), items(gDefaultHalftones),
            items(gCurrentHalftones)},
        {ICAP_FRAMES, TWTY_FRAME, ONE, ONE, kAll, frameItem(gSupportedFrames), frameItem(gDefaultFrames),
            frameItem(gCurrentFrames)},
        {ICAP_MAXFRAMES, TWTY_UINT16, ONE, ONE, kRead, items(gSupportedMaxFrames), items(gDefaultMaxFrames),
            items(gCurrentMaxFrames)},
        {ICAP_SUPPORTEDSIZES, TWTY_UINT16, ENUM, ONE, kAll, items(gSupportedSupportedSizes),
            items(gDefaultSupportedSizes), items(gCurrentSupportedSizes)},
        {ICAP_XNATIVERESOLUTION, TWTY_FIX32, ONE, ONE, kRead, items(gSupportedXNativeResolution),
            items(gDefaultXNativeResolution), items(gCurrentXNativeResolution)},
        {ICAP_YNATIVERESOLUTION, TWTY_FIX32, ONE, ONE, kRead, items(gSupportedYNativeResolution),
            items(gDefaultYNativeResolution), items(gCurrentYNativeResolution)},
        {ICAP_XRESOLUTION, TWTY_FIX32, ENUM, ONE, kAll, items(gSupportedResolution),
            items(gDefaultResolution), items(gCurrentResolution)},
        {ICAP_YRESOLUTION, TWTY_FIX32, ENUM, ONE, kAll, items(gSupportedResolution),
            items(gDefaultResolution), items(gCurrentResolution)},
        {CAP_XFERCOUNT, TWTY_INT16, ONE, ONE, kAll, items(gSupportedXferCount), items(gDefaultXferCount),
            items(gCurrentXferCount)},
        {ICAP_IMAGEFILEFORMAT, TWTY_UINT16, ENUM, ONE, kAll, items(gSupportedImageFileFormat),
            items(gDefaultImageFileFormat), items(gCurrentImageFileFormat)},
        {ICAP_UNDEFINEDIMAGESIZE, TWTY_BOOL, ONE, ONE, kAll, items(gSupportedUndefinedImageSize),
            items(gDefaultUndefinedImageSize), items(gCurrentUndefinedImageSize)},
        {CAP_INDICATORS, TWTY_BOOL, ONE, ONE, kAll, items(gSupportedIndicators), items(gDefaultIndicators),
            items(gCurrentIndicators)},
        {CAP_UICONTROLLABLE, TWTY_BOOL, ONE, ONE, kRead, items(gSupportedUIControllable),
            items(gDefaultUIControllable), items(gCurrentUIControllable)},
    };
    // A bytewise copy will do because a row holds only numbers and pointers to static arrays. Rows
    // beyond kFilledCapRows are not touched, so kCapRows must be at least as large.
    std::memcpy(gAllCaps, rows, sizeof(rows));
}

void FreeCaps()
{
    // Nothing was allocated, so clearing the rows is enough. From here on lookups return null,
    // while the values in the arrays keep their state.
    std::memset(gAllCaps, 0, sizeof(gAllCaps));
}

// Searches from the front and returns the row itself, not a copy, so changes through the pointer
// reach the table. The pointer remains usable after FreeCaps, but the row it leads to is then
// zeroed. ICAP_XFERMECH, for example, is found at the fourth row.
CAP_STATESTORAGEITEM* FindCapStorageItem(TW_UINT16 cap)
{
    for (CAP_STATESTORAGEITEM& row : gAllCaps) {
        // Tested before the number is compared: a cleared row has capability 0, and a search for 0
        // would otherwise match it.
        if (!row.Supported.items)
            return nullptr; // past the filled rows, or the table is cleared
        if (row.Cap == cap)
            return &row;
    }
    // Reached only when every row of the table is filled and none matches.
    return nullptr;
}

float GetCurrentXResolution()
{
    // The same float serves the Y resolution.
    return gCurrentResolution[0];
}

TW_UINT16 GetCurrentPixelType()
{
    return gCurrentPixelType[0];
}

void SetCurrentPixelType(TW_UINT16 pixelType)
{
    // Stored without a check against gSupportedPixelType, so the caller has to pass a listed type.
    // With another one, GetCurrentBitDepth would find no depth for it.
    gCurrentPixelType[0] = pixelType;
}

namespace {

// Returns the place where the depth is stored, so the getter and setter below share one mapping.
// The same arrays stand behind the three bit depth rows. Null means the type has no depth of its
// own.
TW_UINT16* bitDepthOf(TW_UINT16 pixelType)
{
    switch (pixelType) {
    case TWPT_BW:
        return gCurrentBWBitDepth;
    case TWPT_GRAY:
        return gCurrentGrayBitDepth;
    case TWPT_RGB:
        return gCurrentRGBBitDepth;
    default:
        return nullptr;
    }
}

} // namespace

TW_UINT16 GetCurrentBitDepth(TW_UINT16 pixelType)
{
    const TW_UINT16* depth = bitDepthOf(pixelType);
    // 0 means an unknown pixel type, so a caller should test for it before working out a row size.
    return depth ? *depth : 0;
}

// The depth comes first and the pixel type second; both have the same type, so the compiler does
// not notice a swap. A depth for an unknown pixel type is dropped silently, and the depth itself
// is not compared with the supported list.
void SetCurrentBitDepth(TW_UINT16 depth, TW_UINT16 pixelType)
{
    if (TW_UINT16* stored = bitDepthOf(pixelType))
        *stored = depth;
}

TW_BOOL GetCurrentFeederEnabled()
{
    // Starts as FALSE and changes only through the table's row, as no setter here writes it.
    return gCurrentFeederEnabled[0];
}

TW_UINT16 GetCurrentSupportedSizes()
{
    // Starts as US letter, the one size in the supported list.
    return gCurrentSupportedSizes[0];
}

void RefreshFeederLoaded(bool loaded)
{
    // Writes the array the CAP_FEEDERLOADED row points to, so the next query through the table
    // gives the new state. The default value stays as it is, and the call works before
    // InitializeCaps too, since the array does not depend on the table.
    gCurrentFeederLoaded[0] = loaded ? TRUE : FALSE;
}
