// The camera sharing server's answers to its clients, and the status record of its pictures.
#include "platform/base/ScopedFlag.h"
#include "whiteboard/camera/network/CMyNetworkCmdHandler.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/network/NetworkPanelHost.h"
#include "whiteboard/camera/sharing/CmdDispatch.h"
#include "whiteboard/camera/sharing/LxCommands.h"
#include "whiteboard/camera/sharing/MulticastImageProvider.h"
#include "whiteboard/camera/sharing/Replies.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Handed to EncodeCurrentFrame as the limit for a snapshot; stills have their own, larger one
// below.
constexpr size_t kSnapshotLimit = 2560000;
constexpr size_t kStillLimit = 4000000;

} // namespace

// Only a page server does anything with its clients' page commands.
void CMyNetworkCmdHandler::OnGetContent(LxTelmir::GetContentCmd& command, float, float)
{
    // ServerPart is null unless a page server set it, so other panels drop the command here. The
    // call runs on the server thread, which is why a subclass has to end that thread before its
    // part goes.
    if (PageServerPart* server = m_panel.ServerPart())
        server->OnGetContent(command);
}

void CMyNetworkCmdHandler::OnSendGraphic(const BYTE* bytes, size_t length)
{
    if (PageServerPart* server = m_panel.ServerPart())
        server->OnSendGraphic(bytes, length);
}

void CMyNetworkCmdHandler::OnErase(int kind)
{
    if (PageServerPart* server = m_panel.ServerPart())
        server->OnErase(kind);
}

void CMyNetworkCmdHandler::OnEraser(const BYTE* bytes, size_t length)
{
    if (PageServerPart* server = m_panel.ServerPart())
        server->OnEraser(bytes, length);
}

// The panel itself is passed as the camera handler, and the separate page handler takes the page
// commands. Both therefore run on the server thread, inside this call.
void CNetWorkPanel::OnCommandReceived(LxTelmir::CmdServer&, int socket, const BYTE* bytes, size_t length)
{
    LxTelmir::DispatchMessage(bytes, length, socket, *this, *m_pPageHandler);
}

// Builds an eight-byte reply: the group in bytes 0 to 3 and the port in bytes 4 and 5, both in
// network order, then two zero bytes. With port 7000 the client receives EF FE 01 08 1B 58 00 00.
void CNetWorkPanel::OnQueryMulticastAddress(int socket)
{
    BYTE reply[8] = {};
    const uint32_t group = htonl(kMulticastGroupHost);
    const uint16_t port = htons(m_nMulticastPort);
    std::memcpy(reply, &group, 4);
    std::memcpy(reply + 4, &port, 2);
    LxTelmir::SendRawReply(socket, reply, sizeof reply);
}

// Answered whether or not remote control is on. Without a camera the reply is built from a default
// CameraReading. The struct goes out as raw bytes, so its memory layout is the wire format and
// must not change on one side alone.
void CNetWorkPanel::OnQueryCapability(int socket)
{
    CameraReading camera;
    if (m_pCamera)
        m_pCamera->ReadCamera(camera);
    const LxTelmir::CapabilityReply reply = MakeCapabilityReply(camera);
    LxTelmir::SendRawReply(socket, &reply, sizeof reply);
}

void CNetWorkPanel::OnQueryCapabilityV2(int socket)
{
    CameraReading camera;
    if (m_pCamera)
        m_pCamera->ReadCamera(camera);
    const LxTelmir::CapabilityReplyV2 reply = MakeCapabilityReplyV2(camera);
    LxTelmir::SendRawReply(socket, &reply, sizeof reply);
}

void CNetWorkPanel::OnDocCamCmd(BYTE code, BYTE argument1, BYTE, BYTE)
{
    // The switch on the panel decides, not the client; a page panel has no camera.
    if (!m_bRemoteControl || !m_pCamera)
        return;
    // The panel's remote command is marked for as long as it runs.
    ScopedFlag mark(m_bRemoteCommandInProgress);
    // The first argument counts twice: it helps to choose the operation and is then passed on to
    // it. A code that maps to None is ignored.
    const CameraOperation operation = CameraOperationForCode(code, argument1);
    if (operation != CameraOperation::None)
        m_pCamera->RunCameraOperation(operation, argument1);
}

void CNetWorkPanel::OnAnnotation(LxTelmir::Graphic&) { }

void CNetWorkPanel::OnEraseAllAnnotation() { }

void CNetWorkPanel::ReplyPicture(int socket, const std::vector<BYTE>& jpeg, bool encoded)
{
    if (encoded && !jpeg.empty())
        LxTelmir::SendPictureReply(socket, jpeg.data(), jpeg.size());
}

void CNetWorkPanel::OnSnapshot(LxTelmir::SnapshotCmd& command, float, float, BYTE)
{
    // Refused while remote control is off: an empty picture, so the client does not wait.
    if (!m_bRemoteControl || !m_pCamera) {
        LxTelmir::SendPictureReply(command.socket, nullptr, 0);
        return;
    }
    std::vector<BYTE> jpeg;
    bool encoded = false;
    {
        // The document lock covers only the encoding. The reply is sent after the block ends, so a
        // slow client cannot hold up others that need the document.
        CriticalSectionGuard lock(m_host.DocumentLock());
        encoded = m_pCamera->EncodeCurrentFrame(100, kSnapshotLimit, jpeg);
    }
    ReplyPicture(command.socket, jpeg, encoded);
}

// Asks the camera for a new still, then polls every 10 ms until it arrives or the limit passes.
// This holds the server thread for up to m_nStillWaitMs, by default 5000, which has to stay below
// the ten seconds the client waits.
void CNetWorkPanel::OnHighQualitySnapshot(LxTelmir::HighQualitySnapshotCmd& command)
{
    if (!m_bRemoteControl || !m_pCamera) {
        LxTelmir::SendPictureReply(command.socket, nullptr, 0);
        return;
    }
    if (!m_pCamera->RequestStill())
        return;
    // The steady clock keeps the wait the same length when the system time is changed.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nStillWaitMs);
    while (!m_pCamera->StillArrived()) {
        if (std::chrono::steady_clock::now() >= limit)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<BYTE> jpeg;
    const bool encoded = m_pCamera->EncodeStill(100, kStillLimit, jpeg);
    ReplyPicture(command.socket, jpeg, encoded);
    // Cleared only after encoding, so that the next request waits for its own still.
    m_pCamera->ClearStillArrived();
}

// Leaves its result in m_statusRecord, which the overload below encodes into the picture's meta
// block. Having a sender is what counts as sharing here, and the sender may be read only under the
// document lock.
void CNetWorkPanel::FillCapabilityV2()
{
    CameraReading camera;
    if (m_pCamera)
        m_pCamera->ReadCamera(camera);
    m_statusRecord = MakeStatusRecord(camera, m_pSender != nullptr, m_bRemoteControl != 0);
}

void CNetWorkPanel::FillCapabilityV2(BYTE (&meta)[LxTelmir::DocCamStatusRecord::kSize])
{
    FillCapabilityV2();
    m_statusRecord.Encode(meta);
}

// Returns false when there is no sender, that is, while the panel is not sharing. Callers may
// already hold the document lock, so it has to remain re-entrant.
bool CNetWorkPanel::SendImage(const BYTE* meta, size_t metaLength, const BYTE* jpeg, size_t jpegLength)
{
    // The frame path may call without the lock; the sender goes only under it.
    CriticalSectionGuard lock(m_host.DocumentLock());
    return m_pSender && m_pSender->SendImage(meta, metaLength, jpeg, jpegLength);
}
