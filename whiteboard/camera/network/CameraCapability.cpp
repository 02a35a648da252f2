/*
 * Turns one camera reading into the replies and status record sent to clients, and a client's
 * command byte into a camera operation. The functions keep no state and never touch the camera
 * itself, so a result depends on the arguments alone. The two zoom helpers feed both the
 * capability reply and the status record, so for the same reading a client gets the same divisor
 * and ratio from either. Feature bits decide whether several readings count at all; without the
 * bit a fixed value goes out instead.
 */
#include "whiteboard/camera/network/CameraCapability.h"

#include <initializer_list>

namespace {

bool isModel(int code, std::initializer_list<int> models)
{
    for (int m : models)
        if (code == m)
            return true;
    return false;
}

BYTE zoomDivisor(const CameraReading& camera)
{
    return isModel(camera.modelCode, {96, 97}) ? 3 : 1;
}

// Listed models have a fixed ratio and ignore zoomMax. The others use whole-number division, so
// fractions are dropped: model 96 with zoomMax 1000 gives 10, then 10 / 3 = 3, and model 50 with
// 250 gives 2.
BYTE zoomRatio(const CameraReading& camera)
{
    switch (camera.modelCode) {
    case 17:
        return 2;
    case 19:
    case 21:
        return 4;
    case 117:
        return 32;
    default:
        return BYTE(camera.zoomMax / 100 / zoomDivisor(camera));
    }
}

} // namespace

LxTelmir::CapabilityReply MakeCapabilityReply(const CameraReading& camera)
{
    LxTelmir::CapabilityReply reply;
    reply.zoomDivisor = zoomDivisor(camera);
    // Kind and divisor are separate: models 49 and 50 are kind 2 but keep divisor 1.
    reply.kind = isModel(camera.modelCode, {96, 97, 49, 50}) ? 2 : 1;
    reply.zoomRatio = zoomRatio(camera);
    reply.zero = 0;
    reply.brightnessMax = 100;
    // Without this feature bit the maximum stays 100, whatever the reading says. With it the
    // reading counts, and a reading of 0 becomes 63.
    if (camera.features & 0x1000)
        reply.brightnessMax = camera.brightnessMax ? BYTE(camera.brightnessMax) : 63;
    struct Bit {
        DWORD feature;
        BYTE bit;
    };
    // Each pair maps a controller feature bit to its bit in the reply byte. The positions differ,
    // so the mask can't be copied: 0x08 | 0x04 becomes 0x03, and 0x20000 becomes 0x40.
    constexpr Bit kBits[]
        = {{0x08, 0x01}, {0x04, 0x02}, {0x80, 0x10}, {0x40, 0x20}, {0x20000, 0x40}, {0x40000, 0x80}};
    reply.features = 0;
    for (const Bit& b : kBits)
        if (camera.features & b.feature)
            reply.features |= b.bit;
    return reply;
}

LxTelmir::CapabilityReplyV2 MakeCapabilityReplyV2(const CameraReading& camera)
{
    LxTelmir::CapabilityReplyV2 reply;
    // The reply has one byte for each limit, so just the low byte goes out: 0x1F0 is sent as 0xF0.
    reply.contrastMin = BYTE(camera.contrastMin & 0xFF);
    reply.contrastMax = BYTE(camera.contrastMax & 0xFF);
    reply.flags = 0;
    if (camera.features & 0x100000)
        reply.flags |= 0x02;
    if (camera.features & 0x400000)
        reply.flags |= 0x04;
    return reply;
}

LxTelmir::DocCamStatusRecord MakeStatusRecord(const CameraReading& camera, bool hasSender, bool remoteControl)
{
    LxTelmir::DocCamStatusRecord record;
    record.brightness = camera.brightness;
    record.contrast = camera.contrast;
    // Percent becomes a factor: 250 is sent as 2.5.
    record.zoom = float(camera.zoomSize) / 100.0f;
    record.digitalZoom = float(camera.digitalZoomSize) / 100.0f;
    record.rotation = camera.rotation;
    record.status25 = camera.status25;
    record.frozen = camera.frozen;
    record.colorEffect = camera.colorEffect;
    record.whiteBalanceAuto = camera.whiteBalanceAuto;
    // Mode 0 alone is reported as automatic; mode 2, for example, gives 0.
    record.exposureAuto = camera.exposureMode == 0 ? 1 : 0;
    record.remoteControlAllowed = remoteControl ? 1 : 0;
    record.adaptMotion = (camera.features & 0x20000) ? camera.adaptMotion : 0;
    record.zoomDivisor = float(zoomDivisor(camera));
    record.zoomRatio = float(zoomRatio(camera));
    record.one = 1.0f;
    record.flags = 0;
    if (camera.status129)
        record.flags |= 0x04;
    if (camera.status13)
        record.flags |= 0x02;
    // A multicast sender is enough to set this bit, even when the camera's own status byte is 0.
    if (camera.status29 || hasSender)
        record.flags |= 0x01;
    const bool autoImage = (camera.features & 0x40000) && camera.autoImage;
    const bool family = isModel(camera.modelCode, {109, 110, 111});
    // The bit is set when exactly one of the two holds. Model 110 without auto image gives 0x08,
    // while model 109 with auto image gives 0.
    if (autoImage != family)
        record.flags |= 0x08;
    record.wideAngle = (camera.features & 0x200000) && camera.wideAngle ? 1 : 0;
    return record;
}

// Codes are case sensitive: 'c' picks Color, 'C' lowers red. The argument changes the choice only
// for 'E' and 'P'; for 'b' the caller must hand the brightness on itself, as the result doesn't
// carry it.
CameraOperation CameraOperationForCode(BYTE code, BYTE argument1)
{
    using Op = CameraOperation;
    switch (code) {
    case '+':
        return Op::ZoomIn;
    case '-':
        return Op::ZoomOut;
    case 'r':
        return Op::ZoomReset;
    case '^':
        return Op::PanUp;
    case 'v':
        return Op::PanDown;
    case '<':
        return Op::PanLeft;
    case '>':
        return Op::PanRight;
    case 'a':
        return Op::AutoFocus;
    case 'f':
        return Op::FreezeToggle;
    case 't':
        return Op::Rotate;
    case 'c':
        return Op::Color;
    case 'E':
        // An argument above 1 means Negative, so 2 and 200 give the same result.
        return argument1 == 0 ? Op::Color : argument1 == 1 ? Op::BlackWhite : Op::Negative;
    case 'w':
        return Op::ToggleWhiteBalanceAuto;
    case 'e':
        return Op::ToggleExposureMode;
    case 'b':
        return Op::SetBrightness;
    case 'i':
        return Op::ToggleAutoImage;
    case '~':
        return Op::ToggleImageEnhancement;
    case 'g':
        return Op::ContrastUp;
    case 'd':
        return Op::ContrastDown;
    case 'I':
        return Op::ExposureUp;
    case 'D':
        return Op::ExposureDown;
    case 'N':
        return Op::RedUp;
    case 'C':
        return Op::RedDown;
    case 'B':
        return Op::BlueUp;
    case 'W':
        return Op::BlueDown;
    case 'A':
        return Op::ToggleWideAngle;
    case 'F':
        return Op::FocusFar;
    case 'R':
        return Op::FocusNear;
    case 'M':
        return Op::OneShotWhiteBalance;
    case 'P':
        return argument1 >= 4 && argument1 <= 6 ? Op::PreviewMode : Op::None;
    default:
        return Op::None;
    }
}
