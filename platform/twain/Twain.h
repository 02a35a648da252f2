/*
 * Gives both sides of a TWAIN call the same numbers and memory layouts. An operation is one call
 * of an entry point with a data group, an argument type and a message; the argument type tells
 * which structure the untyped last parameter points to, so the two sides must agree on every
 * offset. For a capability the path is longer: TW_CAPABILITY names it, ConType tells which
 * container its handle holds, and the container's ItemType tells how to read the items. The
 * assertions near the end stop the build when an asserted size changes.
 */
#pragma once
// The TWAIN 1.x protocol as a data source and its application exchange it: the numbers of the
// operation triplets, return and condition codes, capabilities and their values, and the
// structures in their 2-byte-packed layout with 8-bit strings. Handles (TW_HANDLE) are those of
// platform/twain/TwainMemory.h, so a container built by one side is read by the other.
//
// Pointers and handles are 8 bytes here; every structure without one keeps the size the
// protocol gives it on every platform.

#include <cstdint>

using TW_INT8 = int8_t;
using TW_INT16 = int16_t;
using TW_INT32 = int32_t;
using TW_UINT8 = uint8_t;
using TW_UINT16 = uint16_t;
using TW_UINT32 = uint32_t;
using TW_BOOL = uint16_t;
using TW_HANDLE = void*;
using TW_MEMREF = void*;
using TW_STR32 = char[34];
using TW_STR255 = char[256];

// Data groups.
inline constexpr TW_UINT32 DG_CONTROL = 0x1;
// The groups are single bits, so TW_IDENTITY::SupportedGroups can hold several at once: control
// and image together are 0x3.
inline constexpr TW_UINT32 DG_IMAGE = 0x2;

// Data argument types.
inline constexpr TW_UINT16 DAT_NULL = 0x0;
inline constexpr TW_UINT16 DAT_CAPABILITY = 0x1;
inline constexpr TW_UINT16 DAT_EVENT = 0x2;
inline constexpr TW_UINT16 DAT_IDENTITY = 0x3;
inline constexpr TW_UINT16 DAT_PARENT = 0x4;
inline constexpr TW_UINT16 DAT_PENDINGXFERS = 0x5;
inline constexpr TW_UINT16 DAT_SETUPMEMXFER = 0x6;
inline constexpr TW_UINT16 DAT_SETUPFILEXFER = 0x7;
inline constexpr TW_UINT16 DAT_STATUS = 0x8;
inline constexpr TW_UINT16 DAT_USERINTERFACE = 0x9;
inline constexpr TW_UINT16 DAT_XFERGROUP = 0xA;
// The arguments from here on go with DG_IMAGE, those above with DG_CONTROL; a triplet that pairs
// them otherwise is not a valid operation.
inline constexpr TW_UINT16 DAT_IMAGEINFO = 0x101;
inline constexpr TW_UINT16 DAT_IMAGELAYOUT = 0x102;
inline constexpr TW_UINT16 DAT_IMAGEMEMXFER = 0x103;
inline constexpr TW_UINT16 DAT_IMAGENATIVEXFER = 0x104;
inline constexpr TW_UINT16 DAT_IMAGEFILEXFER = 0x105;
inline constexpr TW_UINT16 DAT_CIECOLOR = 0x106;
inline constexpr TW_UINT16 DAT_GRAYRESPONSE = 0x107;
inline constexpr TW_UINT16 DAT_RGBRESPONSE = 0x108;
inline constexpr TW_UINT16 DAT_JPEGCOMPRESSION = 0x109;
inline constexpr TW_UINT16 DAT_PALETTE8 = 0x10A;
inline constexpr TW_UINT16 DAT_EXTIMAGEINFO = 0x10B;

