/*
 * Builds the list of capture formats a camera offers and answers requests to match or intersect a
 * format with that list. BuildFormatList queries the camera with vendor requests, takes the main
 * list, the extended list or one default entry, then appends the YUY2 formats decoded from JPEG
 * and sorts the result. Entry i of the context's formats and of its dataRanges describe the same
 * format, so both change together. MatchFormat and DataIntersection search these ranges for stream
 * 0 and a fixed table of still formats for stream 1. A hit on stream 0 leaves its index in
 * matchedFormat, which refers to the list as last built.
 */
#include "drivers/bulkcamdrv/minidriver/Formats.h"

#include "platform/ks/KsGuids.h"
#include "platform/wdm/Pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace bulkcam {

namespace {

constexpr ULONG kFormatTag = 0x544D4642; // "BFMT"
// Frame intervals are in units of 100 ns: 333333 is 30 frames a second, 1666667 is 6. The bit
// rates below are worked out for the same two speeds.
constexpr LONGLONG kMinFrameInterval = 333333;
constexpr LONGLONG kMaxFrameInterval = 1666667;

// The kind is a raw byte from the camera, so a value outside FormatKind is possible and gets the
// JPEG code.
ULONG fourccOf(UCHAR kind)
{
    switch (kind) {
    case KindYuy2:
        return KsFourcc('Y', 'U', 'Y', '2');
    case KindI420:
        return KsFourcc('I', '4', '2', '0');
    case KindH264:
        return KsFourcc('W', 'A', 'V', 'C');
    default:
        return KsFourcc('W', 'J', 'P', 'G');
    }
}

// A 5-byte format descriptor of the camera: kind, width and height, little-endian.
bool readDescriptor(CameraContext& camera, USHORT number, USHORT index, CamFormat& format)
{
    // The reply 00 00 04 00 03 reads as kind 0 (JPEG), 0x0400 = 1024 wide and 0x0300 = 768 high.
    // An answer shorter than 5 bytes counts as a failure, so a half-filled reply isn't taken for a
    // format. The descriptor number is kept as cameraIndex.
    UCHAR reply[5] = {};
    ULONG length = sizeof(reply);
    if (!NT_SUCCESS(SendVendorCommand(&camera, kRequestDescriptor, number, index, reply, &length, true))
        || length < sizeof(reply))
        return false;
    format = {reply[0], USHORT(reply[1] | reply[2] << 8), USHORT(reply[3] | reply[4] << 8), number, 0, 0};
    return true;
}

bool inquire(CameraContext& camera, char code, UCHAR* reply, ULONG* length)
{
    // The code goes through UCHAR first so that a char with its top bit set isn't sign-extended
    // into the 16-bit value. The caller sets length to the size of its buffer.
    return NT_SUCCESS(
        SendVendorCommand(&camera, kRequestInquiry, USHORT(UCHAR(code)), 0, reply, length, true));
}

// A new entry with its data range; false when the table is full.
bool addEntry(CameraContext& camera, const CamFormat& format, bool madeByDriver)
{
    if (camera.formatCount >= kMaxFormats)
        return false;
    camera.formats[camera.formatCount] = format;
    // The range can be null when the pool is empty. The entry still counts, so whoever walks
    // dataRanges has to check for null. largestWidth goes into the sample size of reported formats
    // and must be settled before the first entry is added.
    camera.dataRanges[camera.formatCount]
        = reinterpret_cast<PKSDATAFORMAT>(MakeDataRange(format, madeByDriver, camera.largestWidth));
    ++camera.formatCount;
    return true;
}

void raiseSensorTo(CameraContext& camera, USHORT width, USHORT height)
{
    // Both sides must grow, otherwise neither changes: 1280 x 700 leaves a sensor of 1024 x 768 as
    // it is.
    if (width > camera.largestWidth && height > camera.largestHeight) {
        camera.largestWidth = width;
        camera.largestHeight = height;
    }
}

void mainList(CameraContext& camera)
{
    // Descriptors past the table's capacity aren't requested at all.
    const USHORT count = std::min<USHORT>(camera.cameraFormatCount, kMaxFormats);
    // The first pass only finds the largest format. The entries need the final sensor width for
    // their sample sizes, so they are made in a second pass that reads the descriptors again.
    for (USHORT i = 0; i < count; ++i) {
        CamFormat format{};
        if (readDescriptor(camera, i, 10, format) && format.width > camera.largestFormatWidth
            && format.height > camera.largestFormatHeight) {
            camera.largestFormatWidth = format.width;
            camera.largestFormatHeight = format.height;
        }
    }
    raiseSensorTo(camera, camera.largestFormatWidth, camera.largestFormatHeight);
    camera.cameraFormatCount = count;
    for (USHORT i = 0; i < count; ++i) {
        CamFormat format{};
        // A skipped descriptor lowers the count but doesn't renumber the rest: cameraIndex keeps
        // the camera's own number, so it can differ from the entry's position in the table.
        if (!readDescriptor(camera, i, 10, format) || (format.width == 800 && format.height == 608)) {
            --camera.cameraFormatCount;
            continue;
        }
        addEntry(camera, format, false);
    }
}

bool haveEntry(const CameraContext& camera, UCHAR kind, USHORT width, USHORT height)
{
    for (USHORT i = 0; i < camera.formatCount; ++i) {
        const CamFormat& f = camera.formats[i];
        if (f.kind == kind && f.width == width && f.height == height)
            return true;
    }
    return false;
}

void defaultFormat(CameraContext& camera)
{
    camera.largestFormatWidth = 1024;
    camera.largestFormatHeight = 768;
    raiseSensorTo(camera, 1024, 768);
    addEntry(camera, {KindJpeg, 1024, 768, 0, 0, 0}, false);
}

void extendedList(CameraContext& camera)
{
    // Only descriptors 1 and 3 decide the largest format here. If neither gives a size, 1024 x 768
    // stands in, so the sensor size isn't left at zero.
    for (USHORT number : {USHORT(1), USHORT(3)}) {
        CamFormat format{};
        if (readDescriptor(camera, number, 11, format) && format.width > camera.largestFormatWidth
            && format.height > camera.largestFormatHeight) {
            camera.largestFormatWidth = format.width;
            camera.largestFormatHeight = format.height;
        }
    }
    if (camera.largestFormatWidth == 0 || camera.largestFormatHeight == 0) {
        camera.largestFormatWidth = 1024;
        camera.largestFormatHeight = 768;
    }
    raiseSensorTo(camera, camera.largestFormatWidth, camera.largestFormatHeight);
    // These descriptors count from 1. With the assumed count of 6, used when the camera has no
    // list of its own, just 1 and 3 are read.
    for (USHORT number = 1; number <= camera.extendedFormatCount; ++number) {
        if (number == 2 || number == 4 || number == 5 || number == 6)
            continue;
        CamFormat format{};
        if (!readDescriptor(camera, number, 11, format) || format.width == 0 || format.height == 0)
            continue;
        // This model's descriptor 3 is entered as 1024 x 768 whatever size it reports. That may
        // equal an earlier entry, which is why the duplicate check comes after the replacement.
        if (camera.modelCode == kModelStreamRequests && number == 3) {
            format.width = 1024;
            format.height = 768;
        }
        if (!haveEntry(camera, format.kind, format.width, format.height))
            addEntry(camera, format, false);
    }
    // If every descriptor failed or was empty, one entry is still offered.
    if (camera.formatCount == 0)
        defaultFormat(camera);
}

// The YUY2 formats the driver makes by decoding the camera's JPEG frames.
void madeFormats(CameraContext& camera)
{
    // A size the camera already delivers uncompressed, as YUY2 or I420, isn't made a second time.
    // index names the camera format whose JPEG frames get decoded.
    const auto add = [&](USHORT width, USHORT height, ULONG index, ULONG scaled) {
        if (!haveEntry(camera, KindYuy2, width, height) && !haveEntry(camera, KindI420, width, height))
            addEntry(camera, {KindYuy2, width, height, index, 1, scaled}, true);
    };
    // Taken before anything is appended, so the loop walks just the entries the camera reported.
    const USHORT present = camera.formatCount;
    bool jpeg1024 = false;
    for (USHORT i = 0; i < present; ++i) {
        const CamFormat f = camera.formats[i];
        if (f.kind != KindJpeg)
            continue;
        add(f.width, f.height, f.cameraIndex, 0);
        jpeg1024 = jpeg1024 || (f.width == 1024 && f.height == 768);
    }
    // The scaled sizes come after the plain ones on purpose: if the camera has its own 640 x 480
    // JPEG, the loop above has already made that size unscaled, and add drops the scaled one. A
    // camera with just a 1024 x 768 JPEG ends up with five entries, the JPEG and four YUY2
    // formats.
    if (jpeg1024) {
        add(640, 480, 0, 1);
        add(320, 240, 0, 1);
        add(352, 288, 0, 1);
    }
}

void swapEntries(CameraContext& camera, USHORT a, USHORT b)
{
    // Both arrays move together; swapping one alone would pair a format with another format's
    // range.
    std::swap(camera.formats[a], camera.formats[b]);
    std::swap(camera.dataRanges[a], camera.dataRanges[b]);
}

bool uncompressed(UCHAR kind)
{
    return kind == KindYuy2 || kind == KindI420;
}

void orderFormats(CameraContext& camera)
{
    // The first uncompressed 640 x 480 entry found goes to the front. With JPEG 1024 x 768, YUY2
    // 1024 x 768 and YUY2 640 x 480, the first and the third change places, which also puts the
    // YUY2 1024 x 768 ahead of the JPEG.
    for (USHORT i = 1; i < camera.formatCount; ++i) {
        const CamFormat& f = camera.formats[i];
        if (f.width == 640 && f.height == 480 && uncompressed(f.kind)) {
            swapEntries(camera, 0, i);
            break;
        }
    }
    for (USHORT j = 0; j < camera.formatCount; ++j) {
        // A JPEG entry changes places with the first later uncompressed entry of its size. The
        // kind is tested on each round because after the swap entry j is no longer JPEG, and the
        // search must stop there.
        for (USHORT k = USHORT(j + 1); k < camera.formatCount && camera.formats[j].kind == KindJpeg; ++k) {
            const CamFormat& later = camera.formats[k];
            if (uncompressed(later.kind) && later.width == camera.formats[j].width
                && later.height == camera.formats[j].height)
                swapEntries(camera, j, k);
        }
    }
}

KS_DATARANGE_VIDEO makeStillRange(
    ULONG fourcc, LONG width, LONG height, ULONG size, WORD bits, LONG minBits, LONG maxBits)
{
    KS_DATARANGE_VIDEO range{};
    range.DataRange.FormatSize = sizeof(range);
    range.DataRange.SampleSize = size;
    range.DataRange.MajorFormat = KSDATAFORMAT_TYPE_VIDEO;
    range.DataRange.SubFormat = KsFourccSubtype(fourcc);
    range.DataRange.Specifier = KSDATAFORMAT_SPECIFIER_VIDEOINFO;
    range.bFixedSizeSamples = 1;
    range.bTemporalCompression = 1;
    range.StreamDescriptionFlags = KS_VIDEOSTREAM_STILL;
    KS_VIDEO_STREAM_CONFIG_CAPS& caps = range.ConfigCaps;
    caps.guid = KSDATAFORMAT_SPECIFIER_VIDEOINFO;
    caps.InputSize = caps.MinCroppingSize = caps.MaxCroppingSize = {width, height};
    caps.MinOutputSize = caps.MaxOutputSize = {width, height};
    caps.CropGranularityX = caps.CropGranularityY = caps.CropAlignX = caps.CropAlignY = 1;
    caps.OutputGranularityX = caps.OutputGranularityY = 1;
    caps.MinFrameInterval = kMinFrameInterval;
    caps.MaxFrameInterval = kMaxFrameInterval;
    caps.MinBitsPerSecond = minBits;
    caps.MaxBitsPerSecond = maxBits;
    KS_VIDEOINFOHEADER& video = range.VideoInfoHeader;
    video.dwBitRate = DWORD(maxBits);
    video.AvgTimePerFrame = kMinFrameInterval;
    video.bmiHeader = {sizeof(KS_BITMAPINFOHEADER), width, height, 1, bits, fourcc, size, 0, 0, 0, 0};
    return range;
}

// The rates are the image size in bits at 6 and at 30 frames a second: 1024 x 768 at 16 bits is
// 12582912 bits, times 6 is 75497472 and times 30 is 377487360. These ranges are static, not from
// the pool, so they must not reach FreeFormatList.
KS_DATARANGE_VIDEO gStillRanges[4] = {
    makeStillRange(KsFourcc('Y', 'U', 'Y', '2'), 1024, 768, 1572864, 16, 75497472, 377487360),
    makeStillRange(KsFourcc('Y', 'U', 'Y', '2'), 800, 600, 960000, 16, 46080000, 230400000),
    makeStillRange(KsFourcc('Y', 'U', 'Y', '2'), 640, 480, 614400, 16, 29491200, 147456000),
    makeStillRange(KsFourcc('M', 'J', 'P', 'G'), 1024, 768, 1179648, 12, 56623104, 283115520),
};
PKSDATAFORMAT gStillFormats[4] = {&gStillRanges[0].DataRange, &gStillRanges[1].DataRange,
    &gStillRanges[2].DataRange, &gStillRanges[3].DataRange};

const KS_DATARANGE_VIDEO* rangeAt(CameraContext& camera, ULONG stream, ULONG i)
{
    // The caller has checked that stream is 0 or 1 and that i is below rangeCount. The cast back
    // is valid because the pointer refers to the first member of a KS_DATARANGE_VIDEO. A stream 0
    // range may be null.
    PKSDATAFORMAT format = stream == 0 ? camera.dataRanges[i] : gStillFormats[i];
    return reinterpret_cast<const KS_DATARANGE_VIDEO*>(format);
}

ULONG rangeCount(const CameraContext& camera, ULONG stream)
{
    return stream == 0 ? camera.formatCount : StillFormatCount();
}

} // namespace

