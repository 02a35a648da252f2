// Model identity, the feature mask, and the zoom arithmetic that depends on the model.

#include "camera/sdk/ZynDocCamController.h"
#include "platform/base/ByteOrder.h"
#include "platform/base/TickCount.h"

// This table and the two after it are parallel: one row index must mean the same model in all
// three. The codes are not sorted, so a new model needs its entry at the same position in each.
// Row 7, for example, is code 0x33 with features 0x000FE.
const WORD ZynDocCamController::m_modelNum[kModelRows] = {0x00, 0x01, 0x11, 0x13, 0x14, 0x15, 0x30, 0x33,
    0x53, 0x31, 0x60, 0x32, 0x61, 0x73, 0x74, 0x75, 0x68, 0x69};

// A row of 0 makes every SendIf return 0 for that model, unless the camera's own 'M' reply
// supplies the mask.
const DWORD ZynDocCamController::m_modelFeature[kModelRows] = {0xFFFFFFFF, 0x000F9, 0, 0, 0, 0, 0x000F9,
    0x000FE, 0x000FE, 0x00BFD, 0x00FFF, 0x01BFD, 0x01FFF, 0x01000, 0x01000, 0x01BF9, 0x21BFD, 0x21FFF};

const char16_t ZynDocCamController::m_modelName[kModelRows][19] = {u"unknown", u"DC-100", u"DC-110",
    u"DC-130", u"DC-140", u"DC-150", u"DC-300", u"DC-330 Zoom", u"DC-530 Zoom", u"DC-310", u"DC-600",
    u"DC-320 HR", u"DC-610", u"DC-730", u"DC-740", u"DC-750", u"DC-680 HD", u"DC-690 HD"};

namespace {

constexpr DWORD kZoomSizeCommand = 0x100;
constexpr DWORD kDoubledZoomLimits = 0x800;
constexpr DWORD kAdaptMotionByPreview = 0x800000;
constexpr DWORD kUvcFeature = 0x40841C;
// This differs from kUvcFeature only by 0x100000, the bit for the high-resolution still.
constexpr DWORD kUvcKind1Feature = 0x50841C;
constexpr DWORD kUvcAlwaysFeature = 0x2000000;

struct FeatureBit {
    int byte; // reply byte
    int bit;
    DWORD feature;
};

// What the bits of the 'M' reply announce.
constexpr FeatureBit kModelFeatureBits[] = {
    {1, 0, 0x8},
    {1, 2, 0x10},
    {2, 0, 0x40},
    {2, 3, 0x80},
    {2, 2, 0x400},
    {1, 1, 0x2000},
    {2, 4, 0x4000},
    {2, 1, 0x8000},
    {3, 2, 0x10000},
    {1, 7, 0x1000000},
    {1, 5, 0x2000000},
};

bool hasBit(const BYTE* reply, const FeatureBit& f)
{
    // With the entry {2, 3, 0x80}, a reply byte 2 of 0x08 gives 1, and so the mirror feature.
    return (reply[f.byte] >> f.bit) & 1;
}

// Models whose adapt motion is the camera's motion mode.
bool hasMotionMode(int code)
{
    switch (code) {
    case 0x00:
    case 0x01:
    case 0x11:
    case 0x13:
    case 0x14:
    case 0x15:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x33:
    case 0x53:
    case 0x60:
    case 0x61:
    case 0x68:
    case 0x69:
        return true;
    default:
        // The range takes in 0x73 to 0x75 from the model table, and leaves out 0x6A to 0x6C, which
        // SetAdaptMotion turns away earlier.
        return code >= 0x6D && code <= 0x77;
    }
}

bool isModelFamily(int code)
{
    return code == 0x6A || code == 0x6B || code == 0x6C;
}

} // namespace

int ZynDocCamController::GetDocCamModel()
{
    if (m_isQuorUvc)
        return 1;
    if (!Ask('1'))
        return 0;
    m_model = m_reply[1];
    return 1;
}

const char16_t* ZynDocCamController::GetDocCamModelName(int refresh)
{
    if (refresh && !GetDocCamModel())
        return m_modelName[0];
    // Row 0 is skipped because it is the fallback for every code that is not found.
    for (int row = 1; row < kModelRows; ++row) {
        if (m_modelNum[row] == ModelCode())
            return m_modelName[row];
    }
    return m_modelName[0];
}

DWORD ZynDocCamController::TableFeature() const
{
    for (int row = 1; row < kModelRows; ++row) {
        if (m_modelNum[row] == ModelCode())
            return m_modelFeature[row];
    }
    return kUnknownFeature;
}

void ZynDocCamController::AddFeatureBits(const BYTE* m)
{
    // The mask starts anew, so bits from an earlier lookup are lost. The base value always
    // includes 0x100, hence SetZoomSize uses the single zoom command for cameras that answer 'M';
    // bit 5 of byte 2 adds 0x4, autofocus.
    m_feature = (m[2] & 0x20) ? 0x1104 : 0x1100;
    for (const FeatureBit& f : kModelFeatureBits) {
        if (hasBit(m, f))
            m_feature |= f.feature;
    }
}