// Messages.
inline constexpr TW_UINT16 MSG_GET = 0x1;
inline constexpr TW_UINT16 MSG_GETCURRENT = 0x2;
inline constexpr TW_UINT16 MSG_GETDEFAULT = 0x3;
inline constexpr TW_UINT16 MSG_GETFIRST = 0x4;
inline constexpr TW_UINT16 MSG_GETNEXT = 0x5;
inline constexpr TW_UINT16 MSG_SET = 0x6;
inline constexpr TW_UINT16 MSG_RESET = 0x7;
inline constexpr TW_UINT16 MSG_QUERYSUPPORT = 0x8;
// This message and the next two travel the other way: the source sends them to the application
// through the manager's entry point, with DAT_NULL and no data.
inline constexpr TW_UINT16 MSG_XFERREADY = 0x101;
inline constexpr TW_UINT16 MSG_CLOSEDSREQ = 0x102;
inline constexpr TW_UINT16 MSG_CLOSEDSOK = 0x103;
inline constexpr TW_UINT16 MSG_OPENDS = 0x401;
inline constexpr TW_UINT16 MSG_CLOSEDS = 0x402;
inline constexpr TW_UINT16 MSG_DISABLEDS = 0x501;
inline constexpr TW_UINT16 MSG_ENABLEDS = 0x502;
inline constexpr TW_UINT16 MSG_ENABLEDSUIONLY = 0x503;
inline constexpr TW_UINT16 MSG_PROCESSEVENT = 0x601;
inline constexpr TW_UINT16 MSG_ENDXFER = 0x701;

// Return codes.
inline constexpr TW_UINT16 TWRC_SUCCESS = 0;
// Says only that the operation failed. The reason is a condition code, which the application
// fetches with a second call, DAT_STATUS with MSG_GET, into a TW_STATUS.
inline constexpr TW_UINT16 TWRC_FAILURE = 1;
// Neither a plain success nor a failure: a source answers a set this way when it took the request
// but not exactly as asked, so the application should read the value back.
inline constexpr TW_UINT16 TWRC_CHECKSTATUS = 2;
inline constexpr TW_UINT16 TWRC_CANCEL = 3;
inline constexpr TW_UINT16 TWRC_DSEVENT = 4;
inline constexpr TW_UINT16 TWRC_NOTDSEVENT = 5;
// The end of an image has its own code. In a memory transfer each strip before the last answers
// TWRC_SUCCESS and the last one this, so a loop that waits for something other than success must
// not treat it as an error.
inline constexpr TW_UINT16 TWRC_XFERDONE = 6;
inline constexpr TW_UINT16 TWRC_ENDOFLIST = 7;
inline constexpr TW_UINT16 TWRC_INFONOTSUPPORTED = 8;

// Condition codes.
inline constexpr TW_UINT16 TWCC_SUCCESS = 0;
inline constexpr TW_UINT16 TWCC_BUMMER = 1;
inline constexpr TW_UINT16 TWCC_LOWMEMORY = 2;
inline constexpr TW_UINT16 TWCC_NODS = 3;
// The numbers are the protocol's and not a running count (4, 7 and 8 are absent here), so they
// must not be renumbered.
inline constexpr TW_UINT16 TWCC_OPERATIONERROR = 5;
inline constexpr TW_UINT16 TWCC_BADCAP = 6;
inline constexpr TW_UINT16 TWCC_BADPROTOCOL = 9;
inline constexpr TW_UINT16 TWCC_BADVALUE = 10;
inline constexpr TW_UINT16 TWCC_SEQERROR = 11;
inline constexpr TW_UINT16 TWCC_BADDEST = 12;
inline constexpr TW_UINT16 TWCC_CAPUNSUPPORTED = 13;
inline constexpr TW_UINT16 TWCC_CAPBADOPERATION = 14;