PKSDATAFORMAT* StillFormats()
{
    // The driver's own static array, shared by all cameras; the caller must not free it.
    return gStillFormats;
}

ULONG StillFormatCount()
{
    return ULONG(std::size(gStillFormats));
}

KS_DATARANGE_VIDEO* MakeDataRange(const CamFormat& format, bool madeByDriver, USHORT sensorWidth)
{
    // The caller owns the block. Once it is in dataRanges, FreeFormatList gives it back under the
    // same tag.
    auto* range = static_cast<KS_DATARANGE_VIDEO*>(
        ExAllocatePoolWithTag(NonPagedPool, sizeof(KS_DATARANGE_VIDEO), kFormatTag));
    if (!range)
        return nullptr;
    // Clearing matters beyond tidiness: DataIntersection compares MemoryAllocationFlags and the
    // whole of ConfigCaps byte by byte, including fields that aren't set below.
    std::memset(static_cast<void*>(range), 0, sizeof(*range));
    const ULONG fourcc = fourccOf(format.kind);
    const LONGLONG ownPixels = LONGLONG(format.width) * format.height;
    // A reported format counts the sensor's width times itself, as the cameras' drivers do.
    const LONGLONG pixels = madeByDriver ? ownPixels : LONGLONG(sensorWidth) * sensorWidth;
    LONGLONG sample = 0, minBits = 0, maxBits = 0;
    WORD bits = 12;
    int granularity = 1;
    BOOL fixedSize = 1;
    switch (format.kind) {
    case KindYuy2:
        // The factors are bits per pixel times frames a second: 16 x 6 = 96 and 16 x 30 = 480, or
        // 72 and 360 at 12 bits. A driver-made 640 x 480 YUY2 has a sample of 614400 bytes and
        // rates of 29491200 and 147456000. A reported one on a sensor 1280 wide has 2 x 1280 x
        // 1280 = 3276800 bytes, whatever its own size.
        sample = 2 * pixels, minBits = 96 * pixels, maxBits = 480 * pixels, bits = 16;
        break;
    case KindI420:
        sample = 12 * pixels / 8, minBits = 72 * pixels, maxBits = 360 * pixels, bits = 12;
        break;
    case KindH264:
        // H.264 counts its own pixels even when the camera reports it. Its samples vary in length,
        // so the fixed-size flag is off, and widths go in steps of 8.
        sample = 2 * ownPixels, minBits = 96 * ownPixels, maxBits = 480 * ownPixels, bits = 16;
        granularity = 8, fixedSize = 0;
        break;
    default:
        // At least one byte for each pixel of the frame, or more on a large sensor: 1024 x 768
        // gets 786432 bytes with a sensor width of 1024, but 2048 x 2048 / 2 = 2097152 with a
        // width of 2048.
        sample = std::max(pixels / 2, ownPixels), minBits = 72 * ownPixels, maxBits = 480 * ownPixels;
        break;
    }
    range->DataRange.FormatSize = sizeof(*range);
    range->DataRange.SampleSize = ULONG(sample);
    range->DataRange.MajorFormat = KSDATAFORMAT_TYPE_VIDEO;
    range->DataRange.SubFormat = KsFourccSubtype(fourcc);
    range->DataRange.Specifier = KSDATAFORMAT_SPECIFIER_VIDEOINFO;
    range->bFixedSizeSamples = fixedSize;
    range->bTemporalCompression = fixedSize;
    range->StreamDescriptionFlags = KS_VIDEOSTREAM_CAPTURE;
    KS_VIDEO_STREAM_CONFIG_CAPS& caps = range->ConfigCaps;
    const SIZE size{format.width, format.height};
    caps.guid = KSDATAFORMAT_SPECIFIER_VIDEOINFO;
    caps.InputSize = caps.MinCroppingSize = caps.MaxCroppingSize = caps.MinOutputSize = caps.MaxOutputSize
        = size;
    caps.CropGranularityX = caps.OutputGranularityX = caps.CropAlignX = granularity;
    caps.CropGranularityY = caps.OutputGranularityY = caps.CropAlignY = 1;
    caps.MinFrameInterval = kMinFrameInterval;
    caps.MaxFrameInterval = kMaxFrameInterval;
    caps.MinBitsPerSecond = LONG(minBits);
    caps.MaxBitsPerSecond = LONG(maxBits);
    KS_VIDEOINFOHEADER& video = range->VideoInfoHeader;
    video.dwBitRate = DWORD(maxBits);
    video.AvgTimePerFrame = kMinFrameInterval;
    video.bmiHeader = {
        sizeof(KS_BITMAPINFOHEADER), format.width, format.height, 1, bits, fourcc, ULONG(sample), 0, 0, 0, 0};
    return range;
}

