#pragma once
// The kernel-streaming structures a camera minidriver and its clients exchange: properties
// and the tables that describe a driver's property and event sets, data formats and ranges
// with the video info header, stream headers with their frame information, stream states,
// allocator framing, the multiple-item header and the video proc-amp and video control
// requests. Their layouts are those of a 64-bit build, byte for byte (sizes asserted below),
// since clients read the buffers a driver fills as they are.

#include "platform/base/WinTypes.h"
#include "platform/wdm/Pool.h"
#include "platform/wdm/WdmTypes.h"

#include <cstddef>

using REFERENCE_TIME = LONGLONG; // 100 ns units

// ---- properties

struct KSIDENTIFIER {
    union {
        struct {
            GUID Set;
            ULONG Id;
            ULONG Flags;
        };
        LONGLONG Alignment;
    };
};
using KSPROPERTY = KSIDENTIFIER;
using KSEVENT = KSIDENTIFIER;
using PKSPROPERTY = KSPROPERTY*;

inline constexpr ULONG KSPROPERTY_TYPE_GET = 0x00000001;
inline constexpr ULONG KSPROPERTY_TYPE_SET = 0x00000002;
inline constexpr ULONG KSPROPERTY_TYPE_BASICSUPPORT = 0x00000200;

// Several items of a variable size: Size counts this header and the items after it.
struct KSMULTIPLE_ITEM {
    ULONG Size;
    ULONG Count;
};

// The values a property may take, as a driver advertises them: a list of member blocks, each
// a header followed by its members (ranges, stepped ranges or values; the default flagged).
inline constexpr ULONG KSPROPERTY_MEMBER_RANGES = 0x00000001;
inline constexpr ULONG KSPROPERTY_MEMBER_STEPPEDRANGES = 0x00000002;
inline constexpr ULONG KSPROPERTY_MEMBER_VALUES = 0x00000003;
inline constexpr ULONG KSPROPERTY_MEMBER_FLAG_DEFAULT = 0x00000001;
inline constexpr ULONG VT_I4 = 3;

struct KSPROPERTY_MEMBERSHEADER {
    ULONG MembersFlags;
    ULONG MembersSize;
    ULONG MembersCount;
    ULONG Flags;
};

struct KSPROPERTY_STEPPING_LONG {
    ULONG SteppingDelta;
    ULONG Reserved;
    struct {
        LONG SignedMinimum;
        LONG SignedMaximum;
    } Bounds;
};

struct KSPROPERTY_VALUES {
    struct {
        GUID Set;
        ULONG Id;
        ULONG Flags;
    } PropTypeSet;
    ULONG MembersListCount;
    const struct KSPROPERTY_MEMBERSLIST* MembersList;
};

struct KSPROPERTY_MEMBERSLIST {
    KSPROPERTY_MEMBERSHEADER MembersHeader;
    const VOID* Members;
};

// A driver's description of one property: its id, whether it can be read and written, the
// least property and data sizes a request must bring.
struct KSPROPERTY_ITEM {
    ULONG PropertyId;
    union {
        PVOID GetPropertyHandler;
        BOOLEAN GetSupported;
    };
    ULONG MinProperty;
    ULONG MinData;
    union {
        PVOID SetPropertyHandler;
        BOOLEAN SetSupported;
    };
    const KSPROPERTY_VALUES* Values;
    ULONG RelationsCount;
    const KSPROPERTY* Relations;
    PVOID SupportHandler;
    ULONG SerializedSize;
};

struct KSPROPERTY_SET {
    const GUID* Set;
    ULONG PropertiesCount;
    const KSPROPERTY_ITEM* PropertyItem;
    ULONG FastIoCount;
    const VOID* FastIoTable;
};
using PKSPROPERTY_SET = KSPROPERTY_SET*;

struct KSEVENT_ITEM {
    ULONG EventId;
    ULONG DataInput;
    ULONG ExtraEntryData;
    PVOID AddHandler;
    PVOID RemoveHandler;
    PVOID SupportHandler;
};

