#pragma once
// The client end of a command channel: connects at construction, then sends commands framed
// as a 32-bit big-endian count and one encoded object, and reads the replies some commands
// have. Without a connection sends do nothing and replies fail. Callers serialise its use.

#include "platform/base/UniqueFd.h"
#include "platform/base/WinTypes.h"
#include "platform/net/Socket.h"

#include <cstdint>

namespace LxTelmir {

class Cmd;

class CmdClient {
public:
    // A server that does not answer within this is taken as absent.
    static constexpr int kConnectTimeoutMs = 3000;

    explicit CmdClient(const net::Ipv4Endpoint& server);

    bool Connected() const { return socket_.valid(); }
    int Socket() const { return socket_.get(); }

    // Sends the command, then lets it read its reply. True when the whole message went out.
    bool SendCmd(Cmd& command);
    // The same framing for bytes already encoded.
    bool SendBuffer(size_t length, const BYTE* bytes);
    // Group address and port, both in network order.
    bool QueryMulticastAddress(uint32_t& group, uint16_t& port);

private:
    UniqueFd socket_;
};

} // namespace LxTelmir
