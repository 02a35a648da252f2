#include "whiteboard/camera/sharing/CmdClient.h"

#include "platform/net/Tcp.h"
#include "whiteboard/camera/sharing/BinaryEncoder.h"
#include "whiteboard/camera/sharing/LxCommands.h"
#include "whiteboard/camera/sharing/WireBytes.h"

namespace LxTelmir {

// A server that stops taking our bytes for this long is not going to.
static constexpr int kSendWaitMs = 5000;

CmdClient::CmdClient(const net::Ipv4Endpoint& server)
    : socket_(net::TcpConnect(server, kConnectTimeoutMs))
{
}

bool CmdClient::SendCmd(Cmd& command)
{
    BinaryEncoder encoder(command);
    const bool sent = SendBuffer(encoder.Length(), encoder.Buffer());
    command.ReceiveReply(socket_.get());
    return sent;
}

bool CmdClient::SendBuffer(size_t length, const BYTE* bytes)
{
    if (!socket_)
        return false;
    // Count and object in one send: the server reads the count in one receive.
    std::vector<BYTE> message(4 + length);
    writeBE32(message.data(), static_cast<uint32_t>(length));
    if (length > 0)
        std::copy(bytes, bytes + length, message.begin() + 4);
    return net::SendAll(socket_.get(), message.data(), message.size(), kSendWaitMs);
}

bool CmdClient::QueryMulticastAddress(uint32_t& group, uint16_t& port)
{
    QueryMulticastAddressCmd command;
    SendCmd(command);
    if (!command.success)
        return false;
    group = command.group;
    port = command.port;
    return true;
}

} // namespace LxTelmir
