#pragma once
// Bytes to Base64 text (standard alphabet, "=" padding, no line breaks) and back. The coder
// owns two buffers that grow in steps of 4096 bytes and are reused between calls; what
// EncodedMessage and DecodedMessage return stays valid until the next call that refills it.
// Decoding skips blanks and line breaks but refuses any other character outside the
// alphabet, so that a damaged text never turns into wrong bytes.

#include <cstdint>
#include <memory>

class Base64Coder {
public:
    // A group of up to four data bytes and how many of them are in use.
    struct TempBucket {
        unsigned char nData[4] = {0, 0, 0, 0};
        unsigned char nSize = 0;
        void Clear() { *this = TempBucket(); }
    };

    Base64Coder() = default;
    virtual ~Base64Coder() = default;
    Base64Coder(const Base64Coder&) = delete;
    Base64Coder& operator=(const Base64Coder&) = delete;

    virtual void Encode(const char* bytes, unsigned long length);
    virtual void Encode(const unsigned char* bytes, unsigned long length);
    // False, with nothing decoded and nothing allocated, when the text holds a character
    // outside the alphabet or a pad character where data must stand.
    virtual bool Decode(const char* text, unsigned long length);
    virtual bool Decode(const unsigned char* text, unsigned long length);

    // The encoded text is always followed by a zero byte.
    virtual const unsigned char* DecodedMessage() const { return m_decodedBuffer.get(); }
    virtual const unsigned char* EncodedMessage() const { return m_encodedBuffer.get(); }

    virtual void AllocEncode(unsigned long size);
    virtual void AllocDecode(unsigned long size);
    virtual void SetEncodeBuffer(const unsigned char* bytes, unsigned long length);
    virtual void SetDecodeBuffer(const unsigned char* bytes, unsigned long length);

    unsigned long encodedLength() const { return m_encodedLength; }
    unsigned long decodedCapacity() const { return m_decodedCapacity; }
    unsigned long encodedCapacity() const { return m_encodedCapacity; }

protected:
    virtual void _EncodeToBuffer(const TempBucket& data, unsigned char* out);
    virtual unsigned long _DecodeToBuffer(const TempBucket& data, unsigned char* out);
    virtual void _EncodeRaw(TempBucket& out, const TempBucket& in);
    virtual void _DecodeRaw(TempBucket& out, const TempBucket& in);
    virtual int _IsBadMimeChar(unsigned char ch);

private:
    static void Grow(std::unique_ptr<unsigned char[]>& buffer, unsigned long& capacity, unsigned long size);
    bool IsValidText(const unsigned char* text, unsigned long length);
    void LookUpGroup(TempBucket& group, unsigned long count) const;
    bool Aliases(const unsigned char* p) const;

    std::unique_ptr<unsigned char[]> m_decodedBuffer;
    std::unique_ptr<unsigned char[]> m_encodedBuffer;
    unsigned long m_decodedCapacity = 0;
    unsigned long m_encodedCapacity = 0;

public:
    unsigned long m_decodedLength = 0; // read directly by the archive after Decode

private:
    unsigned long m_encodedLength = 0;
};
