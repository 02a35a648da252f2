/*
 * Moves replies over the command socket in both directions. ReceiveExact is the base of the
 * reading side and SendRawReply of the sending side; the picture functions add a four-byte size in
 * front of the bytes.
 */
#include "whiteboard/camera/sharing/Replies.h"

#include "platform/net/Socket.h"
#include "whiteboard/camera/sharing/WireBytes.h"

namespace LxTelmir {

// A client that stops reading its reply holds the server thread at most this long per wait.
static constexpr int kReplySendWaitMs = 5000;

bool ReceiveExact(int socket, void* buffer, size_t n, ReplyWait wait)
{
    if (socket < 0)
        return false;
    auto* into = static_cast<BYTE*>(buffer);
    size_t have = 0;
    int emptyWaits = 0;
    while (have < n) {
        if (net::WaitReadable(socket, wait.waitMs) != net::WaitResult::Ready) {
            // With the defaults, ten waits of 1000 ms in a row, about 10 seconds of quiet, end the
            // read. A wait that ends in something other than Ready counts the same as a timeout.
            if (++emptyWaits >= wait.emptyWaits)
                return false;
            continue;
        }
        net::Received r = net::ReceiveSome(socket, into + have, n - have);
        if (r.status == net::ReceiveStatus::Closed || r.status == net::ReceiveStatus::Failed)
            return false;
        if (r.status == net::ReceiveStatus::Data) {
            have += r.count;
            emptyWaits = 0;
        }
    }
    return true;
}

bool ReceivePictureReply(int socket, std::vector<BYTE>& bytes, ReplyWait wait)
{
    BYTE sizeBytes[4];
    if (!ReceiveExact(socket, sizeBytes, 4, wait))
        return false;
    size_t size = readBE32(sizeBytes);
    bytes.clear();
    if (size == 0)
        return true;
    // The announced bytes stay unread on the socket after this refusal, so the next read there
    // would not start at a new reply.
    if (size > kMaxReplyBytes)
        return false;
    bytes.resize(size);
    if (ReceiveExact(socket, bytes.data(), size, wait))
        return true;
    // A partly filled picture is not left for the caller.
    bytes.clear();
    return false;
}

bool SendRawReply(int socket, const void* bytes, size_t length)
{
    return socket >= 0 && net::SendAll(socket, bytes, length, kReplySendWaitMs);
}

bool SendPictureReply(int socket, const BYTE* bytes, size_t length)
{
    BYTE size[4];
    writeBE32(size, static_cast<uint32_t>(length));
    return SendRawReply(socket, size, 4) && (length == 0 || SendRawReply(socket, bytes, length));
}

} // namespace LxTelmir
