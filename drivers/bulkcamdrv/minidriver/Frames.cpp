// The bulk camera minidriver's frames: the decode buffers of the open format and each raw
// frame turned into what the stream's format promises.

#include "drivers/bulkcamdrv/jpeg/JpegDecoder.h"
#include "drivers/bulkcamdrv/minidriver/FrameProcessing.h"
#include "drivers/bulkcamdrv/minidriver/Minidriver.h"
#include "platform/ks/KsGuids.h"
#include "platform/wdm/Pool.h"
#include "platform/wdm/Timer.h"

#include <algorithm>
#include <cstring>

namespace bulkcam {

namespace {

constexpr ULONG kSpecialDecodeSize = 1843200; // a 1280 x 720 YUY2 picture
constexpr LONGLONG kResolutionCheckPeriod = 10000000; // one second in 100 ns units
constexpr UCHAR kFlagStill = 0x20, kFlagNoSizeCheck = 0x08;
constexpr size_t kHeaderFlags = 30, kHeaderWidth = 39, kHeaderHeight = 41, kHeaderPayload = 8;
constexpr size_t kStatusStart = 12;

const ULONG kYuy2 = KsFourcc('Y', 'U', 'Y', '2');

bool isJpeg(ULONG fourcc)
{
    return fourcc == KsFourcc('M', 'J', 'P', 'G') || fourcc == KsFourcc('W', 'J', 'P', 'G');
}

bool isH264(ULONG fourcc)
{
    return fourcc == KsFourcc('W', 'A', 'V', 'C') || fourcc == KsFourcc('H', '2', '6', '4');
}

void freeBlock(PVOID& block)
{
    if (block)
        ExFreePoolWithTag(block, kFrameBufferTag);
    block = nullptr;
}

PVOID allocate(ULONG size)
{
    return size ? ExAllocatePoolWithTag(NonPagedPool, size, kFrameBufferTag) : nullptr;
}

void takeStatusBlock(CameraContext& camera, const UCHAR* header)
{
    std::memcpy(camera.statusBlock, header + kStatusStart, sizeof(camera.statusBlock));
}

// A frame of the wrong size: dropped, and at most once a second the camera is asked for the
// open format's preview mode (command 0xC2 with the format's index).
void resolutionFix(CameraContext& camera, const CamFormat* entry)
{
    LARGE_INTEGER now;
    KeQuerySystemTime(&now);
    if (camera.lastResolutionCheck == 0) {
        camera.lastResolutionCheck = now.QuadPart;
        return;
    }
    if (now.QuadPart - camera.lastResolutionCheck < kResolutionCheckPeriod)
        return;
    camera.lastResolutionCheck = now.QuadPart;
    const USHORT value = USHORT(((entry ? entry->cameraIndex : 0) << 8) + 0xC2);
    if (NT_SUCCESS(SendVendorCommand(&camera, kRequestCommand, value, 0, nullptr, nullptr, false)))
        camera.dropNextFrame = 1;
}

// The decoded picture's planes as the decoder laid them out: Y, Cb and Cr in identifier order,
// and its chroma sampling as the planes show it (an encoder may code 4:2:2 with a luma
// sampling byte of 0x22 and chroma of 0x12, so the first byte alone cannot tell). False when
// the frame is not three components at 4:2:2 or 4:2:0.
bool decodedPlanes(
    const JpegDecoder& decoder, PlaneOffsets& planes, ULONG& width, ULONG& height, UCHAR& sampling)
{
    const JpegComponent* found[3] = {};
    int count = 0;
    for (const JpegComponent& component : decoder.components) {
        if (component.present && count < 3)
            found[count++] = &component;
    }
    if (count != 3 || decoder.componentCount != 3)
        return false;
    width = decoder.samplesPerLine;
    height = decoder.lines;
    const ULONG chromaWidth = (width + 1) / 2;
    if (found[0]->planeWidth != width || found[0]->planeHeight != height)
        return false;
    sampling = found[1]->planeHeight == height ? kSampling422 : kSampling420;
    const ULONG chromaHeight = sampling == kSampling422 ? height : (height + 1) / 2;
    for (int c = 1; c < 3; ++c) {
        if (found[c]->planeWidth != chromaWidth || found[c]->planeHeight != chromaHeight)
            return false;
    }
    planes = {found[0]->planeOffset, found[1]->planeOffset, found[2]->planeOffset, width, chromaWidth};
    return true;
}

// A frame of a format the driver decodes, under the decoder mutex; the bytes of the finished
// frame, 0 when it is dropped.
ULONG decodeFrame(CameraContext& camera, const CamFormat& entry, UCHAR* frame, ULONG frameLength, ULONG count)
{
    const ULONG W = camera.streamWidth, H = camera.streamHeight;
    if (!camera.decodeBuffer || !camera.packingBuffer || !camera.jpegDecoder)
        return 0;
    size_t decoded = 0;
    if (!JpegDecode(camera.jpegDecoder, frame, count, static_cast<uint8_t*>(camera.decodeBuffer),
            camera.decodeBufferSize, &decoded))
        return 0;
    PlaneOffsets planes{};
    ULONG w = 0, h = 0;
    UCHAR sampling = kSampling420;
    if (!decodedPlanes(*camera.jpegDecoder, planes, w, h, sampling))
        return 0;
    camera.chromaSampling = sampling;
    camera.planeOffsets[2] = ULONG(PlanarOffsets(W, H, sampling).cr);
    ULONG bytes = ULONG(decoded);
    const UCHAR* planar = static_cast<const UCHAR*>(camera.decodeBuffer);
    if (w != W || h != H) {
        if (!camera.scalingBuffer || camera.scalingBufferSize < 2 * W * H)
            return 0;
        CentrePlanar(planar, planes, w, h, static_cast<uint8_t*>(camera.scalingBuffer), W, H,
            UCHAR(camera.chromaSampling));
        planar = static_cast<const UCHAR*>(camera.scalingBuffer);
        planes = PlanarOffsets(W, H, UCHAR(camera.chromaSampling));
        bytes = 2 * W * H;
    }
    if (camera.streamFourcc == kYuy2) {
        const ULONG out = 2 * camera.outputWidth * camera.outputHeight;
        if (out > camera.packingBufferSize || out > frameLength)
            return 0;
        InterleaveYuy2(planar, planes, W, H, UCHAR(camera.chromaSampling), entry.scaled != 0,
            camera.outputWidth, camera.outputHeight, static_cast<uint8_t*>(camera.packingBuffer));
        std::memcpy(frame, camera.packingBuffer, out);
        bytes = out;
    }
    return std::min(bytes, frameLength);
}

} // namespace

USHORT SelectFormatValue(const CameraContext& camera, const CamFormat* entry)
{
    if (entry && camera.formatTableSupported)
        return entry->scaled ? 0 : USHORT(entry->cameraIndex);
    if (entry && camera.previewCommandSupported && camera.extendedListPresent)
        return entry->scaled ? 1 : USHORT(entry->cameraIndex);
    return 1;
}

void AllocateFrameBuffers(CameraContext& camera, const CamFormat* entry)
{
    FreeFrameBuffers(camera);
    const ULONG pixels = camera.streamWidth * camera.streamHeight;
    const bool yuy2 = camera.streamFourcc == kYuy2;
    if (entry && entry->decoded && yuy2) {
        camera.jpegDecoder = JpegDecoderCreate();
        if (camera.jpegDecoder) {
            JpegLoadDefaultQuantTables(camera.jpegDecoder);
            JpegLoadDefaultHuffmanTables(camera.jpegDecoder);
        }
        // A camera with the special sizes and no format table may send 1280 x 720 frames.
        const ULONG size
            = camera.specialSizes && !camera.formatTableSupported ? kSpecialDecodeSize : 2 * pixels;
        camera.decodeBuffer = allocate(size);
        camera.packingBuffer = allocate(size);
        camera.decodeBufferSize = camera.decodeBuffer ? size : 0;
        camera.packingBufferSize = camera.packingBuffer ? size : 0;
        const PlaneOffsets planes = PlanarOffsets(camera.streamWidth, camera.streamHeight, kSampling420);
        camera.planeOffsets[0] = ULONG(planes.y);
        camera.planeOffsets[1] = ULONG(planes.cb);
        camera.planeOffsets[2] = ULONG(planes.cr);
        camera.decodePath = 1;
    } else {
        camera.decodePath = 0;
    }
    // Decoded frames of another size and uncompressed YUY2 pictures smaller than the stream
    // are centred through the scaling buffer.
    if (yuy2) {
        camera.scalingBuffer = allocate(2 * pixels);
        camera.scalingBufferSize = camera.scalingBuffer ? 2 * pixels : 0;
    }
}

void FreeFrameBuffers(CameraContext& camera)
{
    if (camera.decodeBuffer || camera.packingBuffer || camera.jpegDecoder) {
        LockMutex(camera.decoderMutex);
        freeBlock(camera.decodeBuffer);
        freeBlock(camera.packingBuffer);
        camera.decodeBufferSize = camera.packingBufferSize = 0;
        JpegDecoderDestroy(camera.jpegDecoder);
        camera.jpegDecoder = nullptr;
        UnlockMutex(camera.decoderMutex);
    }
    camera.decodePath = 0;
    if (camera.stillBuffer || camera.stillTaken || camera.stillFailed) {
        LockMutex(camera.stillMutex);
        freeBlock(camera.stillBuffer);
        camera.stillSize = 0;
        camera.stillTaken = camera.stillFailed = 0;
        UnlockMutex(camera.stillMutex);
    }
    freeBlock(camera.scalingBuffer);
    camera.scalingBufferSize = 0;
}

NTSTATUS ProcessRawFrame(
    CameraContext& camera, UCHAR* frame, ULONG frameLength, UCHAR* header, ULONG count, ULONG* bytesReturned)
{
    *bytesReturned = 0;
    if (!frame || !header)
        return STATUS_SUCCESS; // the frame is dropped
    const CamFormat* entry = OpenFormatEntry(camera);
    const bool decoded = entry && entry->decoded;
    const ULONG fourcc = camera.streamFourcc;
    const ULONG W = camera.streamWidth, H = camera.streamHeight;

    // The frame's size: a JPEG frame's from its SOF0 segment, an uncompressed one's from the
    // header. A JPEG frame without a usable SOF0 counts as H x H, as the cameras' drivers
    // always counted it (not W x H).
    JpegGeometry geometry;
    ULONG w = 0, h = 0;
    if (isJpeg(fourcc) || decoded) {
        geometry = JpegFrameGeometry(frame, count);
        if (geometry.startsWithSoi && geometry.found)
            w = geometry.width, h = geometry.height;
        else
            w = h = H;
    } else {
        w = ULONG(header[kHeaderWidth]) << 8 | header[kHeaderWidth + 1];
        h = ULONG(header[kHeaderHeight]) << 8 | header[kHeaderHeight + 1];
    }
    const UCHAR flags = header[kHeaderFlags];
    const bool sizeDiffers = w != W || h != H;

    if (flags & kFlagStill) {
        if (isH264(fourcc)) {
            // The high-quality still is kept for the application and not delivered.
            const ULONG size
                = std::min<ULONG>(ULONG(header[kHeaderPayload]) | ULONG(header[kHeaderPayload + 1]) << 8
                        | ULONG(header[kHeaderPayload + 2]) << 16 | ULONG(header[kHeaderPayload + 3]) << 24,
                    count);
            LockMutex(camera.stillMutex);
            freeBlock(camera.stillBuffer);
            camera.stillSize = 0;
            camera.stillBuffer = allocate(size);
            camera.stillFailed = size && !camera.stillBuffer;
            if (camera.stillBuffer) {
                std::memcpy(camera.stillBuffer, frame, size);
                camera.stillSize = size;
            }
            camera.stillTaken = 1;
            UnlockMutex(camera.stillMutex);
            return STATUS_SUCCESS;
        }
        takeStatusBlock(camera, header);
        *bytesReturned = std::min(count, frameLength);
        return STATUS_SUCCESS;
    }

    ULONG bytes = std::min(count, frameLength);
    if (decoded) {
        const bool special = camera.specialSizes
            && ((w == 1280 && h == 720) || (w == 640 && h != 480) || (w == 320 && h != 240));
        if (!(flags & kFlagNoSizeCheck) && !special) {
            if (sizeDiffers && camera.previewCommandSupported) {
                resolutionFix(camera, entry);
                return STATUS_SUCCESS;
            }
            if (camera.dropNextFrame) {
                camera.dropNextFrame = 0;
                return STATUS_SUCCESS;
            }
        }
        // Every SOF0 and DNL of the frame counts, not only the first: the decoder must not be
        // handed a frame whose picture the buffers cannot hold.
        const ULONGLONG largest
            = 2ull * std::max<ULONG>(w, geometry.largestWidth) * std::max<ULONG>(h, geometry.largestHeight);
        if (largest > camera.packingBufferSize)
            return STATUS_SUCCESS;
        camera.chromaSampling = geometry.found ? geometry.sampling : kSampling420;
        LockMutex(camera.decoderMutex);
        bytes = decodeFrame(camera, *entry, frame, frameLength, count);
        UnlockMutex(camera.decoderMutex);
        if (bytes == 0)
            return STATUS_SUCCESS;
    } else if (fourcc == kYuy2 && !camera.commandSetUsed) {
        takeStatusBlock(camera, header);
        if (!CentreYuy2(frame, frameLength, w, h, W, H, static_cast<uint8_t*>(camera.scalingBuffer),
                camera.scalingBufferSize, &bytes))
            return STATUS_SUCCESS;
        *bytesReturned = bytes;
        return STATUS_SUCCESS;
    } else {
        const bool special = camera.specialSizes && ((w == 1280 && h == 720) || (w == 640 && h != 480));
        const bool asSent = special || (camera.commandSetUsed && !camera.strictSize);
        if (!asSent && sizeDiffers && camera.previewCommandSupported) {
            resolutionFix(camera, entry);
            return STATUS_SUCCESS;
        }
        if (!asSent && camera.dropNextFrame) {
            camera.dropNextFrame = 0;
            return STATUS_SUCCESS;
        }
    }
    // A still waiting for the application is announced in the next status block.
    if (isH264(fourcc) && camera.stillTaken) {
        header[kHeaderFlags] |= kFlagStill;
        camera.stillTaken = 0;
    }
    takeStatusBlock(camera, header);
    *bytesReturned = bytes;
    return STATUS_SUCCESS;
}

} // namespace bulkcam
