// Capture resolution, the camera's recommended video setting, and the USB speed.

#include "camera/sdk/CamlinkState.h"
#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/ZynVideoDevice.h"
#include "platform/usb/UsbSpeed.h"

namespace {

// This bit of m_feature is set once a YUY2 stream is in use. SetResolution reads it back as the
// preference for settings that are neither 0 nor 1 to 3.
constexpr DWORD kStreamIsYuy2 = 0x80000000;
constexpr int kFrameInterval = 333333; // 30 frames per second

struct Size {
    int width;
    int height;
};

// SetResolution indexes this table directly with the ResolutionType value, so the rows must stay
// in the order of that enumeration, with 1280x720 last.
constexpr Size kSizes[] = {{320, 240}, {352, 288}, {512, 384}, {640, 480}, {800, 600}, {1024, 768},
    {1280, 960}, {1600, 1200}, {1280, 720}};

// The widths the camera may recommend, by resolution type; 1280 is ambiguous and left out.
constexpr int kRecommendedWidths[][2] = {{320, Res320}, {352, Res352}, {512, Res512}, {640, Res640},
    {800, Res800}, {1024, Res1024}, {1600, Res1600}};

} // namespace

int ZynDocCamController::SetResolution(ResolutionType resolution)
{
    CamlinkState& state = camlinkState();
    // With a command channel open no stream format is set here: Res1024 is accepted and marked as
    // YUY2, and every other resolution is refused.
    if (state.channel) {
        if (resolution != Res1024)
            return 0;
        m_feature |= kStreamIsYuy2;
        return 1;
    }
    if (!IsCurrentDevice() || resolution < Res320 || resolution > Res1280x720)
        return 0;
    ColFmt format = ColFmtWJPG;
    if (m_isQuorUvc) {
        format = ColFmtMJPG;
    } else {
        // Settings 1 to 3 ask for YUY2 and 0 stays with WJPG. Other values take YUY2 only if an
        // earlier call left the stream bit set.
        const signed char setting = static_cast<signed char>(m_videoSetting);
        if (setting >= 1 && setting <= 3)
            format = ColFmtYUY2;
        else if (setting != 0 && (m_feature & kStreamIsYuy2))
            format = ColFmtYUY2;
    }
    const Size size = kSizes[resolution];
    const ColFmt result = state.videoDevice->SetVideoFormat(size.width, size.height, kFrameInterval, format);
    // The device may settle on YUY2 although another format was requested, so the bit follows the
    // result and not the request.
    if (result != ColFmtYUY2)
        return result != ColFmtNone ? 1 : 0;
    m_feature |= kStreamIsYuy2;
    return 1;
}

int ZynDocCamController::GetResolutionMode()
{
    if (!GetDocCamModel())
        return 0;
    return (m_model & 0x80) ? 5 : 3;
}

void ZynDocCamController::GetAppropriateVideoSetting(int adaptMotion)
{
    const BYTE speed = UpdateUsbSpeed() == 2 ? 32 : 17;
    if (!Ask('O', speed, BYTE(adaptMotion), 0))
        return;
    if (!m_reply[1] && !m_reply[2] && !m_reply[3])
        return;
    // The setting is stored before SetResolution runs, because that method picks the colour format
    // from it.
    m_videoSetting = m_reply[1];
    // The width arrives low byte first: reply bytes 0x00 and 0x04 give 4 * 256 + 0 = 1024, which
    // selects Res1024. A width without a row leaves the resolution alone, though the new setting
    // is kept.
    const int width = m_reply[3] * 256 + m_reply[2];
    for (const auto& [recommended, resolution] : kRecommendedWidths) {
        if (width == recommended) {
            SetResolution(ResolutionType(resolution));
            return;
        }
    }
}

int ZynDocCamController::UpdateUsbSpeed()
{
    return usb::channelCameraSpeed();
}
