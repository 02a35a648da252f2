#pragma once
// The bulk camera minidriver's camera context: the second part of the device extension, after
// the class layer's CamDevice. The class layer hands it to every camera operation.

#include "drivers/bulkcamdrv/classlayer/CamDevice.h"
#include "platform/ks/Ks.h"
#include "platform/ks/StreamClass.h"

struct JpegDecoder;

namespace bulkcam {

inline constexpr ULONG kCameraSignature = 0x4D414342; // "BCAM"
inline constexpr ULONG kMaxFormats = 36;
// The pool tag of the frame processing's buffers and of the kept still image.
inline constexpr ULONG kFrameBufferTag = 0x4642434D; // "MCBF"
// Vendor requests: a camera command, an inquiry, a streaming request, a descriptor read.
inline constexpr UCHAR kRequestCommand = 1;
inline constexpr UCHAR kRequestInquiry = 2;
inline constexpr UCHAR kRequestStreaming = 3;
inline constexpr UCHAR kRequestDescriptor = 4;
inline constexpr UCHAR kModelStreamRequests = 0x76; // start and stop go through the control hook
inline constexpr UCHAR kModelStartCommand = 0x7A; // wants command 0xBD after the first header

// The kinds of format a camera reports.
enum FormatKind : UCHAR { KindJpeg = 0, KindYuy2 = 1, KindI420 = 2, KindH264 = 3 };

// One offered capture format; entry i describes data range i.
struct CamFormat {
    UCHAR kind;
    USHORT width;
    USHORT height;
    ULONG cameraIndex; // as the camera reported it, or the camera format a made one comes from
    ULONG decoded; // the driver decodes the camera's JPEG frames into this YUY2 format
    ULONG scaled; // the camera sends 1024 x 768, the driver cuts it down to this size
};

// The class layer's private interface as the minidriver keeps it.
struct ClassInterface {
    USHORT Size;
    USHORT Version;
    PVOID Context;
    VOID (*InterfaceReference)(PVOID);
    VOID (*InterfaceDereference)(PVOID);
    PVOID waitOnDeviceEvent;
    PVOID bulkReadWrite;
    NTSTATUS (*setVideoFormat)(PVOID deviceContext, PHW_STREAM_REQUEST_BLOCK srb);
    PVOID setIsoPipeState;
    PVOID cancelBulkReadWrite;
};
static_assert(sizeof(ClassInterface) == 72);

struct CameraContext {
    ULONG signature;
    ULONG frameBytes;
    ULONG previousFrameBytes;
    ULONG announcedFrameSize;
    PUSBD_INTERFACE_INFORMATION interfaceCopy; // pool
    ULONG streamFourcc;
    ULONG streamWidth, streamHeight;
    ULONG frameBufferSize;
    LONG bandwidthIndex;
    UCHAR bandwidthReduced;
    ULONG numberOfStreams;
    UCHAR streamOpened;
    ClassInterface classInterface; // Version 0 when the query failed
    PDEVICE_OBJECT classDevice, physicalDevice;
    UCHAR statusBlock[48];
    USHORT cameraFormatCount;
    UCHAR formatTableSupported;
    UCHAR streaming;
    ULONG outputWidth, outputHeight;
    USHORT openFormatIndex;
    UCHAR commandSetUsed;
    UCHAR previewCommandSupported;
    USHORT largestWidth, largestHeight; // the sensor's
    HW_STREAM_INFORMATION streamInfo[2];
    PKSDATAFORMAT dataRanges[kMaxFormats]; // KS_DATARANGE_VIDEO each, pool
    CamFormat formats[kMaxFormats];
    USHORT formatCount;
    USHORT matchedFormat;
    ULONG dropNextFrame;
    UCHAR modelCode;
    USHORT largestFormatWidth, largestFormatHeight;
    PVOID scalingBuffer;
    ULONG scalingBufferSize;
    ULONG specialSizes;
    ULONG extendedListPresent;
    USHORT extendedFormatCount;
    ULONG startFlag;
    // Frame processing: the decode path of the open format, its planar decode buffer and
    // YUY2 packing buffer, where the planes start, the decoder, and the mutex that keeps the
    // buffers while a frame is decoded.
    UCHAR decodePath;
    PVOID decodeBuffer, packingBuffer;
    ULONG decodeBufferSize, packingBufferSize;
    ULONG planeOffsets[3];
    ::JpegDecoder* jpegDecoder;
    KMUTEX decoderMutex;
    USHORT chromaSampling; // of the last decoded frame
    // The last high-quality still of an H.264 stream, until it is taken.
    PVOID stillBuffer;
    ULONG stillSize;
    UCHAR stillFailed, stillTaken;
    KMUTEX stillMutex;
    LONGLONG lastResolutionCheck; // system time of the last preview-mode attempt
    ULONG strictSize;
    // The device property sets: the proc-amp values (brightness, contrast, saturation,
    // sharpness, white balance), the pending inquiry of the camera command set, and the mutex
    // that serialises them.
    LONG procAmp[5];
    ULONG inquiryCode;
    KMUTEX propertyMutex;
};

// A kernel mutex of the context taken and given back (PASSIVE_LEVEL).
inline void LockMutex(KMUTEX& mutex)
{
    KeWaitForSingleObject(&mutex, Executive, KernelMode, false, nullptr);
}
inline void UnlockMutex(KMUTEX& mutex)
{
    KeReleaseMutex(&mutex, false);
}

// The format table's entry of the open format; null when there is none.
inline const CamFormat* OpenFormatEntry(const CameraContext& camera)
{
    return camera.openFormatIndex < camera.formatCount ? &camera.formats[camera.openFormatIndex] : nullptr;
}

// The device extension's parts.
inline CameraContext& ContextOf(PVOID deviceExtension)
{
    return *static_cast<CameraContext*>(CamCameraContext(deviceExtension));
}
inline CamDevice& ClassDeviceOf(PVOID deviceExtension)
{
    return *static_cast<CamDevice*>(deviceExtension);
}

} // namespace bulkcam
