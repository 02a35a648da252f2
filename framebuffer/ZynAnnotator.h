#pragma once
// A transparent 32-bit drawing surface laid over a camera picture: rectangles, ellipses and
// lines in solid or translucent colours, erasing back to transparent, and whole overlays
// merged into one another. Pixels are ARGB words, rows bottom-up (picture row y is memory
// row height - 1 - y), stride width * 4. An opaque colour (alpha 0xFF) is written as it is;
// any other colour is blended. Nothing is ever written outside the surface.
//
// No lock: an overlay belongs to the window that draws it.

#include "platform/base/Dib.h"
#include "platform/base/WinTypes.h"

#include <memory>

class ZynAnnotator {
public:
    ZynAnnotator();
    virtual ~ZynAnnotator();
    ZynAnnotator(const ZynAnnotator&) = delete;
    ZynAnnotator& operator=(const ZynAnnotator&) = delete;

    // A fully transparent surface of that size (cleared again when the size is unchanged).
    int Create(int width, int height);
    void Erase(const RECT& r);
    void Rectangle(const RECT& r, BOOL fill, BOOL outline);
    void Ellipse(const RECT& r, BOOL fill, BOOL outline);
    void Line(POINT p, POINT q);
    void Merge(const ZynAnnotator& source, BOOL keyMode, BOOL blendMode, const RECT* rect, BYTE alpha,
        DWORD keyColor);
    void Overlay(const ZynAnnotator& source, const RECT* rect, BYTE alpha);
    int SaveBitmap(const char* path);
    int SaveBitmap(const char16_t* path);
    void SetAlpha(BYTE alpha);

    static DWORD RGBA(BYTE red, BYTE green, BYTE blue, BYTE alpha);
    static DWORD ColorRefToRgba(COLORREF color, BYTE alpha);
    static COLORREF RgbaToColorRef(DWORD color);

    int Width() const { return header.biWidth; }
    int Height() const { return header.biHeight; }

    BITMAPINFOHEADER header;
    DWORD* bits = nullptr;
    DWORD lineColor = 0xFFFFFFFF;
    DWORD fillColor = 0xFF000000;
    BOOL modified = 0;
    struct BlendState {
        BYTE red = 0, green = 0, blue = 0, weight = 0, inverse = 0;
    } blendState;

private:
    int SaveBitmapToFileHandle(int fd);
    void BlendPixel(DWORD* pixel) const;

    DWORD* pixelAt(int x, int y) const { return bits + size_t(Height() - 1 - y) * Width() + x; }
    void loadBlend(DWORD color, BYTE weight);
    void paint(int x, int y, DWORD color);
    void paintRun(int y, int from, int to, DWORD color);
    void paintColumn(int x, int from, int to, DWORD color);
    bool clipRegion(const ZynAnnotator& source, const RECT* rect, RECT& region) const;

    std::unique_ptr<DWORD[]> pixels_;
};
