/*
 * Each command is one wire message: its tag comes from GetClassName and its fields from Encode and
 * Decode. Commands that override neither inherit versions that write nothing and accept, so their
 * message is the tag alone. The client sends a command and then calls ReceiveReply on the same
 * socket, which leaves the result in the command's own members. On the server the decoded command
 * is passed to Handle with the handler and the socket. Commands without a ReceiveReply of their
 * own inherit one that reads nothing, so their sender waits for no answer.
 */
#pragma once
// The commands of the command channel. Each knows its handler interface and, where it has
// one, how to read its reply; what the reply holds stays in the command afterwards.

#include "whiteboard/camera/sharing/CapabilityReply.h"
#include "whiteboard/camera/sharing/LxGraphics.h"

#include <cstdint>

namespace LxTelmir {

class QueryMulticastAddressCmd : public Cmd {
public:
    // The tag, not the C++ class name, is what travels and what a reader looks up, so the two may
    // differ but both ends must use this exact text.
    const char* GetClassName() const override { return "LxTelmir::LxQueryMulticastAddressCmd"; }
    void Handle(CmdHandlerBase& handler, int socket) override;
    void ReceiveReply(int socket) override;

    // Starts false, so a command whose reply was not read counts as failed.
    bool success = false;
    // Group and port can go to MulticastImageProvider and MulticastImageReceiver without byte
    // swapping, but the provider takes the group first and the receiver the port first.
    uint32_t group = 0; // network order
    uint16_t port = 0; // network order
};

class QueryCapabilityCmd : public Cmd {
public:
    const char* GetClassName() const override { return "LxTelmir::LxQueryCapabilityCmd"; }
    void Handle(CmdHandlerBase& handler, int socket) override;
    void ReceiveReply(int socket) override;

    bool success = false;
    CapabilityReply reply;
};

class QueryCapabilityCmdV2 : public Cmd {
public:
    const char* GetClassName() const override { return "LxTelmir::LxQueryCapabilityCmdV2"; }
    void Handle(CmdHandlerBase& handler, int socket) override;
    void ReceiveReply(int socket) override;

    bool success = false;
    CapabilityReplyV2 reply;
};

class DocCamCmd : public Cmd {
public:
    const char* GetClassName() const override { return "LxTelmir::LxDocCamCmd"; }
    void Encode(Encoder& encoder) const override;
    bool Decode(Decoder& decoder) override;
    void Handle(CmdHandlerBase& handler, int socket) override;

    BYTE code = 0;
    BYTE argument1 = 0, argument2 = 0, argument3 = 0;
};

class AnnotationCmd : public Cmd {
public:
    const char* GetClassName() const override { return "LxTelmir::LxAnnotationCmd"; }
    void Encode(Encoder& encoder) const override;
    bool Decode(Decoder& decoder) override;
    void Handle(CmdHandlerBase& handler, int socket) override;

    // Owned by the command, which therefore cannot be copied. Null until one is set; Graphic
    // itself is abstract, so the concrete shape is known only from the nested object's own tag.
    std::unique_ptr<Graphic> graphic;
};

class EraseAllAnnotationCmd : public Cmd {
public:
    const char* GetClassName() const override { return "LxTelmir::LxEraseAllAnnotationCmd"; }
    void Handle(CmdHandlerBase& handler, int socket) override;
};

// What a picture command received: success, and the picture (empty for a size-0 reply).
struct PictureReply {
    bool success = false;
    std::vector<BYTE> bytes;
};

class SnapshotCmd : public Cmd {
public:
    const char* GetClassName() const override { return "LxTelmir::LxSnapshotCmd"; }
    void Encode(Encoder& encoder) const override;
    bool Decode(Decoder& decoder) override;
    void Handle(CmdHandlerBase& handler, int socket) override;
    void ReceiveReply(int socket) override;

    float width = 1024.0f;
    float height = 768.0f;
    BYTE flag = 1;
    PictureReply reply;
    // A plain number that the command does not close. The default -1 makes the reply functions
    // fail at once instead of touching a descriptor.
    int socket = -1; // the socket it came on, server side
};

class HighQualitySnapshotCmd : public Cmd {
public:
    const char* GetClassName() const override { return "LxTelmir::LxHighQualitySnapshotCmd"; }
    void Handle(CmdHandlerBase& handler, int socket) override;
    void ReceiveReply(int socket) override;

    PictureReply reply;
    int socket = -1;
};

class GetContentCmd : public Cmd {
public:
    // No namespace prefix here, unlike the commands above; adding one for uniformity would change
    // the wire tag.
    const char* GetClassName() const override { return "GetContentCmd"; }
    void Encode(Encoder& encoder) const override;
    bool Decode(Decoder& decoder) override;
    void Handle(CmdHandlerBase& handler, int socket) override;
    void ReceiveReply(int socket) override;
    // Writes the picture reply on the socket the command came on; nothing without a socket
    // or without bytes.
    void SendReply(const BYTE* bytes, size_t length);

    float width = 1024.0f;
    float height = 768.0f;
    PictureReply reply;
    int socket = -1;
};

class SendGraphicCmd : public Cmd {
public:
    const char* GetClassName() const override { return "SendGraphicCmd"; }
    void Encode(Encoder& encoder) const override;
    bool Decode(Decoder& decoder) override;
    void Handle(CmdHandlerBase& handler, int socket) override;

    // Kept as raw bytes, not as a Graphic object as in AnnotationCmd, so its content is not
    // checked by the object decoder.
    std::vector<BYTE> archive; // graphic archive text, UTF-8
};

class EraserCmd : public Cmd {
public:
    const char* GetClassName() const override { return "EraserCmd"; }
    void Encode(Encoder& encoder) const override;
    bool Decode(Decoder& decoder) override;
    void Handle(CmdHandlerBase& handler, int socket) override;

    std::vector<BYTE> path; // eraser path text, UTF-8
};

class EraseCmd : public Cmd {
public:
    const char* GetClassName() const override { return "EraseCmd"; }
    void Encode(Encoder& encoder) const override;
    bool Decode(Decoder& decoder) override;
    void Handle(CmdHandlerBase& handler, int socket) override;

    int32_t kind = 0;
};

} // namespace LxTelmir