// The protocol version; a camera below 2.7 counts as version 0.
void ZynDocCamController::ReadProtocolVersion()
{
    if (!Ask('P') || m_reply[1] == 0)
        return;
    // Version 2.8 becomes 28 and 3.7 becomes 37, the form in which the version checks compare it.
    // If the inquiry fails or the major number is 0, m_version is left as it was.
    const int version = m_reply[1] * 10 + m_reply[2];
    m_version = BYTE(version < 27 ? 0 : version);
}

void ZynDocCamController::AddNewFeatureBits()
{
    if (!Ask('N'))
        return;
    const BYTE n = m_reply[1];
    const auto has = [n](int bit) { return (n >> bit) & 1; };
    if (has(7))
        m_feature |= 0x20000;
    if (has(6))
        m_feature |= 0x40000;
    if (has(4) && m_version >= 28)
        m_feature |= 0x100000;
    if (has(3))
        m_feature |= 0x200000;
    if (has(2))
        m_feature |= 0x400000;
    if (has(1) && m_version >= 37)
        m_feature |= kAdaptMotionByPreview;
}

DWORD ZynDocCamController::GetDocCamModelFeature(int refresh)
{
    if (m_isQuorUvc) {
        m_feature = (m_uvcKind == 1 ? kUvcKind1Feature : kUvcFeature) | kUvcAlwaysFeature;
        return m_feature;
    }
    // Without a refresh a known mask is returned as it is; only an unknown one is looked up in the
    // table, and no inquiry is sent.
    if (!refresh) {
        if (m_feature == kUnknownFeature)
            m_feature = TableFeature();
        return m_feature;
    }
    // If the model cannot be read, the caller gets the unknown mask but m_feature itself is not
    // changed.
    if (!GetDocCamModel())
        return kUnknownFeature;
    m_feature = kUnknownFeature;
    // A reply whose three bytes are all zero is treated like no answer, and the model table
    // decides instead.
    if (Ask('M') && (m_reply[1] || m_reply[2] || m_reply[3])) {
        // The bits must be taken now, since the two inquiries below reuse m_reply.
        AddFeatureBits(m_reply);
        // 'N' bits depend on the version, so 'P' goes first.
        ReadProtocolVersion();
        AddNewFeatureBits();
        return m_feature;
    }
    m_feature = TableFeature();
    return m_feature;
}

DWORD ZynDocCamController::GetBlockTypeFeature(int refresh)
{
    if (!refresh || m_isQuorUvc)
        return m_isQuorUvc ? 0 : m_blockFeature;
    // The old value is cleared first, so a failed inquiry leaves 0. This mask is kept apart from
    // m_feature, although both use the values 0x400000 and 0x800000.
    m_blockFeature = 0;
    if (Ask('q')) {
        if (m_reply[1] & 0x80)
            m_blockFeature |= 0x800000;
        if (m_reply[1] & 0x40)
            m_blockFeature |= 0x400000;
    }
    return m_blockFeature;
}

int ZynDocCamController::HaveZoomOptical(int refresh)
{
    if (m_isQuorUvc)
        return 0;
    if (refresh) {
        if (!GetDocCamModel())
            return 0;
        // The 0 keeps a mask that is already known and fills in an unknown one from the model just
        // read.
        GetDocCamModelFeature(0);
    }
    return (m_feature & kOpticalZoom) ? 1 : 0;
}

int ZynDocCamController::GetZoomSize(int refresh)
{
    if (m_isQuorUvc)
        return m_zoomSize;
    if (refresh) {
        if (Ask(':'))
            m_zoomSize = readBE16(m_reply + 2);
        // A whole part of 0 is not a usable factor, so the cached one is kept.
        if (Ask('C') && m_reply[2] != 0) {
            m_zoomOpticalInt = m_reply[2];
            m_zoomOpticalFrac = m_reply[3];
        }
    }
    int size = m_zoomSize;
    if (const int a = m_zoomOpticalInt) {
        const int b = m_zoomOpticalFrac;
        // The digital size is multiplied by the optical factor, with the division last so that
        // integer arithmetic keeps the fraction. A size of 100 with 2 and 5 gives 100 * 25 * 10 /
        // 100 = 250, and with 1 and 105 it gives 105.
        size = b <= 100 ? size * (a * 10 + b) * 10 / 100 : size * (a * 100 + b - 100) / 100;
    }
    if (!m_adaptMotion)
        return size;
    if (m_version >= 38) {
        const int a = m_ext37;
        const int b = m_ext38;
        return b <= 100 ? size * a * 100 / 100 : size * (a * 100 + b - 100) / 100;
    }
    const int a = m_ext32;
    const int b = m_ext33;
    // Without a factor from the camera, adapt motion counts as doubling the size. Otherwise
    // m_ext33 holds hundredths: 1 and 50 turn 200 into 300.
    if (a == 0)
        return size * 2;
    return b ? size * (a * 100 + b) / 100 : size * a * 100 / 100;
}