void FreeFormatList(CameraContext& camera)
{
    // Entries whose allocation failed are null and are skipped. With the count back at 0, a second
    // call does nothing.
    for (USHORT i = 0; i < camera.formatCount; ++i) {
        if (camera.dataRanges[i])
            ExFreePoolWithTag(camera.dataRanges[i], kFormatTag);
        camera.dataRanges[i] = nullptr;
    }
    camera.formatCount = 0;
}

void BuildFormatList(CameraContext& camera)
{
    FreeFormatList(camera);
    // The largest sizes are only ever raised while the list is built, so values from an earlier
    // build have to be cleared first.
    camera.cameraFormatCount = 0;
    camera.largestFormatWidth = camera.largestFormatHeight = 0;
    camera.largestWidth = camera.largestHeight = 0;

    UCHAR reply[64] = {};
    ULONG length = 1;
    camera.formatTableSupported
        = NT_SUCCESS(SendVendorCommand(&camera, kRequestDescriptor, 1, 9, reply, &length, true))
        && length >= 1;
    camera.cameraFormatCount = camera.formatTableSupported ? reply[0] : 0;

    length = sizeof(reply);
    // The buffer is cleared before each inquiry so that bytes a short answer doesn't fill read as
    // 0, not as the previous answer.
    std::memset(reply, 0, sizeof(reply));
    if (inquire(camera, 'N', reply, &length)) {
        camera.specialSizes = (reply[2] & 0x80) ? 1 : 0;
        camera.previewCommandSupported = (reply[1] & 0x02) ? 1 : 0;
    }
    length = sizeof(reply);
    std::memset(reply, 0, sizeof(reply));
    camera.modelCode = inquire(camera, '1', reply, &length) ? reply[1] : 0;
    length = sizeof(reply);
    std::memset(reply, 0, sizeof(reply));
    if (inquire(camera, 'Q', reply, &length)) {
        // Sensor sizes arrive high byte first, the opposite of the format descriptors: 05 00 is
        // 1280. The width is asked for first, and the height only if that succeeded.
        camera.largestWidth = USHORT(reply[1] << 8 | reply[2]);
        std::memset(reply, 0, sizeof(reply));
        if (inquire(camera, 'R', reply, &length))
            camera.largestHeight = USHORT(reply[1] << 8 | reply[2]);
    }

    // The main list wins over the extended one, and a camera with neither gets the single default
    // entry.
    if (camera.formatTableSupported) {
        mainList(camera);
    } else if (camera.previewCommandSupported) {
        length = 1;
        camera.extendedListPresent
            = NT_SUCCESS(SendVendorCommand(&camera, kRequestDescriptor, 1, 12, reply, &length, true))
            && length >= 1;
        camera.extendedFormatCount = camera.extendedListPresent ? reply[0] : 6;
        extendedList(camera);
    } else {
        defaultFormat(camera);
    }
    // Decoded formats derive from the JPEG entries, so they follow the camera's list. Sorting
    // moves entries about and therefore comes last.
    madeFormats(camera);
    orderFormats(camera);
    camera.streamInfo[0].NumberOfFormatArrayEntries = camera.formatCount;
}

