#pragma once
// One 24-bit picture (a camera frame, a loaded picture, a turned copy) held as bottom-up
// device-independent pixels: row 0 in memory is the bottom row, each pixel blue, green, red,
// each row padded to `stride` bytes. The effects change the bytes in place; drawing reads
// them without conversion. Programs derive their own frame buffer from this class.
//
// No lock: the programs serialise access under their camera lock.

#include "platform/base/Dib.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <memory>
#include <string>

namespace paint {
class Bitmap;
class Graphics;
} // namespace paint

class ZynFrameBuffer {
public:
    ZynFrameBuffer();
    virtual ~ZynFrameBuffer();
    ZynFrameBuffer(const ZynFrameBuffer&) = delete;
    ZynFrameBuffer& operator=(const ZynFrameBuffer&) = delete;

    // Holds a picture of the given size; an unchanged size costs nothing and keeps the
    // pixels, new pixels are not cleared. 0 (and the old picture kept) when it cannot.
    int Alloc(int width, int height);
    int Copy(ZynFrameBuffer& source);
    int Width() const { return header.biWidth; }
    int Height() const { return header.biHeight; }
    BYTE* GetBits() { return bits; }
    void Release();

    // The byte effects as maps of every byte value; composing several into one table and
    // mapping once gives the same bytes as applying them one after another.
    using ByteTable = std::array<BYTE, 256>;
    static void IdentityTable(ByteTable& table);
    static void ComposeInvert(ByteTable& table);
    static void ComposeBrightness(ByteTable& table, int level);
    static void ComposeContrast(ByteTable& table, int level);
    void MapBytes(const ByteTable& table);
    // The same bytes as MapBytes, then Mirror(TRUE).
    void MapBytesAndFlipRows(const ByteTable& table);

    void InvertColor();
    void Gray();
    void Rotate180();
    void AdjustBrightness(int level);
    void AdjustContrast(int level);
    void Mirror(BOOL vertical);
    // Takes over a copy of the picture turned by the angle (degrees), on black.
    void SetDIBRotate(float angle);

    // Draws the picture (or the source rectangle of it) into the destination rectangle of a
    // target, stretched, or with its aspect kept and black bars when asked.
    void Render(
        paint::Graphics& target, const RECT& destination, const RECT* source, BOOL keepAspect, BOOL fillBars);
    // The same turned by an angle (degrees) about the destination's centre on a background.
    void Render(paint::Graphics& target, const RECT& destination, const RECT* source, BOOL keepAspect,
        BOOL fillBars, float angle, COLORREF background);
    void HardCopy(paint::Graphics& target, int x, int y);

    int ExtractFromBitmap(const paint::Bitmap& bitmap);
    int LoadFile(const char* path);
    int LoadFile(const char16_t* path);
    int SaveBitmap(const char* path);
    int SaveBitmap(const char16_t* path);

    BITMAPINFOHEADER header;
    // The pixels seen as a picture that can be drawn; null while the buffer is empty.
    std::unique_ptr<paint::Bitmap> bitmap;
    BYTE* bits = nullptr;
    int stride = 0;
    RECT drawnRect{};
    float aspect = 1.0f;

protected:
    int LoadBitmapFromFileHandle(int fd);
    int SaveBitmapToFileHandle(int fd);

private:
    int loadPath(const std::string& path);
    std::unique_ptr<paint::Bitmap> makeBitmapView();
    void drawScaled(paint::Graphics& target, const RECT& to, const RECT& from);

    std::unique_ptr<BYTE[]> pixels_;
};

// A copy of a picture turned by an angle (radians) on a background colour; the caller owns it.
std::unique_ptr<paint::Bitmap> GetRotatedBitmapNT(
    const paint::Bitmap& source, float angle, COLORREF background);

// Formats like vswprintf / vsprintf into 1024 characters and writes the line to the
// diagnostic output (standard error).
void zynDebugPrintW(const wchar_t* format, ...);
void zynDebugPrintA(const char* format, ...);
