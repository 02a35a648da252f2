#pragma once
// The object model of the sharing protocol: every message is one object, written as its type
// tag and then its fields. Objects encode themselves onto an Encoder and decode themselves
// from a Decoder; nested objects (colours, points, the graphic of an annotation) go the same
// way, tag included. A Decoder never reads past its message: a failed read leaves it failed.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace LxTelmir {

class Object;

class Encoder {
public:
    virtual ~Encoder() = default;
    virtual void Write(const void* bytes, size_t length) = 0;

    void WriteInt32(int32_t value);
    void WriteFloat(float value);
    void WriteByte(BYTE value);
    // 16-bit length, then the text without terminator.
    void WriteTag(const std::string& tag);
    // int32 count, then the bytes.
    void WriteBlock(const std::vector<BYTE>& block);
};

class Decoder {
public:
    virtual ~Decoder() = default;
    // Copies length bytes to destination; false (and nothing copied) past the end.
    virtual bool Read(void* destination, size_t length) = 0;
    virtual size_t Remaining() const = 0;

    bool ReadInt32(int32_t& value);
    bool ReadFloat(float& value);
    bool ReadByte(BYTE& value);
    bool ReadTag(std::string& tag);
    // A count that is negative or larger than what is left fails before anything is allocated.
    bool ReadBlock(std::vector<BYTE>& block);
    // Tag, registered factory, fields. None for an unknown tag, a cut message, or objects
    // nested deeper than any wire class nests them.
    std::unique_ptr<Object> ReadObject();

private:
    int depth_ = 0;
};

class Object {
public:
    virtual ~Object() = default;
    virtual const char* GetClassName() const = 0;
    virtual void Encode(Encoder&) const { }
    virtual bool Decode(Decoder&) { return true; }
};

class CmdHandlerBase;

class Cmd : public Object {
public:
    // Hands the command to the handler when the handler implements the interface it needs.
    virtual void Handle(CmdHandlerBase&, int /*socket*/) { }
    // Reads the command's reply, if it has one, from the socket it was sent on.
    virtual void ReceiveReply(int /*socket*/) { }
};

} // namespace LxTelmir
