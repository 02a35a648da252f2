#pragma once
// Replies on the command socket, and the reading of them on the client. The server answers
// without the outer count: raw 8- and 32-byte records, or a picture as a 32-bit big-endian
// size and its bytes.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <vector>

namespace LxTelmir {

// A picture reply larger than this is refused before anything is allocated: the largest
// picture the protocol carries, a high-quality still, stays below 24 MB.
inline constexpr size_t kMaxReplyBytes = 32u << 20;

// How long a reply may stall: waits of waitMs, failing after emptyWaits of them in a row.
struct ReplyWait {
    int waitMs = 1000;
    int emptyWaits = 10;
};

// True when exactly n bytes arrived. The count of empty waits starts again whenever bytes
// arrive, so a slow but steady reply is not cut off.
bool ReceiveExact(int socket, void* buffer, size_t n, ReplyWait wait = {});

// Reads a size and that many bytes. True with no bytes for size 0; false when the reply stops
// short or announces more than kMaxReplyBytes.
bool ReceivePictureReply(int socket, std::vector<BYTE>& bytes, ReplyWait wait = {});

bool SendRawReply(int socket, const void* bytes, size_t length);
bool SendPictureReply(int socket, const BYTE* bytes, size_t length);

} // namespace LxTelmir
