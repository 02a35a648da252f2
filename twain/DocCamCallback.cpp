#include "twain/CTarvexApp.h"
#include "twain/FrameConversions.h"
#include "twain/TwainSource.h"

#include <atomic>

namespace {

constexpr DWORD kQuarterTurnsInCamera = 0x8000;

// One set for the process, as the camera delivers one frame at a time.
std::atomic<int> frameCount{0};
std::atomic<int> tempFrameCount3M{0};

struct InCallback {
    CDocCamPanel& panel;
    explicit InCallback(CDocCamPanel& p)
        : panel(p)
    {
        panel.m_bInCallback = 1;
    }
    ~InCallback() { panel.m_bInCallback = 0; }
};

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
    if ((config.m_rotate & 1) && (features & kQuarterTurnsInCamera))
        LogMessage("quarter turns in software are not built yet");
    zynApplyConfigToBuffer(spare, config, WORD(features), TRUE, TRUE);
    zynGetZoomRect(&spare->m_srcRect, spare, config);
    panel->MakeCurrent(spare);
    ++panel->m_framesShown;

    const bool stillAsked = panel->m_bHQPending.exchange(0) != 0;
    if (stillAsked)
        tempFrameCount3M = frameCount.load();
    if (tempFrameCount3M != 0 && frameCount - tempFrameCount3M > 7)
        tempFrameCount3M = 0;
    // The camera SDK marks no frame of the stream as the still it was asked for: the first
    // whole frame after the request is the still, as with the SDK's other cameras. It stays on
    // show for the transfer.
    if (stillAsked) {
        theApp.m_bStillHeld = 1;
        NotifyXferReady();
    }
}
