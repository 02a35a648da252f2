/*
 * Writes a picture as a single-frame GIF with a fixed colour table. WriteGif turns the pixels into
 * table indices and builds the file in a byte array; CompressIndices adds the LZW data, which
 * CodeSink packs into bits and length-prefixed blocks. The device is touched by a single write at
 * the end, so a rejected picture leaves it unchanged.
 */
#include "platform/paint/ImageData.h"

#include <QIODevice>
#include <unordered_map>

namespace paint {

namespace {

constexpr int kCubeColours = 216;
constexpr int kTransparentIndex = kCubeColours;

// Rounds each channel to the nearest of six levels 51 apart, then reads the three levels as a base
// 6 number. A channel of 25 gives level 0 and 26 gives level 1; white gives 5 * 36 + 5 * 6 + 5 =
// 215. WriteGif fills the colour table in this same order, so the two must change together.
int CubeIndex(QRgb c)
{
    auto level = [](int v) { return (v + 25) / 51; };
    return level(qRed(c)) * 36 + level(qGreen(c)) * 6 + level(qBlue(c));
}

// Variable-length LZW codes packed little-endian into 255-byte sub-blocks.
class CodeSink {
public:
    explicit CodeSink(QByteArray& out)
        : out_(out)
    {
    }
    void Put(int code, int width)
    {
        // Fewer than 8 bits are left over from the last call, so a 12-bit code fits the 32-bit
        // store.
        bits_ |= uint32_t(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            Byte(uint8_t(bits_));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    void Finish()
    {
        if (count_ > 0)
            Byte(uint8_t(bits_));
        Flush();
        out_.append('\0');
    }

private:
    void Byte(uint8_t b)
    {
        block_.append(char(b));
        if (block_.size() == 255)
            Flush();
    }
    void Flush()
    {
        // A block of length zero would end the image data early.
        if (block_.isEmpty())
            return;
        out_.append(char(block_.size()));
        out_.append(block_);
        block_.clear();
    }
    QByteArray& out_;
    QByteArray block_;
    uint32_t bits_ = 0;
    int count_ = 0;
};

void CompressIndices(const std::vector<uint8_t>& indices, QByteArray& out)
{
    constexpr int minCodeSize = 8;
    constexpr int clearCode = 1 << minCodeSize;
    constexpr int endCode = clearCode + 1;
    out.append(char(minCodeSize));
    CodeSink sink(out);
    std::unordered_map<uint32_t, int> table;
    int next = endCode + 1;
    int width = minCodeSize + 1;
    sink.Put(clearCode, width);
    int prefix = indices.empty() ? -1 : indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const uint32_t key = (uint32_t(prefix) << 8) | indices[i];
        const auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        sink.Put(prefix, width);
        if (next < 4096) {
            table.emplace(key, next);
            // The test sees the code just stored, so 512, not 511, moves the width from 9 to 10
            // bits: a decoder fills its table one code later than this loop does.
            if (next == (1 << width) && width < 12)
                ++width;
            ++next;
        } else {
            // All 4096 codes are taken, so the decoder is told to start over and the table here
            // restarts with it.
            sink.Put(clearCode, width);
            table.clear();
            next = endCode + 1;
            width = minCodeSize + 1;
        }
        prefix = indices[i];
    }
    if (prefix >= 0)
        sink.Put(prefix, width);
    sink.Put(endCode, width);
    sink.Finish();
}

void PutWord(QByteArray& out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

} // namespace

bool WriteGif(const QImage& image, QIODevice& out)
{
    if (image.isNull() || image.width() > 65535 || image.height() > 65535)
        return false;
    // Colours not multiplied by alpha, so a half-transparent pixel keeps its true colour.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<uint8_t> indices;
    indices.reserve(size_t(argb.width()) * argb.height());
    bool anyTransparent = false;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const bool clear = qAlpha(row[x]) < 128;
            anyTransparent |= clear;
            indices.push_back(uint8_t(clear ? kTransparentIndex : CubeIndex(row[x])));
        }
    }
    QByteArray gif("GIF89a");
    PutWord(gif, argb.width());
    PutWord(gif, argb.height());
    gif.append(char(0xF7)); // global table of 256 entries, 8 bits per primary
    gif.append('\0');
    gif.append('\0');
    for (int i = 0; i < 256; ++i) {
        // Entries from 216 up are black filler; the first of them is the transparent index.
        const int r = i < kCubeColours ? (i / 36) * 51 : 0;
        const int g = i < kCubeColours ? (i / 6 % 6) * 51 : 0;
        const int b = i < kCubeColours ? (i % 6) * 51 : 0;
        gif.append(char(r));
        gif.append(char(g));
        gif.append(char(b));
    }
    if (anyTransparent) {
        // The length is explicit because the bytes include zeros.
        gif.append("\x21\xF9\x04\x01\x00\x00", 6);
        gif.append(char(kTransparentIndex));
        gif.append('\0');
    }
    gif.append(',');
    PutWord(gif, 0);
    PutWord(gif, 0);
    PutWord(gif, argb.width());
    PutWord(gif, argb.height());
    gif.append('\0');
    CompressIndices(indices, gif);
    gif.append(';');
    return out.write(gif) == gif.size();
}

} // namespace paint
