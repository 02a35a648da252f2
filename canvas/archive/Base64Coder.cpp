/*
 * Converts bytes to Base64 text and back through two buffers that both directions share. Encode
 * copies its input into the decoded buffer and writes text into the encoded one. Decode checks the
 * whole text, copies it without blanks into the encoded buffer and writes bytes into the decoded
 * one. Each conversion therefore overwrites the results of the one before, whichever direction
 * that was.
 */
#include "canvas/archive/Base64Coder.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both marks lie above 63, so they cannot be mistaken for a 6-bit value.
constexpr unsigned char kNotBase64 = 254;
constexpr unsigned char kPad = 255;

// Each character's 6-bit value; a byte with the high bit set reads as the same byte without it.
constexpr std::array<unsigned char, 256> makeDecodeTable()
{
    std::array<unsigned char, 256> table{};
    for (auto& entry : table)
        entry = kNotBase64;
    for (unsigned i = 0; i < 64; ++i) {
        const auto ch = static_cast<unsigned char>(kAlphabet[i]);
        table[ch] = static_cast<unsigned char>(i);
        // For example, 'A' is 65, so entries 65 and 193 both hold 0.
        table[ch + 128] = static_cast<unsigned char>(i);
    }
    table['='] = kPad;
    table['=' + 128] = kPad;
    return table;
}

constexpr std::array<unsigned char, 256> kDecodeTable = makeDecodeTable();

// The end is exclusive, and a buffer not yet allocated contains nothing.
bool inside(const unsigned char* p, const std::unique_ptr<unsigned char[]>& buffer, unsigned long capacity)
{
    return buffer && p >= buffer.get() && p < buffer.get() + capacity;
}

} // namespace

void Base64Coder::Grow(std::unique_ptr<unsigned char[]>& buffer, unsigned long& capacity, unsigned long size)
{
    if (capacity < size || !buffer) {
        // Rounds up to the next multiple of 4096 that is larger than size: 100 gives 4096, and
        // 4096 gives 8192. The old contents are not carried over.
        const unsigned long grown = ((size >> 12) + 1) << 12;
        buffer = std::make_unique<unsigned char[]>(grown);
        capacity = grown;
    }
    // Clears the full capacity, not just size, so nothing from an earlier, longer result remains
    // behind a shorter one.
    std::memset(buffer.get(), 0, capacity);
}

// Input taken from the coder's own buffers would be overwritten while it is read.
bool Base64Coder::Aliases(const unsigned char* p) const
{
    return p
        && (inside(p, m_decodedBuffer, m_decodedCapacity) || inside(p, m_encodedBuffer, m_encodedCapacity));
}

void Base64Coder::AllocEncode(unsigned long size)
{
    Grow(m_encodedBuffer, m_encodedCapacity, size);
    m_encodedLength = 0;
}

void Base64Coder::AllocDecode(unsigned long size)
{
    Grow(m_decodedBuffer, m_decodedCapacity, size);
    m_decodedLength = 0;
}

void Base64Coder::SetEncodeBuffer(const unsigned char* bytes, unsigned long length)
{
    AllocEncode(length);
    // Blanks are dropped here so that Decode can cut the text into groups of four: "QU JD" is
    // stored as "QUJD".
    for (unsigned long i = 0; i < length; ++i)
        if (!_IsBadMimeChar(bytes[i]))
            m_encodedBuffer[m_encodedLength++] = bytes[i];
}

void Base64Coder::SetDecodeBuffer(const unsigned char* bytes, unsigned long length)
{
    AllocDecode(length);
    // Encode passes a null pointer with length 0 for empty input, and memcpy must not be given
    // null.
    if (length > 0)
        std::memcpy(m_decodedBuffer.get(), bytes, length);
    m_decodedLength = length;
}

void Base64Coder::Encode(const char* bytes, unsigned long length)
{
    // Null leaves the previous result in place here, while the unsigned char overload treats null
    // as empty input and clears it.
    if (bytes)
        Encode(reinterpret_cast<const unsigned char*>(bytes), length);
}

void Base64Coder::Encode(const unsigned char* bytes, unsigned long length)
{
    if (!bytes)
        length = 0;
    // The copy lies outside both buffers, so the inner call does not come back here.
    if (Aliases(bytes)) {
        const std::vector<unsigned char> copy(bytes, bytes + length);
        Encode(copy.data(), length);
        return;
    }
    SetDecodeBuffer(bytes, length);
    // Three bytes become four characters, so twice the length is enough from two bytes up. A
    // single byte needs 4 characters, not 2, and is covered by the smallest buffer of 4096.
    AllocEncode(2 * length);
    const unsigned char* in = m_decodedBuffer.get();
    TempBucket group;
    unsigned long i = 0;
    for (; i + 3 <= length; i += 3) {
        group.Clear();
        std::memcpy(group.nData, in + i, 3);
        group.nSize = 3;
        _EncodeToBuffer(group, m_encodedBuffer.get() + m_encodedLength);
        m_encodedLength += 4;
    }
    // One or two bytes are left over. Clear has set the unused places to zero, so they add only
    // zero bits to the last characters.
    if (i < length) {
        group.Clear();
        group.nSize = static_cast<unsigned char>(length - i);
        std::memcpy(group.nData, in + i, group.nSize);
        _EncodeToBuffer(group, m_encodedBuffer.get() + m_encodedLength);
        m_encodedLength += 4;
    }
}