// Item types and container kinds.
inline constexpr TW_UINT16 TWTY_INT8 = 0x0;
inline constexpr TW_UINT16 TWTY_INT16 = 0x1;
inline constexpr TW_UINT16 TWTY_INT32 = 0x2;
inline constexpr TW_UINT16 TWTY_UINT8 = 0x3;
inline constexpr TW_UINT16 TWTY_UINT16 = 0x4;
inline constexpr TW_UINT16 TWTY_UINT32 = 0x5;
inline constexpr TW_UINT16 TWTY_BOOL = 0x6;
// The code does not tell the item's size: 0x7 takes 4 bytes, 0x8 takes 16 and 0x9 takes 34.
// Walking an ItemList needs the size that belongs to the type as its step.
inline constexpr TW_UINT16 TWTY_FIX32 = 0x7;
inline constexpr TW_UINT16 TWTY_FRAME = 0x8;
inline constexpr TW_UINT16 TWTY_STR32 = 0x9;
// These four go into TW_CAPABILITY::ConType and choose the structure to read behind hContainer;
// reading with another one puts the fields at wrong offsets.
inline constexpr TW_UINT16 TWON_ARRAY = 3;
inline constexpr TW_UINT16 TWON_ENUMERATION = 4;
inline constexpr TW_UINT16 TWON_ONEVALUE = 5;
inline constexpr TW_UINT16 TWON_RANGE = 6;

// The operations a capability allows, as MSG_QUERYSUPPORT answers them.
inline constexpr TW_UINT32 TWQC_GET = 0x1;
// The values are bits to be combined: a capability that can be read in all three ways but not
// changed answers 0x1 + 0x4 + 0x8 = 0xD.
inline constexpr TW_UINT32 TWQC_SET = 0x2;
inline constexpr TW_UINT32 TWQC_GETDEFAULT = 0x4;
inline constexpr TW_UINT32 TWQC_GETCURRENT = 0x8;
inline constexpr TW_UINT32 TWQC_RESET = 0x10;

// Capabilities.
inline constexpr TW_UINT16 CAP_XFERCOUNT = 0x1;
inline constexpr TW_UINT16 ICAP_COMPRESSION = 0x100;
inline constexpr TW_UINT16 ICAP_PIXELTYPE = 0x101;
// Physical sizes, frames and resolutions are expressed in the unit chosen here, so a change of
// unit changes what their numbers mean.
inline constexpr TW_UINT16 ICAP_UNITS = 0x102;
inline constexpr TW_UINT16 ICAP_XFERMECH = 0x103;
inline constexpr TW_UINT16 CAP_FEEDERENABLED = 0x1002;
inline constexpr TW_UINT16 CAP_FEEDERLOADED = 0x1003;
inline constexpr TW_UINT16 CAP_SUPPORTEDCAPS = 0x1005;
inline constexpr TW_UINT16 CAP_AUTOFEED = 0x1007;
inline constexpr TW_UINT16 CAP_INDICATORS = 0x100B;
inline constexpr TW_UINT16 CAP_UICONTROLLABLE = 0x100E;
inline constexpr TW_UINT16 CAP_DEVICEONLINE = 0x100F;
inline constexpr TW_UINT16 ICAP_AUTOBRIGHT = 0x1100;
inline constexpr TW_UINT16 ICAP_BRIGHTNESS = 0x1101;
inline constexpr TW_UINT16 ICAP_CONTRAST = 0x1103;
inline constexpr TW_UINT16 ICAP_HALFTONES = 0x1109;
inline constexpr TW_UINT16 ICAP_HIGHLIGHT = 0x110A;
inline constexpr TW_UINT16 ICAP_IMAGEFILEFORMAT = 0x110C;
inline constexpr TW_UINT16 ICAP_ORIENTATION = 0x1110;
inline constexpr TW_UINT16 ICAP_PHYSICALWIDTH = 0x1111;
inline constexpr TW_UINT16 ICAP_PHYSICALHEIGHT = 0x1112;
inline constexpr TW_UINT16 ICAP_SHADOW = 0x1113;
inline constexpr TW_UINT16 ICAP_FRAMES = 0x1114;
inline constexpr TW_UINT16 ICAP_XNATIVERESOLUTION = 0x1116;
inline constexpr TW_UINT16 ICAP_YNATIVERESOLUTION = 0x1117;
inline constexpr TW_UINT16 ICAP_XRESOLUTION = 0x1118;
inline constexpr TW_UINT16 ICAP_YRESOLUTION = 0x1119;
inline constexpr TW_UINT16 ICAP_MAXFRAMES = 0x111A;
inline constexpr TW_UINT16 ICAP_BITORDER = 0x111C;
inline constexpr TW_UINT16 ICAP_PIXELFLAVOR = 0x111F;
inline constexpr TW_UINT16 ICAP_PLANARCHUNKY = 0x1120;
inline constexpr TW_UINT16 ICAP_SUPPORTEDSIZES = 0x1122;
inline constexpr TW_UINT16 ICAP_THRESHOLD = 0x1123;
inline constexpr TW_UINT16 ICAP_XSCALING = 0x1124;
inline constexpr TW_UINT16 ICAP_YSCALING = 0x1125;
inline constexpr TW_UINT16 ICAP_BITDEPTH = 0x112B;
inline constexpr TW_UINT16 ICAP_BITDEPTHREDUCTION = 0x112C;
inline constexpr TW_UINT16 ICAP_UNDEFINEDIMAGESIZE = 0x112D;
inline constexpr TW_UINT16 ICAP_MINIMUMHEIGHT = 0x1130;
inline constexpr TW_UINT16 ICAP_MINIMUMWIDTH = 0x1131;