struct KSEVENT_SET {
    const GUID* Set;
    ULONG EventsCount;
    const KSEVENT_ITEM* EventItem;
};
using PKSEVENT_SET = KSEVENT_SET*;

// ---- formats

// A data format, or a range of them: FormatSize counts the whole record with what follows.
struct KSDATAFORMAT {
    ULONG FormatSize;
    ULONG Flags;
    ULONG SampleSize;
    ULONG Reserved;
    GUID MajorFormat;
    GUID SubFormat;
    GUID Specifier;
};
using KSDATARANGE = KSDATAFORMAT;
using PKSDATAFORMAT = KSDATAFORMAT*;
using PKSDATARANGE = KSDATARANGE*;

struct KS_BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct KS_VIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    KS_BITMAPINFOHEADER bmiHeader;
};

struct KS_DATAFORMAT_VIDEOINFOHEADER {
    KSDATAFORMAT DataFormat;
    KS_VIDEOINFOHEADER VideoInfoHeader;
};

struct KS_VIDEO_STREAM_CONFIG_CAPS {
    GUID guid;
    ULONG VideoStandard;
    SIZE InputSize;
    SIZE MinCroppingSize;
    SIZE MaxCroppingSize;
    int CropGranularityX;
    int CropGranularityY;
    int CropAlignX;
    int CropAlignY;
    SIZE MinOutputSize;
    SIZE MaxOutputSize;
    int OutputGranularityX;
    int OutputGranularityY;
    int StretchTapsX;
    int StretchTapsY;
    int ShrinkTapsX;
    int ShrinkTapsY;
    LONGLONG MinFrameInterval;
    LONGLONG MaxFrameInterval;
    LONG MinBitsPerSecond;
    LONG MaxBitsPerSecond;
};

struct KS_DATARANGE_VIDEO {
    KSDATARANGE DataRange;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG StreamDescriptionFlags;
    ULONG MemoryAllocationFlags;
    KS_VIDEO_STREAM_CONFIG_CAPS ConfigCaps;
    KS_VIDEOINFOHEADER VideoInfoHeader;
};

inline constexpr ULONG KS_VIDEOSTREAM_PREVIEW = 0x0001;
inline constexpr ULONG KS_VIDEOSTREAM_CAPTURE = 0x0002;
inline constexpr ULONG KS_VIDEOSTREAM_STILL = 0x1000;

// ---- streams

enum KSSTATE : ULONG {
    KSSTATE_STOP = 0,
    KSSTATE_ACQUIRE = 1,
    KSSTATE_PAUSE = 2,
    KSSTATE_RUN = 3,
};

struct KSTIME {
    LONGLONG Time;
    ULONG Numerator;
    ULONG Denominator;
};

// One buffer of a stream: FrameExtent is its room, DataUsed what it holds. A video stream's
// header is followed by the frame information (Size counts both).
struct KSSTREAM_HEADER {
    ULONG Size;
    ULONG TypeSpecificFlags;
    KSTIME PresentationTime;
    LONGLONG Duration;
    ULONG FrameExtent;
    ULONG DataUsed;
    PVOID Data;
    ULONG OptionsFlags;
    ULONG Reserved;
};
using PKSSTREAM_HEADER = KSSTREAM_HEADER*;

inline constexpr ULONG KSSTREAM_HEADER_OPTIONSF_SPLICEPOINT = 0x00000001;
inline constexpr ULONG KSSTREAM_HEADER_OPTIONSF_PREROLL = 0x00000002;
inline constexpr ULONG KSSTREAM_HEADER_OPTIONSF_DATADISCONTINUITY = 0x00000004;
inline constexpr ULONG KSSTREAM_HEADER_OPTIONSF_TYPECHANGED = 0x00000008;
inline constexpr ULONG KSSTREAM_HEADER_OPTIONSF_TIMEVALID = 0x00000010;
inline constexpr ULONG KSSTREAM_HEADER_OPTIONSF_TIMEDISCONTINUITY = 0x00000040;
inline constexpr ULONG KSSTREAM_HEADER_OPTIONSF_FLUSHONPAUSE = 0x00000080;
inline constexpr ULONG KSSTREAM_HEADER_OPTIONSF_DURATIONVALID = 0x00000100;
inline constexpr ULONG KSSTREAM_HEADER_OPTIONSF_ENDOFSTREAM = 0x00000200;

