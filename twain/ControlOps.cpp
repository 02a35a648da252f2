/*
 * Moves the source through its session: opening takes DSState from 300 to 400, enabling to 500,
 * and disabling and closing lead back. Each step checks the state before it touches anything and
 * refuses through Fail, which leaves the reason for StatusMsg to hand out. Enabling with the
 * window just starts the camera; without it, the call itself waits for frames and then gets a
 * transfer under way.
 */
#include "twain/CTarvexApp.h"
#include "twain/Capabilities.h"
#include "twain/TwainSource.h"

#include <chrono>
#include <thread>

namespace {

// How long enabling without the window waits for the camera's first frames.
constexpr auto kFirstFramesWait = std::chrono::seconds(10);
// At this pace the full wait is about 200 polls.
constexpr auto kFramePoll = std::chrono::milliseconds(50);
constexpr DWORD kHighResolutionStill = 0x100000;

// Blocks the calling thread until a picture is current and three frames have been shown.
// DocCamCallback counts the frames, so they must arrive on another thread while this one sleeps.
bool FirstFramesShown(CDocCamPanel* panel)
{
    if (!panel)
        return false;
    const auto until = std::chrono::steady_clock::now() + kFirstFramesWait;
    while (!panel->HasCurrentPicture() || panel->m_framesShown.load(std::memory_order_relaxed) < 3) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(kFramePoll);
    }
    return true;
}

} // namespace

TW_UINT16 IdentityMsg(TWMSG* msg)
{
    switch (msg->MSG) {
    case MSG_GET:
        *static_cast<TW_IDENTITY*>(msg->pData) = dsIdentity;
        return TWRC_SUCCESS;
    case MSG_OPENDS:
        return OpenDS(msg);
    case MSG_CLOSEDS:
        return CloseDS(msg);
    default:
        return Fail("IdentityMsg: message not handled", TWCC_BADPROTOCOL);
    }
}

TW_UINT16 OpenDS(TWMSG* msg)
{
    if (!StateIn(300, 300))
        return Fail("OpenDS: not in state 3", TWCC_SEQERROR);
    // Once this copy holds a non-zero Id, DS_Entry turns away any other application until CloseDS
    // clears it.
    appIdentity = *msg->pOrigin;
    dsIdentity = *static_cast<TW_IDENTITY*>(msg->pData);
    DSState = 400;
    InitializeCaps();
    return TWRC_SUCCESS;
}

TW_UINT16 CloseDS(TWMSG*)
{
    // Closing is accepted from any open state, 400 to 700, and not only after a disable.
    if (!StateIn(400, 700))
        return Fail("CloseDS: not open", TWCC_SEQERROR);
    appIdentity.Id = 0;
    DSState = 300;
    FreeCaps();
    return TWRC_SUCCESS;
}

TW_UINT16 InterfaceMsg(TWMSG* msg)
{
    switch (msg->MSG) {
    case MSG_ENABLEDS:
        return EnableDS(static_cast<TW_USERINTERFACE*>(msg->pData));
    case MSG_DISABLEDS:
        return DisableDS(msg);
    default:
        return Fail("InterfaceMsg: message not handled", TWCC_BADPROTOCOL);
    }
}

TW_UINT16 EnableDS(TW_USERINTERFACE* ui)
{
    if (!StateIn(400, 400))
        return Fail("EnableDS: not in state 4", TWCC_SEQERROR);
    if (!theApp.InitInstance2(ui->hParent, ui->ShowUI))
        return Fail("EnableDS: the camera could not be opened", TWCC_OPERATIONERROR);
    // Each enable starts from 24-bit colour. The depth is stored per pixel type, so the type is
    // named in both calls.
    SetCurrentPixelType(TWPT_RGB);
    SetCurrentBitDepth(24, TWPT_RGB);
    DSState = 500;
    if (ui->ShowUI) {
        ui->ModalUI = TRUE;
        return TWRC_SUCCESS;
    }
    // Without the window the picture is taken at once, from the first frames the camera shows;
    // a camera that shows none within the wait fails instead of holding the application.
    CDocCamPanel* panel = theApp.MainPanel();
    if (!FirstFramesShown(panel)) {
        theApp.ExitInstance2();
        DSState = 400;
        return Fail("EnableDS: no frames from the camera", TWCC_OPERATIONERROR);
    }
    ZynDocCamController* controller = theApp.m_pController;
    if (controller && (controller->GetDocCamModelFeature(0) & kHighResolutionStill)) {
        if (!controller->Set3MCapture())
            NotifyCloseDSReq();
        // No transfer is announced here: DocCamCallback takes this flag at its next frame, holds
        // that frame as the still and calls NotifyXferReady itself. The panel cannot be null, as
        // FirstFramesShown fails without one.
        panel->m_bHQPending = 1;
        return TWRC_SUCCESS;
    }
    NotifyXferReady();
    return TWRC_SUCCESS;
}

TW_UINT16 DisableDS(TWMSG*)
{
    // Allowed up to 700, so a session can also be ended while a transfer is ready or running.
    if (!StateIn(500, 700))
        return Fail("DisableDS: not enabled", TWCC_SEQERROR);
    theApp.ExitInstance2();
    DSState = 400;
    return TWRC_SUCCESS;
}

TW_UINT16 StatusMsg(TWMSG* msg)
{
    if (msg->MSG != MSG_GET)
        return Fail("StatusMsg: message not handled", TWCC_BADPROTOCOL);
    *static_cast<TW_STATUS*>(msg->pData) = DSStatus;
    // Reading the status clears it, so an old failure is not reported twice.
    DSStatus.ConditionCode = TWCC_SUCCESS;
    return TWRC_SUCCESS;
}

TW_UINT16 XferGroupMsg(TWMSG* msg)
{
    if (!StateIn(400, 600))
        return Fail("XferGroupMsg: wrong state", TWCC_SEQERROR);
    switch (msg->MSG) {
    case MSG_GET:
    case MSG_GETCURRENT:
    case MSG_GETDEFAULT:
    case MSG_RESET:
        *static_cast<TW_UINT32*>(msg->pData) = DG_IMAGE;
        return TWRC_SUCCESS;
    // Accepted without reading the value; the group reported stays DG_IMAGE.
    case MSG_SET:
        return TWRC_SUCCESS;
    default:
        return Fail("XferGroupMsg: message not handled", TWCC_BADPROTOCOL);
    }
}
