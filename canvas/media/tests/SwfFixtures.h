#pragma once
// Movie files made byte by byte for the header reader's tests: the frame-size rectangle at a
// given field width, frame rate and count, and a background-colour tag first.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <zlib.h>

namespace swf {

// Bits written most significant first, as the movie header stores its rectangle.
class BitWriter {
public:
    void Put(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (bit_ == 0)
                bytes_.append(char(0));
            if ((value >> i) & 1u)
                bytes_[bytes_.size() - 1] = char(uint8_t(bytes_[bytes_.size() - 1]) | (0x80u >> bit_));
            bit_ = (bit_ + 1) % 8;
        }
    }
    QByteArray Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    int bit_ = 0;
};

// Everything after the 8-byte file header: rectangle (0, 0) to (width, height) pixels in twips
// at the field width, 24 frames per second, one frame, a background tag, an end tag.
inline QByteArray Body(int width, int height, int fieldWidth, uint8_t r, uint8_t g, uint8_t b)
{
    BitWriter rect;
    rect.Put(uint32_t(fieldWidth), 5);
    rect.Put(0, fieldWidth);
    rect.Put(uint32_t(width * 20), fieldWidth);
    rect.Put(0, fieldWidth);
    rect.Put(uint32_t(height * 20), fieldWidth);
    QByteArray body = rect.Bytes();
    body.append("\x00\x18\x01\x00", 4); // frame rate 24.0, frame count 1
    body.append("\x43\x02", 2); // tag 9 (background colour), 3 bytes long
    body.append(char(r));
    body.append(char(g));
    body.append(char(b));
    body.append("\x00\x00", 2);
    return body;
}

inline QByteArray LittleEndian32(uint32_t value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

inline QByteArray Uncompressed(const QByteArray& body)
{
    return QByteArray("FWS\x0A", 4) + LittleEndian32(uint32_t(8 + body.size())) + body;
}

// declaredLength 0 stands for the true length.
inline QByteArray Compressed(const QByteArray& body, uint32_t declaredLength = 0)
{
    uLongf size = compressBound(uLong(body.size()));
    QByteArray packed(int(size), char(0));
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(body.constData()),
        uLong(body.size()));
    packed.resize(int(size));
    const uint32_t length = declaredLength ? declaredLength : uint32_t(8 + body.size());
    return QByteArray("CWS\x0A", 4) + LittleEndian32(length) + packed;
}

inline bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace swf
