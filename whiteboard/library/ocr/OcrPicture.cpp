/*
 * Turns a colour picture into the 1-bit form an engine takes: grey levels first, then a threshold
 * drawn from their histogram, then one bit per pixel. MakeOneBitPicture runs these steps in that
 * order, and the helpers pass everything through arguments and results, with no shared state. The
 * caller's picture is left unchanged. JoinTexts stands apart from the pixel work and merges the
 * recognised strings of several ranges.
 */
#include "whiteboard/library/ocr/OcrPicture.h"

#include <array>
#include <cstdint>

namespace OcrPicture {

QImage MakeGrayBitmap(const QImage& picture)
{
    // Non-premultiplied ARGB32 lets a row be read as QRgb with the colour bytes not scaled by
    // alpha.
    QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage grey(source.size(), QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const QRgb p = in[x];
            const float value
                = 0.299f * float(qRed(p)) + 0.587f * float(qGreen(p)) + 0.111f * float(qBlue(p));
            // The fraction is cut off, not rounded: pure red gives 76.245 and is stored as 76.
            const int level = value >= 255.0f ? 255 : int(value);
            out[x] = qRgba(level, level, level, qAlpha(p));
        }
    }
    return grey;
}

int OtsuThreshold(const QImage& grey)
{
    const QImage picture
        = grey.format() == QImage::Format_ARGB32 ? grey : grey.convertToFormat(QImage::Format_ARGB32);
    std::array<int64_t, 256> histogram{};
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            ++histogram[size_t(qGreen(row[x]))];
    }
    int64_t sum = 0, total = 0;
    for (int t = 0; t < 256; ++t) {
        sum += t * histogram[size_t(t)];
        total += histogram[size_t(t)];
    }
    float best = -1.0f;
    int threshold = 0;
    int64_t weightB = 0, sumB = 0;
    for (int t = 0; t < 256; ++t) {
        weightB += histogram[size_t(t)];
        const int64_t weightF = total - weightB;
        // With no pixel above t there is no second class left, and the division by weightF below
        // would be by zero. A null picture ends here at t = 0 and returns 0.
        if (weightF == 0)
            break;
        sumB += t * histogram[size_t(t)];
        const int64_t meanB = weightB ? sumB / weightB : 0;
        const int64_t meanF = (sum - sumB) / weightF;
        const float difference = float(meanB - meanF);
        const float value = difference * difference * float(weightB) * float(weightF);
        // The strict comparison keeps the lowest of equal thresholds. With half the pixels at 50
        // and half at 200, every t from 50 to 199 scores the same and 50 is returned, so the
        // binary step makes 50 black and 200 white. Starting best at -1 lets a score of 0 count at
        // t = 0.
        if (value > best) {
            best = value;
            threshold = t;
        }
    }
    return threshold;
}

QImage MakeBinaryBitmap(const QImage& grey, int threshold)
{
    const QImage picture
        = grey.format() == QImage::Format_ARGB32 ? grey : grey.convertToFormat(QImage::Format_ARGB32);
    QImage binary(picture.size(), QImage::Format_Mono);
    binary.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Everything starts black, padding bits included, so the loop below needs to set the white
    // pixels alone.
    binary.fill(0);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uchar* out = binary.scanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            if (qGreen(in[x]) > threshold)
                out[x >> 3] |= uchar(0x80 >> (x & 7));
    }
    return binary;
}

QImage MakeOneBitPicture(const QImage& picture)
{
    if (picture.isNull())
        return {};
    // The colour table is not looked at here, so a set bit must already mean white.
    if (picture.format() == QImage::Format_Mono)
        return picture;
    const QImage grey = MakeGrayBitmap(picture);
    return MakeBinaryBitmap(grey, OtsuThreshold(grey));
}

std::string JoinTexts(const std::vector<std::string>& texts)
{
    std::string result;
    for (size_t i = 0; i < texts.size(); ++i) {
        // The insertion point is size() - 1, which would wrap round on an empty string. "A\n" and
        // "B\n" become "A", the separator, "\n" and "B\n": the first text's final newline ends up
        // behind the separator.
        if (i > 0 && !result.empty())
            result.insert(result.size() - 1, "\r\n\r\n\r\n");
        result += texts[i];
    }
    return result;
}

} // namespace OcrPicture
