#pragma once
// What the camera panels read of the camera: the local controller's cached status and the
// situation around it (which source is chosen, a remote camera's last reports, sharing and
// recording). The application fills both from its controller and sharing panel each tick.

#include "platform/base/WinTypes.h"
#include "whiteboard/camera/sharing/CapabilityReply.h"
#include "whiteboard/camera/sharing/StreamMeta.h"

// Feature bits of the camera model that the panels test.
namespace camfeature {
inline constexpr DWORD kAutoFocus = 0x4;
inline constexpr DWORD kImageEnhance = 0x20000;
inline constexpr DWORD kAutoImage = 0x40000;
inline constexpr DWORD kHighQualityStill = 0x100000;
inline constexpr DWORD kWideAngle = 0x200000;
inline constexpr DWORD kManualFocus = 0x400000;
inline constexpr DWORD kMicroscope = 0x800000;
} // namespace camfeature

struct LocalCamera {
    bool present = false;
    // A plain UVC camera without the command channel.
    bool uvcKind = false;
    DWORD features = 0;
    int modelCode = 0; // the model byte's low 7 bits
    bool frozen = false;
    bool whiteBalanceManual = false;
    int exposureMode = 0; // 0 automatic
    int colorEffect = 0; // 0 colour, 1 black and white, 2 negative
    bool adaptMotion = false; // on: image enhancement off
    bool autoImage = false;
    bool wideAngle = false;
    int previewMode = 0; // 4 microscope, 5 macro, 6 infinite
    int brightness = 0;
    int contrast = 0;
    // The three camera state bits that the status record carries as flags 0x04, 0x02, 0x01.
    BYTE stateBits = 0;
};

struct CameraSituation {
    bool localChosen = false;
    bool remoteReceived = false; // a remote camera's pictures arrive
    bool sharesAsServer = false; // this computer shares its camera
    bool recording = false; // the camera recorder records
    LxTelmir::DocCamStatusRecord remoteStatus;
    LxTelmir::CapabilityReply remoteCapability;
    LxTelmir::CapabilityReplyV2 remoteCapabilityV2;
};