// Capability values.
inline constexpr TW_UINT16 TWPT_BW = 0;
inline constexpr TW_UINT16 TWPT_GRAY = 1;
inline constexpr TW_UINT16 TWPT_RGB = 2;
// A value means something only together with its capability: 0 is black and white for
// ICAP_PIXELTYPE, a native transfer for ICAP_XFERMECH and TIFF for ICAP_IMAGEFILEFORMAT.
inline constexpr TW_UINT16 TWSX_NATIVE = 0;
inline constexpr TW_UINT16 TWSX_FILE = 1;
inline constexpr TW_UINT16 TWSX_MEMORY = 2;
inline constexpr TW_UINT16 TWFF_TIFF = 0;
inline constexpr TW_UINT16 TWFF_BMP = 2;
inline constexpr TW_UINT16 TWCP_NONE = 0;
inline constexpr TW_UINT16 TWPA_RGB = 0;
inline constexpr TW_UINT16 TWSS_USLETTER = 3;

#pragma pack(push, 2)

// A fixed-point number worth Whole + Frac / 65536. 300.5 is Whole 300 and Frac 32768; since Frac
// only ever adds, -0.5 is Whole -1 and Frac 32768.
struct TW_FIX32 {
    TW_INT16 Whole;
    TW_UINT16 Frac;
};

struct TW_FRAME {
    TW_FIX32 Left;
    TW_FIX32 Top;
    TW_FIX32 Right;
    TW_FIX32 Bottom;
};

struct TW_VERSION {
    TW_UINT16 MajorNum;
    TW_UINT16 MinorNum;
    TW_UINT16 Language;
    TW_UINT16 Country;
    TW_STR32 Info;
};

// The packing shows here: 4 + 42 + 2 + 2 puts SupportedGroups at offset 50, where natural
// alignment would move it to 52 and shift the three names after it.
struct TW_IDENTITY {
    TW_UINT32 Id;
    TW_VERSION Version;
    TW_UINT16 ProtocolMajor;
    TW_UINT16 ProtocolMinor;
    TW_UINT32 SupportedGroups;
    TW_STR32 Manufacturer;
    TW_STR32 ProductFamily;
    TW_STR32 ProductName;
};

struct TW_STATUS {
    TW_UINT16 ConditionCode;
    TW_UINT16 Reserved;
};

// With 8-byte handles hParent sits at offset 4 and the structure takes 12 bytes; natural alignment
// would make that offset 8 and 16 bytes.
struct TW_USERINTERFACE {
    TW_BOOL ShowUI;
    TW_BOOL ModalUI;
    TW_HANDLE hParent;
};

struct TW_CAPABILITY {
    TW_UINT16 Cap;
    TW_UINT16 ConType;
    TW_HANDLE hContainer;
};

// The four containers a capability's handle holds. ItemList runs on past the structure.
struct TW_ONEVALUE {
    TW_UINT16 ItemType;
    // Four bytes whatever the type, so smaller items share this field with unused bytes, and a
    // 16-byte TW_FRAME does not fit in it.
    TW_UINT32 Item;
};