bool MatchFormat(CameraContext& camera, PKSDATAFORMAT format, ULONG stream)
{
    if (stream > 1 || !format)
        return false;
    for (ULONG i = 0; i < rangeCount(camera, stream); ++i) {
        const KS_DATARANGE_VIDEO* range = rangeAt(camera, stream, i);
        if (!range || !IsEqualGUID(format->MajorFormat, range->DataRange.MajorFormat)
            || !IsEqualGUID(format->SubFormat, range->DataRange.SubFormat)
            || !IsEqualGUID(format->Specifier, range->DataRange.Specifier)
            || !IsEqualGUID(format->Specifier, KSDATAFORMAT_SPECIFIER_VIDEOINFO))
            continue;
        // A matching type with too short a block ends the search, since the video header read next
        // would lie outside it.
        if (format->FormatSize < sizeof(KS_DATAFORMAT_VIDEOINFOHEADER))
            return false;
        KS_BITMAPINFOHEADER& bitmap
            = reinterpret_cast<KS_DATAFORMAT_VIDEOINFOHEADER*>(format)->VideoInfoHeader.bmiHeader;
        // Signs are dropped in the caller's own block, so a top-down picture with a negative
        // height matches. The change stays there even if no entry fits.
        bitmap.biWidth = std::abs(bitmap.biWidth);
        bitmap.biHeight = std::abs(bitmap.biHeight);
        // The sum is taken in 64 bits: in 32 bits a biSize of 0xFFFFFFF0 plus 112 would wrap to 96
        // and pass.
        if (ULONGLONG(offsetof(KS_DATAFORMAT_VIDEOINFOHEADER, VideoInfoHeader.bmiHeader)) + bitmap.biSize
            > format->FormatSize)
            return false;
        const KS_BITMAPINFOHEADER& wanted = range->VideoInfoHeader.bmiHeader;
        // The image size must agree exactly, while the sample size may be larger than needed.
        if (bitmap.biWidth == wanted.biWidth && bitmap.biHeight == wanted.biHeight
            && bitmap.biSizeImage == wanted.biSizeImage && format->SampleSize >= wanted.biSizeImage) {
            if (stream == 0)
                camera.matchedFormat = USHORT(i);
            return true;
        }
    }
    return false;
}

