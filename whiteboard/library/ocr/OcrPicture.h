#pragma once
// Turning a captured page range into the black-and-white picture the engines read, and joining
// the texts of several ranges into one.

#include <QImage>
#include <string>
#include <vector>

namespace OcrPicture {

// Red, green and blue each become 0.299 R + 0.587 G + 0.111 B; alpha is kept. 32-bit ARGB.
QImage MakeGrayBitmap(const QImage& picture);
// Otsu's threshold over the green byte of a 32-bit picture; the first maximum wins.
int OtsuThreshold(const QImage& grey);
// 1-bit, the most significant bit the leftmost pixel, set (white) where green > threshold.
QImage MakeBinaryBitmap(const QImage& grey, int threshold);
// A picture already in 1 bit is used as it is; any other goes through grey and threshold.
QImage MakeOneBitPicture(const QImage& picture);

// The range texts in order: before each text but the first, the separator "\r\n\r\n\r\n" goes
// in front of the last character gathered so far; with nothing gathered yet, none.
std::string JoinTexts(const std::vector<std::string>& texts);

} // namespace OcrPicture