struct KS_FRAME_INFO {
    ULONG ExtendedHeaderSize;
    DWORD dwFrameFlags;
    LONGLONG PictureNumber;
    LONGLONG DropCount;
    HANDLE hDirectDraw;
    HANDLE hSurfaceHandle;
    RECT DirectDrawRect;
    union {
        LONG lSurfacePitch;
        ULONG Reserved1;
    };
    ULONG Reserved2;
    union {
        struct {
            ULONG Reserved3;
            ULONG Reserved4;
        };
        ULONGLONG FrameCompletionNumber;
    };
};

inline constexpr DWORD KS_VIDEO_FLAG_FRAME = 0x0000;
inline constexpr DWORD KS_VIDEO_FLAG_I_FRAME = 0x0000;

// ---- the connection and dropped-frames properties

struct KSALLOCATOR_FRAMING {
    union {
        ULONG OptionsFlags;
        ULONG RequirementsFlags;
    };
    POOL_TYPE PoolType;
    ULONG Frames;
    ULONG FrameSize;
    ULONG FileAlignment;
    ULONG Reserved;
};

inline constexpr ULONG KSPROPERTY_CONNECTION_STATE = 0;
inline constexpr ULONG KSPROPERTY_CONNECTION_ALLOCATORFRAMING = 5;
inline constexpr ULONG KSPROPERTY_DROPPEDFRAMES_CURRENT = 0;

struct KSPROPERTY_DROPPEDFRAMES_CURRENT_S {
    KSPROPERTY Property;
    LONGLONG PictureNumber;
    LONGLONG DropCount;
    ULONG AverageFrameSize;
};

// ---- video proc-amp and video control

inline constexpr ULONG KSPROPERTY_VIDEOPROCAMP_BRIGHTNESS = 0;
inline constexpr ULONG KSPROPERTY_VIDEOPROCAMP_CONTRAST = 1;
inline constexpr ULONG KSPROPERTY_VIDEOPROCAMP_HUE = 2;
inline constexpr ULONG KSPROPERTY_VIDEOPROCAMP_SATURATION = 3;
inline constexpr ULONG KSPROPERTY_VIDEOPROCAMP_SHARPNESS = 4;
inline constexpr ULONG KSPROPERTY_VIDEOPROCAMP_GAMMA = 5;
inline constexpr ULONG KSPROPERTY_VIDEOPROCAMP_COLORENABLE = 6;
inline constexpr ULONG KSPROPERTY_VIDEOPROCAMP_WHITEBALANCE = 7;
inline constexpr ULONG KSPROPERTY_VIDEOPROCAMP_FLAGS_AUTO = 0x0001;
inline constexpr ULONG KSPROPERTY_VIDEOPROCAMP_FLAGS_MANUAL = 0x0002;

struct KSPROPERTY_VIDEOPROCAMP_S {
    KSPROPERTY Property;
    LONG Value;
    ULONG Flags;
    ULONG Capabilities;
};

inline constexpr ULONG KSPROPERTY_VIDEOCONTROL_CAPS = 0;
inline constexpr ULONG KSPROPERTY_VIDEOCONTROL_ACTUAL_FRAME_RATE = 1;
inline constexpr ULONG KSPROPERTY_VIDEOCONTROL_FRAME_RATES = 2;
inline constexpr ULONG KSPROPERTY_VIDEOCONTROL_MODE = 3;
inline constexpr LONG KS_VideoControlFlag_FlipHorizontal = 0x0001;
inline constexpr LONG KS_VideoControlFlag_FlipVertical = 0x0002;
inline constexpr LONG KS_VideoControlFlag_ExternalTriggerEnable = 0x0004;
inline constexpr LONG KS_VideoControlFlag_Trigger = 0x0008;