// The items start at offset 14, while sizeof is 16 because the one-byte list is padded to an even
// size. An allocation of sizeof plus the items therefore has 2 bytes to spare: two UINT16 items
// end at 18 of 20. Both index fields count items, not bytes.
struct TW_ENUMERATION {
    TW_UINT16 ItemType;
    TW_UINT32 NumItems;
    TW_UINT32 CurrentIndex;
    TW_UINT32 DefaultIndex;
    TW_UINT8 ItemList[1];
};

struct TW_ARRAY {
    TW_UINT16 ItemType;
    TW_UINT32 NumItems;
    // Starts at offset 6 although sizeof is 8, so items must be addressed from ItemList and not
    // from the end of the structure.
    TW_UINT8 ItemList[1];
};

// The five values are 32-bit slots read by ItemType. For TWTY_FIX32 they hold the bytes of a
// TW_FIX32, which on a little-endian machine has Whole in the low half: 1.0 reads as 1 and 0.5 as
// 0x80000000, so such slots cannot be compared as plain integers.
struct TW_RANGE {
    TW_UINT16 ItemType;
    TW_UINT32 MinValue;
    TW_UINT32 MaxValue;
    TW_UINT32 StepSize;
    TW_UINT32 DefaultValue;
    TW_UINT32 CurrentValue;
};

// Count is unsigned, so the protocol's -1, for a number of images not known yet, arrives as 65535;
// 0 means that no image is left.
struct TW_PENDINGXFERS {
    TW_UINT16 Count;
    TW_UINT32 Reserved;
};

struct TW_SETUPMEMXFER {
    TW_UINT32 MinBufSize;
    TW_UINT32 MaxBufSize;
    TW_UINT32 Preferred;
};

struct TW_SETUPFILEXFER {
    TW_STR255 FileName;
    TW_UINT16 Format;
    TW_INT16 VRefNum;
};

struct TW_MEMORY {
    TW_UINT32 Flags;
    TW_UINT32 Length;
    TW_MEMREF TheMem;
};

// Describes one strip of an image: the offsets tell where it belongs, and BytesPerRow is the step
// from one row to the next, which padding can make longer than the pixels. 101 columns of 24 bits
// need 303 bytes, but rows padded to 4 bytes step by 304.
struct TW_IMAGEMEMXFER {
    TW_UINT16 Compression;
    TW_UINT32 BytesPerRow;
    TW_UINT32 Columns;
    TW_UINT32 Rows;
    TW_UINT32 XOffset;
    TW_UINT32 YOffset;
    TW_UINT32 BytesWritten;
    TW_MEMORY Memory;
};

struct TW_IMAGEINFO {
    TW_FIX32 XResolution;
    TW_FIX32 YResolution;
    TW_INT32 ImageWidth;
    TW_INT32 ImageLength;
    TW_INT16 SamplesPerPixel;
    // Only the first SamplesPerPixel entries count: 24-bit RGB has 3 samples of 8 bits each and
    // BitsPerPixel 24.
    TW_INT16 BitsPerSample[8];
    TW_INT16 BitsPerPixel;
    TW_BOOL Planar;
    TW_INT16 PixelType;
    TW_UINT16 Compression;
};

struct TW_IMAGELAYOUT {
    TW_FRAME Frame;
    TW_UINT32 DocumentNumber;
    TW_UINT32 PageNumber;
    TW_UINT32 FrameNumber;
};

struct TW_ELEMENT8 {
    TW_UINT8 Index;
    TW_UINT8 Channel1;
    TW_UINT8 Channel2;
    TW_UINT8 Channel3;
};

struct TW_PALETTE8 {
    TW_UINT16 NumColors;
    TW_UINT16 PaletteType;
    // All 256 entries are present whatever NumColors says, which keeps the size at 4 + 256 * 4 =
    // 1028 bytes.
    TW_ELEMENT8 Colors[256];
};

struct TW_CIEPOINT {
    TW_FIX32 X;
    TW_FIX32 Y;
    TW_FIX32 Z;
};

