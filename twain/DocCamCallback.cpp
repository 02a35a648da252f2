#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "twain/CTarvexApp.h"
#include "twain/FrameConversions.h"
#include "twain/TwainSource.h"

#include <atomic>

namespace {

constexpr DWORD kQuarterTurnsInSoftware = 0x8000;
constexpr DWORD kKeyTurnsPicture = 0x800000;
constexpr DWORD kKeyNotSupported = 0x400000;

// One set for the process, as the camera delivers one frame at a time.
std::atomic<int> frameCount{0};
std::atomic<int> tempFrameCount3M{0};
// 1: the next press of a camera key may act; a press acts once, until the key is let go.
std::atomic<int> s_updateTrust{1};

struct InCallback {
    CDocCamPanel& panel;
    explicit InCallback(CDocCamPanel& p)
        : panel(p)
    {
        panel.m_bInCallback = 1;
    }
    ~InCallback() { panel.m_bInCallback = 0; }
};

// The camera's own keys: a key that turns the picture turns it a quarter more per press.
void FollowCameraKeys(ZynDocCamController& controller, CDocCamPanel& panel)
{
    if (controller.m_ext39 == 0) {
        s_updateTrust = 1;
        return;
    }
    // Cameras whose stills come outside the stream report no keys of their own.
    if (controller.m_isQuorUvc || s_updateTrust.exchange(0) == 0)
        return;
    if (controller.GetBlockTypeFeature(1) & kKeyTurnsPicture)
        theApp.m_rotation = (theApp.m_rotation + 1) % 4;
    if (controller.GetBlockTypeFeature(0) & kKeyNotSupported)
        panel.ShowKeyNotSupported();
}

// Odd quarter turns the camera does not make: the frame drawn turned into a frame of the
// camera's picture size.
void TurnQuarter(CDocCamPanel& panel, CFrameBuffer& spare, int rotate, int width, int height)
{
    CFrameBuffer& turned = panel.m_rotateFrame;
    if (!turned.Copy(spare) || !spare.Alloc(width, height))
        return;
    spare.m_srcRect = {0, 0, width, height};
    turned.m_srcRect = {0, 0, height, width};
    paint::Graphics target(spare.bitmap.get());
    turned.Render(
        target, spare.m_srcRect, &turned.m_srcRect, FALSE, TRUE, rotate == 1 ? 90.0f : 270.0f, RGB(0, 0, 0));
}

} // namespace

void DocCamCallback(BYTE* data, int width, int height, int length)
{
    ZynDocCamController* controller = theApp.m_pController;
    if (theApp.m_bStillHeld || !controller)
        return;
    // A frozen camera keeps its last picture on show, but the first five frames always pass.
    if (frameCount > 4 && controller->IsFrozen(0))
        return;
    ++frameCount;
    CDocCamPanel* panel = theApp.MainPanel();
    if (!panel)
        return;
    InCallback inCallback(*panel);
    if (ZynDocCamController* current = ZynDocCamController::GetCurrentController())
        CTarvexApp::bIncrementalUpdateEnabled = current->IncrementalUpdate();
    DocCamConfig& config = *controller;
    FollowCameraKeys(*controller, *panel);

    CFrameBuffer* spare = panel->SpareFrame();
    if (controller->IsH264Capture()) {
        // The SDK hands a decoded H.264 stream over as YUY2 of the stream's size.
        zynConvertYUY2ToBuffer(spare, data, width, height, length);
    } else if (!zynDecodeJpegToBuffer(spare, data, length)
        && !zynConvertYUY2ToBuffer(spare, data, width, height, length)) {
        return;
    }
    if (const int rotation = theApp.m_rotation)
        config.m_rotate = BYTE(rotation);
    if ((config.m_model & 0x7F) == 0x77 || theApp.m_mirror)
        config.m_mirror = BYTE(theApp.m_mirror.load());
    const DWORD features = controller->GetDocCamModelFeature(0);
    if ((config.m_rotate & 1) && (features & kQuarterTurnsInSoftware))
        TurnQuarter(*panel, *spare, config.m_rotate, width, height);
    zynApplyConfigToBuffer(spare, config, WORD(features), controller->m_isQuorUvc ? FALSE : TRUE, TRUE);
    zynGetZoomRect(&spare->m_srcRect, spare, config);
    panel->MakeCurrent(spare);
    ++panel->m_framesShown;

    const bool stillAsked = panel->m_bHQPending.exchange(0) != 0;
    if (stillAsked)
        tempFrameCount3M = frameCount.load();
    if (tempFrameCount3M != 0 && frameCount - tempFrameCount3M > 7) {
        tempFrameCount3M = 0;
        zynDebugPrintA("Enable snapshot after 7 Frames");
        // The window's frame timer gives the high-quality capture button back.
        panel->m_bHQReady = 1;
    }
    // The camera SDK marks no frame of the stream as the still it was asked for: the first
    // whole frame after the request is the still, as with the SDK's other cameras. It stays on
    // show for the transfer.
    if (stillAsked) {
        theApp.m_bStillHeld = 1;
        NotifyXferReady();
    }
}