int ZynDocCamController::GetZoomMax()
{
    if (m_isQuorUvc)
        return 0;
    if (Ask('F')) {
        // The reply bytes are factors, and a zero byte counts as 1. For example, 8, 3 and 0 give
        // 800 * 3 = 2400.
        int result = m_reply[1] ? m_reply[1] * 100 : 100;
        if (m_reply[2])
            result *= m_reply[2];
        if (m_reply[3])
            result *= m_reply[3];
        // A product of 100 would mean no zoom at all, so the limits by feature below are used
        // instead.
        if (result > 100)
            return result;
    }
    const int limit = (m_feature & kOpticalZoom) ? 2400 : 800;
    return (m_feature & kDoubledZoomLimits) ? limit * 2 : limit;
}

int ZynDocCamController::GetAdaptZoomMax()
{
    if (m_isQuorUvc)
        return 0;
    if (Ask('F')) {
        // The reply bytes only tell whether a factor applies; the factors themselves come from the
        // cached fields. If m_ext34 is 0, the product is 0 and the fallback limits apply.
        int result = m_reply[1] ? m_ext34 * 100 : 100;
        if (m_reply[2])
            result *= m_ext30;
        if (m_adaptMotion && m_ext32) {
            const int a = m_ext32;
            result = m_ext33 ? result * (a * 100 + m_ext33) / 100 : result * a * 100 / 100;
        }
        if (result > 100)
            return result;
    }
    const int limit = (m_feature & kOpticalZoom) ? 2400 : 800;
    return (m_feature & kDoubledZoomLimits) ? limit * 2 : limit;
}

// Up to this size the camera zooms optically, beyond it digitally.
int ZynDocCamController::ZoomLimit() const
{
    int limit = 100;
    switch (ModelCode()) {
    case 0x33:
        limit = 500;
        break;
    case 0x53:
        limit = 1200;
        break;
    case 0x60:
    case 0x61:
        limit = 300;
        break;
    default:
        break;
    }
    // With its table mask 0x00FFF, model 0x60 has the doubling bit and gets 600, while 0x33 with
    // 0x000FE stays at 500.
    return (m_feature & kDoubledZoomLimits) ? limit * 2 : limit;
}

int ZynDocCamController::SetZoomSize(int in)
{
    if (m_isQuorUvc) {
        // At 100 the whole picture is shown, so any leftover pan is dropped before the size
        // changes.
        if (m_zoomSize == 100) {
            m_panH = 0;
            m_panV = 0;
        }
        const int size = in ? m_zoomSize + 20 : m_zoomSize - 20;
        // The size moves in steps of 20 and is held within 100 to 1000: 990 goes up to 1000, and
        // 110 goes down to 100.
        m_zoomSize = in ? (size > 999 ? 1000 : size) : (size <= 100 ? 100 : size);
        return 1;
    }
    if (m_feature & kZoomSizeCommand) {
        if (!SetCommand(0xAA, in ? 0x30 : 0x31, 0, 0))
            return 0;
        Sleep(kSettleMs);
        return 1;
    }
    // The cached size decides, so no inquiry is sent; it has to be refreshed elsewhere to follow
    // the camera.
    const int size = GetZoomSize(0);
    const int limit = ZoomLimit();
    const bool optical = m_feature & kOpticalZoom;
    if (in)
        return (optical && size < limit) ? SetZoomOpticalSize(1) : SetZoomDigitalSize(1);
    // The limit itself belongs to digital zoom on the way in and to optical zoom on the way out.
    // At 500 on model 0x33, zooming in is digital and zooming out is optical.
    return (optical && size <= limit) ? SetZoomOpticalSize(0) : SetZoomDigitalSize(0);
}

int ZynDocCamController::SetAdaptMotion(int on)
{
    if (m_isQuorUvc || isModelFamily(ModelCode()))
        return 0;
    if (m_feature & kAdaptMotionByPreview) {
        // Preview mode 3 turns adapt motion on and 1 turns it off; any other value of on sends
        // nothing.
        if (on == 1)
            SetPreviewMode(3);
        else if (on == 0)
            SetPreviewMode(1);
        return 0;
    }
    if (hasMotionMode(ModelCode())) {
        SetMotionMode(on);
        return 0;
    }
    // Other models change their stream with the setting: capture restarts with it.
    if (!Stop()) {
        Log(1, "ZynDocCamController::Stop graph fail");
        return 0;
    }
    GetAppropriateVideoSetting(on);
    if (StartCapture() != 1)
        Log(1, "ZynDocCamController::StartCapture fail");
    return 0;
}