struct KSPROPERTY_VIDEOCONTROL_CAPS_S {
    KSPROPERTY Property;
    ULONG StreamIndex;
    ULONG VideoControlCaps;
};

struct KSPROPERTY_VIDEOCONTROL_MODE_S {
    KSPROPERTY Property;
    ULONG StreamIndex;
    LONG Mode;
};

struct KSPROPERTY_VIDEOCONTROL_ACTUAL_FRAME_RATE_S {
    KSPROPERTY Property;
    ULONG StreamIndex;
    ULONG RangeIndex;
    SIZE Dimensions;
    LONGLONG CurrentActualFrameRate;
    LONGLONG CurrentMaxAvailableFrameRate;
};

struct KSPROPERTY_VIDEOCONTROL_FRAME_RATES_S {
    KSPROPERTY Property;
    ULONG StreamIndex;
    ULONG RangeIndex;
    SIZE Dimensions;
};

// The still-button event of the video capture event set.
inline constexpr ULONG KSEVENT_VIDCAP_AUTO_UPDATE = 0;

static_assert(sizeof(KSPROPERTY) == 24);
static_assert(alignof(KSPROPERTY) == 8);
static_assert(sizeof(KSMULTIPLE_ITEM) == 8);
static_assert(sizeof(KSPROPERTY_MEMBERSHEADER) == 16);
static_assert(sizeof(KSPROPERTY_STEPPING_LONG) == 16);
static_assert(sizeof(KSPROPERTY_VALUES) == 40);
static_assert(sizeof(KSPROPERTY_MEMBERSLIST) == 24);
static_assert(sizeof(KSPROPERTY_ITEM) == 72);
static_assert(offsetof(KSPROPERTY_ITEM, MinProperty) == 16);
static_assert(offsetof(KSPROPERTY_ITEM, SerializedSize) == 64);
static_assert(sizeof(KSPROPERTY_SET) == 40);
static_assert(sizeof(KSEVENT_ITEM) == 40);
static_assert(sizeof(KSEVENT_SET) == 24);
static_assert(sizeof(KSDATAFORMAT) == 64);
static_assert(sizeof(KS_BITMAPINFOHEADER) == 40);
static_assert(sizeof(KS_VIDEOINFOHEADER) == 88);
static_assert(offsetof(KS_VIDEOINFOHEADER, bmiHeader) == 48);
static_assert(sizeof(KS_DATAFORMAT_VIDEOINFOHEADER) == 152);
static_assert(sizeof(KS_VIDEO_STREAM_CONFIG_CAPS) == 128);
static_assert(offsetof(KS_VIDEO_STREAM_CONFIG_CAPS, MinFrameInterval) == 104);
static_assert(sizeof(KS_DATARANGE_VIDEO) == 296);
static_assert(offsetof(KS_DATARANGE_VIDEO, ConfigCaps) == 80);
static_assert(offsetof(KS_DATARANGE_VIDEO, VideoInfoHeader) == 208);
static_assert(sizeof(KSSTATE) == 4);
static_assert(sizeof(KSSTREAM_HEADER) == 56);
static_assert(offsetof(KSSTREAM_HEADER, Data) == 40);
static_assert(sizeof(KS_FRAME_INFO) == 72);
static_assert(sizeof(KSALLOCATOR_FRAMING) == 24);
static_assert(sizeof(KSPROPERTY_DROPPEDFRAMES_CURRENT_S) == 48);
static_assert(sizeof(KSPROPERTY_VIDEOPROCAMP_S) == 40);
static_assert(sizeof(KSPROPERTY_VIDEOCONTROL_CAPS_S) == 32);
static_assert(sizeof(KSPROPERTY_VIDEOCONTROL_MODE_S) == 32);
static_assert(sizeof(KSPROPERTY_VIDEOCONTROL_ACTUAL_FRAME_RATE_S) == 56);
static_assert(sizeof(KSPROPERTY_VIDEOCONTROL_FRAME_RATES_S) == 40);
