/*
 * Gives the commands their behaviour on both ends: the sender encodes the fields and collects a
 * reply if there is one, the receiver decodes them and calls the matching handler method. Encode
 * and Decode of a command must keep the same fields in the same order. Apart from the multicast
 * query, Handle casts the handler to the interface it needs and does nothing if that fails.
 */
#include "whiteboard/camera/sharing/LxCommands.h"

#include "whiteboard/camera/sharing/BinaryEncoder.h"
#include "whiteboard/camera/sharing/CmdHandlers.h"
#include "whiteboard/camera/sharing/Replies.h"

#include <cstring>

namespace LxTelmir {

// The method belongs to the base interface, so no cast is needed and a handler of either kind gets
// the call.
void QueryMulticastAddressCmd::Handle(CmdHandlerBase& handler, int socket)
{
    handler.OnQueryMulticastAddress(socket);
}

void QueryMulticastAddressCmd::ReceiveReply(int socket)
{
    BYTE bytes[8];
    success = ReceiveExact(socket, bytes, sizeof bytes);
    if (!success)
        return;
    // Copied without swapping, so both values stay in network order. The last two of the 8 bytes
    // are taken off the socket but not used. After a failed read, group and port keep their
    // earlier values.
    std::memcpy(&group, bytes, 4);
    std::memcpy(&port, bytes + 4, 2);
}

void QueryCapabilityCmd::Handle(CmdHandlerBase& handler, int socket)
{
    if (auto* h = dynamic_cast<DocCamCmdHandler*>(&handler))
        h->OnQueryCapability(socket);
}

void QueryCapabilityCmd::ReceiveReply(int socket)
{
    // Received straight into the struct, which works because it consists of single bytes: there is
    // no padding and no byte order to convert.
    success = ReceiveExact(socket, &reply, sizeof reply);
}

void QueryCapabilityCmdV2::Handle(CmdHandlerBase& handler, int socket)
{
    if (auto* h = dynamic_cast<DocCamCmdHandlerV2*>(&handler))
        h->OnQueryCapabilityV2(socket);
}

void QueryCapabilityCmdV2::ReceiveReply(int socket)
{
    success = ReceiveExact(socket, &reply, sizeof reply);
}

void DocCamCmd::Encode(Encoder& encoder) const
{
    for (BYTE b : {code, argument1, argument2, argument3})
        encoder.WriteByte(b);
}

bool DocCamCmd::Decode(Decoder& decoder)
{
    // Stops at the first byte that is missing; fields read before it keep their new values.
    return decoder.ReadByte(code) && decoder.ReadByte(argument1) && decoder.ReadByte(argument2)
        && decoder.ReadByte(argument3);
}

void DocCamCmd::Handle(CmdHandlerBase& handler, int)
{
    if (auto* h = dynamic_cast<DocCamCmdHandler*>(&handler))
        h->OnDocCamCmd(code, argument1, argument2, argument3);
}

void AnnotationCmd::Encode(Encoder& encoder) const
{
    // Writes the graphic as a nested object with its own tag, from which the other end learns
    // which class to create. Without a graphic nothing is added.
    if (graphic)
        BinaryEncoder::WriteObject(encoder, *graphic);
}

bool AnnotationCmd::Decode(Decoder& decoder)
{
    std::unique_ptr<Object> object = decoder.ReadObject();
    if (!object)
        return false;
    // An object that is not a Graphic still counts as decoded but is discarded, and Handle then
    // finds no graphic to pass on.
    if (auto* g = dynamic_cast<Graphic*>(object.get())) {
        // Ownership is given up before graphic takes the same object; otherwise both pointers
        // would delete it.
        object.release();
        graphic.reset(g);
    }
    return true;
}

void AnnotationCmd::Handle(CmdHandlerBase& handler, int)
{
    auto* h = dynamic_cast<DocCamCmdHandler*>(&handler);
    if (h && graphic)
        h->OnAnnotation(*graphic);
}

void EraseAllAnnotationCmd::Handle(CmdHandlerBase& handler, int)
{
    if (auto* h = dynamic_cast<DocCamCmdHandler*>(&handler))
        h->OnEraseAllAnnotation();
}

// Shared by the three commands that are answered with a picture.
static void receivePicture(int socket, PictureReply& reply)
{
    reply.success = ReceivePictureReply(socket, reply.bytes);
}

void SnapshotCmd::Encode(Encoder& encoder) const
{
    encoder.WriteFloat(width);
    encoder.WriteFloat(height);
    encoder.WriteByte(flag);
}

bool SnapshotCmd::Decode(Decoder& decoder)
{
    return decoder.ReadFloat(width) && decoder.ReadFloat(height) && decoder.ReadByte(flag);
}

void SnapshotCmd::Handle(CmdHandlerBase& handler, int from)
{
    auto* h = dynamic_cast<DocCamCmdHandler*>(&handler);
    if (!h)
        return;
    // Stored before the call, so the handler finds in the command the socket the request came on.
    socket = from;
    h->OnSnapshot(*this, width, height, flag);
}

void SnapshotCmd::ReceiveReply(int from)
{
    receivePicture(from, reply);
}

void HighQualitySnapshotCmd::Handle(CmdHandlerBase& handler, int from)
{
    // Needs the V2 interface; a plain DocCamCmdHandler ignores this command.
    auto* h = dynamic_cast<DocCamCmdHandlerV2*>(&handler);
    if (!h)
        return;
    socket = from;
    h->OnHighQualitySnapshot(*this);
}

void HighQualitySnapshotCmd::ReceiveReply(int from)
{
    receivePicture(from, reply);
}

void GetContentCmd::Encode(Encoder& encoder) const
{
    encoder.WriteFloat(width);
    encoder.WriteFloat(height);
}

bool GetContentCmd::Decode(Decoder& decoder)
{
    return decoder.ReadFloat(width) && decoder.ReadFloat(height);
}

void GetContentCmd::Handle(CmdHandlerBase& handler, int from)
{
    auto* h = dynamic_cast<GDNetworkSharingCmdHandler*>(&handler);
    if (!h)
        return;
    socket = from;
    h->OnGetContent(*this, width, height);
}

void GetContentCmd::ReceiveReply(int from)
{
    receivePicture(from, reply);
}

// Answers on the socket that Handle stored, so it has to come after Handle. An empty picture sends
// nothing.
void GetContentCmd::SendReply(const BYTE* bytes, size_t length)
{
    if (socket < 0 || !bytes || length == 0)
        return;
    SendPictureReply(socket, bytes, length);
}

void SendGraphicCmd::Encode(Encoder& encoder) const
{
    encoder.WriteBlock(archive);
}

bool SendGraphicCmd::Decode(Decoder& decoder)
{
    return decoder.ReadBlock(archive);
}

void SendGraphicCmd::Handle(CmdHandlerBase& handler, int)
{
    auto* h = dynamic_cast<GDNetworkSharingCmdHandler*>(&handler);
    // The handler gets at least one byte. The bytes belong to this command, so a handler that
    // needs them later must copy them.
    if (h && !archive.empty())
        h->OnSendGraphic(archive.data(), archive.size());
}

void EraserCmd::Encode(Encoder& encoder) const
{
    encoder.WriteBlock(path);
}

bool EraserCmd::Decode(Decoder& decoder)
{
    return decoder.ReadBlock(path);
}

void EraserCmd::Handle(CmdHandlerBase& handler, int)
{
    auto* h = dynamic_cast<GDNetworkSharingCmdHandler*>(&handler);
    // An empty path is dropped here, as an empty archive is above.
    if (h && !path.empty())
        h->OnEraser(path.data(), path.size());
}

void EraseCmd::Encode(Encoder& encoder) const
{
    encoder.WriteInt32(kind);
}

bool EraseCmd::Decode(Decoder& decoder)
{
    return decoder.ReadInt32(kind);
}

void EraseCmd::Handle(CmdHandlerBase& handler, int)
{
    // The kind is passed on as it came, with no range check here.
    if (auto* h = dynamic_cast<GDNetworkSharingCmdHandler*>(&handler))
        h->OnErase(kind);
}

} // namespace LxTelmir