NTSTATUS DataIntersection(CameraContext& camera, PHW_STREAM_REQUEST_BLOCK srb)
{
    STREAM_DATA_INTERSECT_INFO& intersect = *srb->CommandData.IntersectInfo;
    if (intersect.StreamNumber > 1)
        return STATUS_INVALID_PARAMETER;
    const PKSDATARANGE asked = intersect.DataRange;
    if (!asked || asked->FormatSize < sizeof(KS_DATARANGE_VIDEO))
        return STATUS_NOT_FOUND;
    const auto& video = *reinterpret_cast<const KS_DATARANGE_VIDEO*>(asked);
    for (ULONG i = 0; i < rangeCount(camera, intersect.StreamNumber); ++i) {
        const KS_DATARANGE_VIDEO* range = rangeAt(camera, intersect.StreamNumber, i);
        // Stricter than MatchFormat: the asked range has to repeat an offered one in its flags,
        // capabilities and signed picture size. Image size, frame interval and bit rate aren't
        // compared, because the answer corrects them.
        if (!range || !IsEqualGUID(asked->MajorFormat, range->DataRange.MajorFormat)
            || !IsEqualGUID(asked->SubFormat, range->DataRange.SubFormat)
            || !IsEqualGUID(asked->Specifier, range->DataRange.Specifier)
            || asked->FormatSize != range->DataRange.FormatSize
            || !IsEqualGUID(asked->Specifier, KSDATAFORMAT_SPECIFIER_VIDEOINFO)
            || video.bFixedSizeSamples != range->bFixedSizeSamples
            || video.bTemporalCompression != range->bTemporalCompression
            || video.StreamDescriptionFlags != range->StreamDescriptionFlags
            || video.MemoryAllocationFlags != range->MemoryAllocationFlags
            || std::memcmp(&video.ConfigCaps, &range->ConfigCaps, sizeof(video.ConfigCaps)) != 0
            || video.VideoInfoHeader.bmiHeader.biWidth != range->VideoInfoHeader.bmiHeader.biWidth
            || video.VideoInfoHeader.bmiHeader.biHeight != range->VideoInfoHeader.bmiHeader.biHeight)
            continue;
        if (intersect.StreamNumber == 0)
            camera.matchedFormat = USHORT(i);
        const ULONG biSize = video.VideoInfoHeader.bmiHeader.biSize;
        // The copy below reads 48 + biSize bytes from the asked video header, and biSize comes
        // from the caller, so it is held within the asked range first.
        if (ULONGLONG(biSize) + 256 > asked->FormatSize)
            return STATUS_INVALID_PARAMETER;
        // 64 bytes of KSDATAFORMAT, 48 of video header before the bitmap header, then biSize: 152
        // for the usual 40.
        const ULONG resultSize = biSize + 112;
        // Set before the buffer is checked, so a caller that passes no buffer or a small one
        // learns the size to come back with.
        srb->ActualBytesTransferred = resultSize;
        if (intersect.SizeOfDataFormatBuffer == 0)
            return STATUS_BUFFER_OVERFLOW;
        if (intersect.SizeOfDataFormatBuffer < resultSize)
            return STATUS_BUFFER_TOO_SMALL;
        auto* result = static_cast<UCHAR*>(intersect.DataFormatBuffer);
        // The types come from the request, the sizes from the driver's range.
        KSDATAFORMAT header = *asked;
        header.FormatSize = resultSize;
        header.SampleSize = range->DataRange.SampleSize;
        std::memcpy(result, &header, sizeof(header));
        std::memcpy(result + sizeof(header), &video.VideoInfoHeader, 48 + biSize);
        auto* info = reinterpret_cast<KS_VIDEOINFOHEADER*>(result + sizeof(header));
        info->bmiHeader.biSizeImage = range->DataRange.SampleSize;
        const KS_VIDEO_STREAM_CONFIG_CAPS& caps = range->ConfigCaps;
        // An interval outside the limits is pulled to the nearer one, with the matching bit rate:
        // 10000000 (one frame a second) becomes 1666667 at the lowest rate, 100000 becomes 333333
        // at the highest. An interval within them keeps the rate that was asked.
        if (info->AvgTimePerFrame > caps.MaxFrameInterval) {
            info->AvgTimePerFrame = caps.MaxFrameInterval;
            info->dwBitRate = DWORD(caps.MinBitsPerSecond);
        } else if (info->AvgTimePerFrame < caps.MinFrameInterval) {
            info->AvgTimePerFrame = caps.MinFrameInterval;
            info->dwBitRate = DWORD(caps.MaxBitsPerSecond);
        }
        return STATUS_SUCCESS;
    }
    return STATUS_NOT_FOUND;
}

} // namespace bulkcam