struct TW_DECODEFUNCTION {
    TW_FIX32 StartIn;
    TW_FIX32 BreakIn;
    TW_FIX32 EndIn;
    TW_FIX32 StartOut;
    TW_FIX32 BreakOut;
    TW_FIX32 EndOut;
    TW_FIX32 Gamma;
    TW_FIX32 SampleCount;
};

struct TW_TRANSFORMSTAGE {
    TW_DECODEFUNCTION Decode[3];
    TW_FIX32 Mix[3][3];
};

// Without the packing VersionNumber would move from offset 6 to 8. The fixed part ends at 322,
// where Samples begins; its single element makes up the 326 bytes asserted below, and further
// samples follow it in memory.
struct TW_CIECOLOR {
    TW_UINT16 ColorSpace;
    TW_INT16 LowEndian;
    TW_INT16 DeviceDependent;
    TW_INT32 VersionNumber;
    TW_TRANSFORMSTAGE StageABC;
    TW_TRANSFORMSTAGE StageLMN;
    TW_CIEPOINT WhitePoint;
    TW_CIEPOINT BlackPoint;
    TW_CIEPOINT WhitePaper;
    TW_CIEPOINT BlackInk;
    TW_FIX32 Samples[1];
};

struct TW_INFO {
    TW_UINT16 InfoID;
    TW_UINT16 ItemType;
    TW_UINT16 NumItems;
    TW_UINT16 ReturnCode;
    TW_UINT32 Item;
};

// sizeof already counts one TW_INFO, so n entries need 4 + 12 * n bytes: three take 40, which is
// 16 + 2 * 12.
struct TW_EXTIMAGEINFO {
    TW_UINT32 NumInfos;
    TW_INFO Info[1];
};

#pragma pack(pop)

// The names count characters, not bytes: a TW_STR32 has room for 32 and a terminator, plus one
// byte that keeps its size even.
static_assert(sizeof(TW_STR32) == 34 && sizeof(TW_STR255) == 256);
static_assert(sizeof(TW_FIX32) == 4 && sizeof(TW_FRAME) == 16);
static_assert(sizeof(TW_VERSION) == 42);
static_assert(sizeof(TW_IDENTITY) == 156);
static_assert(sizeof(TW_STATUS) == 4);
static_assert(sizeof(TW_USERINTERFACE) == 4 + sizeof(TW_HANDLE));
static_assert(sizeof(TW_CAPABILITY) == 4 + sizeof(TW_HANDLE));
static_assert(sizeof(TW_ONEVALUE) == 6);
// With two UINT16 items an enumeration is the 20 bytes of the source's stand-in answer.
static_assert(sizeof(TW_ENUMERATION) == 16 && sizeof(TW_ENUMERATION) + 2 * sizeof(TW_UINT16) == 20);
static_assert(sizeof(TW_ARRAY) == 8);
static_assert(sizeof(TW_RANGE) == 22);
static_assert(sizeof(TW_PENDINGXFERS) == 6);
static_assert(sizeof(TW_SETUPMEMXFER) == 12);
static_assert(sizeof(TW_SETUPFILEXFER) == 260);
static_assert(sizeof(TW_MEMORY) == 8 + sizeof(TW_MEMREF));
static_assert(sizeof(TW_IMAGEMEMXFER) == 26 + sizeof(TW_MEMORY));
static_assert(sizeof(TW_IMAGEINFO) == 42);
static_assert(sizeof(TW_IMAGELAYOUT) == 28);
static_assert(sizeof(TW_ELEMENT8) == 4 && sizeof(TW_PALETTE8) == 1028);
static_assert(sizeof(TW_DECODEFUNCTION) == 32 && sizeof(TW_TRANSFORMSTAGE) == 132);
static_assert(sizeof(TW_CIECOLOR) == 326);
static_assert(sizeof(TW_INFO) == 12 && sizeof(TW_EXTIMAGEINFO) == 16);

// The two entry points: the data source's, which the manager (here the application) calls,
// and the manager's, which the source calls back with its notifications.
using DSENTRYPROC
    = TW_UINT16 (*)(TW_IDENTITY* origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
using DSMENTRYPROC = TW_UINT16 (*)(
    TW_IDENTITY* origin, TW_IDENTITY* dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