bool Base64Coder::Decode(const char* text, unsigned long length)
{
    if (!text)
        return true;
    return Decode(reinterpret_cast<const unsigned char*>(text), length);
}

// A pad stands for zero bits in the third and fourth places of a group; anywhere else, like a
// character outside the alphabet, it is refused. Checked over the whole text before anything
// is allocated for it, so a damaged text of any length costs nothing.
bool Base64Coder::IsValidText(const unsigned char* text, unsigned long length)
{
    // Counts only the characters that are kept, so blanks do not shift the places. In "QQ==" the
    // pads stand at places 2 and 3 and pass; in "Q===" the first pad stands at place 1 and is
    // refused.
    unsigned long place = 0;
    for (unsigned long i = 0; i < length; ++i) {
        if (_IsBadMimeChar(text[i]))
            continue;
        const unsigned char value = kDecodeTable[text[i]];
        if (value == kNotBase64 || (value == kPad && place % 4 < 2))
            return false;
        ++place;
    }
    return true;
}

// Turns the characters of a checked group into their 6-bit values.
void Base64Coder::LookUpGroup(TempBucket& group, unsigned long count) const
{
    for (unsigned long k = 0; k < count; ++k) {
        const unsigned char value = kDecodeTable[group.nData[k]];
        group.nData[k] = value == kPad ? 0 : value;
    }
}

bool Base64Coder::Decode(const unsigned char* text, unsigned long length)
{
    if (!text)
        length = 0;
    // Comes before the copy and the allocation below. On refusal only the length is reset, so
    // callers must go by the result or the length, not by the buffer's contents.
    if (!IsValidText(text, length)) {
        m_decodedLength = 0;
        return false;
    }
    if (Aliases(text)) {
        const std::vector<unsigned char> copy(text, text + length);
        return Decode(copy.data(), length);
    }
    SetEncodeBuffer(text, length);
    AllocDecode(length);
    const unsigned char* in = m_encodedBuffer.get();
    // The count after blanks were dropped, which may be smaller than length.
    const unsigned long count = m_encodedLength;
    TempBucket group;
    TempBucket bytes;
    unsigned long i = 0;
    for (; i + 4 <= count; i += 4) {
        group.Clear();
        std::memcpy(group.nData, in + i, 4);
        group.nSize = 4;
        LookUpGroup(group, 4);
        _DecodeRaw(bytes, group);
        _DecodeToBuffer(bytes, m_decodedBuffer.get() + m_decodedLength);
        m_decodedLength += 3;
    }
    if (i < count) {
        group.Clear();
        const auto rest = static_cast<unsigned char>(count - i);
        std::memcpy(group.nData, in + i, rest);
        group.nSize = rest;
        LookUpGroup(group, rest);
        _DecodeRaw(bytes, group);
        _DecodeToBuffer(bytes, m_decodedBuffer.get() + m_decodedLength);
        m_decodedLength += rest;
    }
    return true;
}

void Base64Coder::_EncodeToBuffer(const TempBucket& data, unsigned char* out)
{
    TempBucket raw;
    _EncodeRaw(raw, data);
    for (int k = 0; k < 4; ++k)
        out[k] = static_cast<unsigned char>(kAlphabet[raw.nData[k]]);
    // Pads replace characters that hold no data bits: the byte "A" becomes "QQ==" and the bytes
    // "AB" become "QUI=".
    if (data.nSize == 1)
        out[2] = '=';
    if (data.nSize < 3)
        out[3] = '=';
}

unsigned long Base64Coder::_DecodeToBuffer(const TempBucket& data, unsigned char* out)
{
    unsigned long notPad = 0;
    for (int k = 0; k < 3; ++k) {
        out[k] = data.nData[k];
        if (out[k] != kPad)
            ++notPad;
    }
    return notPad;
}

// Spreads 24 bits over four 6-bit values: 65, 66, 67 ("ABC") give 16, 20, 9, 3, which the alphabet
// turns into "QUJD".
void Base64Coder::_EncodeRaw(TempBucket& out, const TempBucket& in)
{
    out.Clear();
    out.nData[0] = static_cast<unsigned char>(in.nData[0] >> 2);
    out.nData[1] = static_cast<unsigned char>(((in.nData[0] & 0x03) << 4) | (in.nData[1] >> 4));
    out.nData[2] = static_cast<unsigned char>(((in.nData[1] & 0x0F) << 2) | (in.nData[2] >> 6));
    out.nData[3] = static_cast<unsigned char>(in.nData[2] & 0x3F);
    out.nSize = 4;
}

void Base64Coder::_DecodeRaw(TempBucket& out, const TempBucket& in)
{
    out.Clear();
    out.nData[0] = static_cast<unsigned char>((in.nData[0] << 2) | (in.nData[1] >> 4));
    // The cast drops the bits that the previous byte already took: 20 << 4 is 320, which leaves
    // 64, and with 9 >> 2 = 2 that gives 66.
    out.nData[1] = static_cast<unsigned char>((in.nData[1] << 4) | (in.nData[2] >> 2));
    out.nData[2] = static_cast<unsigned char>((in.nData[2] << 6) | in.nData[3]);
    out.nSize = 3;
}

// Codes 7 to 13 include tab, line feed and carriage return; 32 is the space. IsValidText and
// SetEncodeBuffer must skip the same characters, or the checked places would not match the decoded
// groups.
int Base64Coder::_IsBadMimeChar(unsigned char ch)
{
    return (ch >= 7 && ch <= 13) || ch == 32 ? 1 : 0;
}
