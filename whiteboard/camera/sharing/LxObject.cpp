/*
 * Builds the typed reads and writes on the two primitives Write and Read that a concrete encoder
 * or decoder supplies. Numbers go out big-endian, while tags and blocks carry their length in
 * front. ReadObject ties it together: it reads a tag, creates the matching object and lets that
 * object decode its fields, which may call ReadObject again.
 */
#include "whiteboard/camera/sharing/LxObject.h"

#include "whiteboard/camera/sharing/BinaryDecoder.h"
#include "whiteboard/camera/sharing/WireBytes.h"

namespace LxTelmir {

// An annotation holds a graphic, which holds colours or points: three levels at most.
static constexpr int kMaxNesting = 3;

void Encoder::WriteInt32(int32_t value)
{
    BYTE bytes[4];
    writeBE32(bytes, static_cast<uint32_t>(value));
    Write(bytes, 4);
}

void Encoder::WriteFloat(float value)
{
    BYTE bytes[4];
    wire::PutBeFloat(bytes, value);
    Write(bytes, 4);
}

void Encoder::WriteByte(BYTE value)
{
    Write(&value, 1);
}

void Encoder::WriteTag(const std::string& tag)
{
    BYTE length[2];
    writeBE16(length, static_cast<uint16_t>(tag.size()));
    Write(length, 2);
    Write(tag.data(), tag.size());
}

void Encoder::WriteBlock(const std::vector<BYTE>& block)
{
    WriteInt32(static_cast<int32_t>(block.size()));
    // An empty block is just its zero count.
    if (!block.empty())
        Write(block.data(), block.size());
}

bool Decoder::ReadInt32(int32_t& value)
{
    BYTE bytes[4];
    if (!Read(bytes, 4))
        return false;
    value = static_cast<int32_t>(readBE32(bytes));
    return true;
}

bool Decoder::ReadFloat(float& value)
{
    BYTE bytes[4];
    if (!Read(bytes, 4))
        return false;
    value = wire::GetBeFloat(bytes);
    return true;
}

bool Decoder::ReadByte(BYTE& value)
{
    return Read(&value, 1);
}

bool Decoder::ReadTag(std::string& tag)
{
    BYTE bytes[2];
    if (!Read(bytes, 2))
        return false;
    size_t length = readBE16(bytes);
    // Checked before the resize, so a message cannot make the string larger than the bytes it
    // still holds.
    if (length > Remaining())
        return false;
    tag.resize(length);
    return Read(tag.data(), length);
}

bool Decoder::ReadBlock(std::vector<BYTE>& block)
{
    block.clear();
    int32_t count;
    if (!ReadInt32(count) || count < 0 || static_cast<size_t>(count) > Remaining())
        return false;
    block.resize(static_cast<size_t>(count));
    return count == 0 || Read(block.data(), block.size());
}

std::unique_ptr<Object> Decoder::ReadObject()
{
    // For an annotation with a path, the command enters at depth 0, the path at 1 and each point
    // at 2; a further level is refused, which bounds the recursion.
    if (depth_ >= kMaxNesting)
        return nullptr;
    std::string tag;
    if (!ReadTag(tag))
        return nullptr;
    std::unique_ptr<Object> object = BinaryDecoder::CreateObject(tag);
    if (!object)
        return nullptr;
    ++depth_;
    bool decoded = object->Decode(*this);
    // Lowered before the result is tested, so a failure restores it too. Siblings, such as the
    // many points of one path, thus share a level instead of adding up.
    --depth_;
    if (!decoded)
        return nullptr;
    return object;
}

} // namespace LxTelmir
