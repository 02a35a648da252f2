/*
 * Draws shapes into a 32-bit pixel surface and combines such surfaces pixel by pixel. Colours
 * carry alpha in the top byte: the shape painters store opaque ones directly and mix others
 * through blendState, which loadBlend must set first. Create allocates or clears the surface and
 * resets modified, which drawing and merging set again. The header is kept in step with the
 * pixels, so saving can write both out as they are.
 */
#include "framebuffer/ZynAnnotator.h"

#include "framebuffer/BmpFile.h"
#include "platform/base/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace {

// 16384 x 16384 pixels of 4 bytes reach this limit exactly, and any size within it fits the
// header's 32-bit byte count.
constexpr int64_t kMaxSurfaceBytes = int64_t(1) << 30;

bool isOpaque(DWORD color)
{
    return (color >> 24) == 0xFF;
}

} // namespace

ZynAnnotator::ZynAnnotator()
{
    header.biBitCount = 32;
    header.biXPelsPerMeter = 120;
    header.biYPelsPerMeter = 120;
}

ZynAnnotator::~ZynAnnotator() = default;

DWORD ZynAnnotator::RGBA(BYTE red, BYTE green, BYTE blue, BYTE alpha)
{
    // RGBA(0x11, 0x22, 0x33, 0x80) gives 0x80112233.
    return (DWORD(alpha) << 24) | (DWORD(red) << 16) | (DWORD(green) << 8) | blue;
}

DWORD ZynAnnotator::ColorRefToRgba(COLORREF color, BYTE alpha)
{
    // COLORREF holds red in its low byte, so the channels change places: 0x00332211 with alpha
    // 0xFF becomes 0xFF112233.
    return RGBA(GetRValue(color), GetGValue(color), GetBValue(color), alpha);
}

COLORREF ZynAnnotator::RgbaToColorRef(DWORD color)
{
    return RGB(BYTE(color >> 16), BYTE(color >> 8), BYTE(color));
}

void ZynAnnotator::SetAlpha(BYTE alpha)
{
    lineColor = (lineColor & 0x00FFFFFF) | (DWORD(alpha) << 24);
    fillColor = (fillColor & 0x00FFFFFF) | (DWORD(alpha) << 24);
}

int ZynAnnotator::Create(int width, int height)
{
    // An unchanged size keeps the same buffer and only clears it, so pointers into it stay valid.
    if (width == Width() && height == Height()) {
        if (bits)
            std::memset(bits, 0, header.biSizeImage);
        modified = 0;
        return 1;
    }
    // Computed in 64 bits so that large sizes cannot wrap. A refusal here leaves the old surface
    // untouched.
    if (width <= 0 || height <= 0 || int64_t(width) * height * 4 > kMaxSurfaceBytes)
        return 0;
    // The trailing parentheses zero the pixels, so a new surface starts fully transparent.
    std::unique_ptr<DWORD[]> pixels(new (std::nothrow) DWORD[size_t(width) * height]());
    if (!pixels)
        return 0;
    // Frees the old buffer, so earlier copies of bits dangle from here on.
    pixels_ = std::move(pixels);
    bits = pixels_.get();
    header.biWidth = width;
    header.biHeight = height;
    header.biSizeImage = DWORD(width) * height * 4;
    modified = 0;
    return 1;
}

void ZynAnnotator::loadBlend(DWORD color, BYTE weight)
{
    // Weight and inverse add up to 255, which keeps each mixed channel within a byte.
    blendState = {BYTE(color >> 16), BYTE(color >> 8), BYTE(color), weight, BYTE(255 - weight)};
}

void ZynAnnotator::BlendPixel(DWORD* pixel) const
{
    const DWORD old = *pixel;
    // Colour 200 over 100 at weight 128 gives (25600 + 12700) / 255 = 150.
    auto mix
        = [this](BYTE c, BYTE o) { return DWORD((c * blendState.weight + o * blendState.inverse) / 255); };
    // Alpha accumulates instead of mixing: 144 + 128 is capped at 255.
    DWORD alpha = std::min<DWORD>((old >> 24) + blendState.weight, 255);
    *pixel = (alpha << 24) | (mix(blendState.red, BYTE(old >> 16)) << 16)
        | (mix(blendState.green, BYTE(old >> 8)) << 8) | mix(blendState.blue, BYTE(old));
}

// Callers load the blend state for the colour before a run.
void ZynAnnotator::paint(int x, int y, DWORD color)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    DWORD* p = pixelAt(x, y);
    if (isOpaque(color))
        *p = color;
    else
        BlendPixel(p);
}

void ZynAnnotator::paintRun(int y, int from, int to, DWORD color)
{
    if (y < 0 || y >= Height())
        return;
    // Both ends are inclusive, and a run with from above to paints nothing, which Ellipse relies
    // on for rows without an interior.
    for (int x = std::max(from, 0); x <= std::min(to, Width() - 1); ++x)
        paint(x, y, color);
}

void ZynAnnotator::paintColumn(int x, int from, int to, DWORD color)
{
    if (x < 0 || x >= Width())
        return;
    for (int y = std::max(from, 0); y <= std::min(to, Height() - 1); ++y)
        paint(x, y, color);
}

void ZynAnnotator::Erase(const RECT& r)
{
    if (!bits)
        return;
    // Right and bottom are exclusive, and pixels are zeroed outright whatever their alpha.
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, Height()); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, Width()); ++x)
            *pixelAt(x, y) = 0;
    modified = 1;
}

void ZynAnnotator::Rectangle(const RECT& r, BOOL fill, BOOL outline)
{
    if (!bits)
        return;
    if (fill) {
        loadBlend(fillColor, BYTE(fillColor >> 24));
        // The fill stays inside the border ring: a box from 0 to 10 fills 1 to 8, leaving 0 and 9
        // to the outline.
        for (int y = r.top + 1; y <= r.bottom - 2; ++y)
            paintRun(y, r.left + 1, r.right - 2, fillColor);
    }
    if (outline) {
        loadBlend(lineColor, BYTE(lineColor >> 24));
        paintRun(r.bottom - 1, r.left, r.right - 1, lineColor);
        paintColumn(r.left, r.top, r.bottom - 1, lineColor);
        paintColumn(r.right - 1, r.top, r.bottom - 1, lineColor);
        paintRun(r.top, r.left, r.right - 1, lineColor);
    }
    modified = 1;
}

void ZynAnnotator::Ellipse(const RECT& r, BOOL fill, BOOL outline)
{
    // A zero height would make b2 zero, and the row formula divides by it.
    if (!bits || r.top == r.bottom)
        return;
    if (r.right - r.left <= 1) {
        DWORD color = outline ? lineColor : fillColor;
        loadBlend(color, BYTE(color >> 24));
        paintColumn(std::max<int>(r.left, 0), r.top, std::min<int>(r.bottom, Height()) - 1, color);
        modified = 1;
        return;
    }
    const int cx = (r.left + r.right) >> 1;
    const int cy = (r.top + r.bottom) >> 1;
    const float a = float(r.right - r.left) * 0.5f;
    const float halfHeight = float(r.bottom - r.top) * 0.5f;
    const float b2 = halfHeight * halfHeight;
    // -1 means no edge has been drawn yet; stored edges are on the surface and so never negative.
    int prevLeft = -1, prevRight = -1;
    const int lastRow = std::max<int>(r.top, 0) - 1;
    for (int y = std::min<int>(r.bottom, Height()); y >= lastRow; --y) {
        if (y < 0)
            break;
        if (y >= Height())
            continue;
        const float j = float(cy - y);
        const float under = 1.0f - j * j / b2;
        // Solves the ellipse equation for the row's half width. For a box 20 wide and 10 high at
        // the origin, row 2 has j = 3, under = 0.64 and hw = int(8.5) = 8, so it spans columns 2
        // to 18.
        const int hw = int(std::sqrt(under < 0 ? 0.0f : under) * a + 0.5f);
        const int xl = cx - hw, xr = cx + hw;
        const int L = std::max(xl, 0), R = std::min(xr, Width() - 1);
        int interiorStart = L, interiorEnd = R;
        if (outline) {
            loadBlend(lineColor, BYTE(lineColor >> 24));
            if (xl >= 0) {
                int from = L, to = L;
                // Steps between rows are bridged so the outline has no gaps: moving from column 7
                // to 3 paints 3 to 6, and from 3 to 6 paints 4 to 6.
                if (prevLeft >= 0 && L > prevLeft)
                    from = prevLeft + 1;
                else if (prevLeft >= 0 && L < prevLeft)
                    to = prevLeft - 1;
                paintRun(y, from, to, lineColor);
                interiorStart = to + 1;
                prevLeft = L;
            }
            if (xr < Width()) {
                int from = R, to = R;
                if (prevRight >= 0 && R > prevRight)
                    from = prevRight + 1;
                else if (prevRight >= 0 && R < prevRight)
                    to = prevRight - 1;
                paintRun(y, from, to, lineColor);
                // The interior stops short of the whole bridging run, so a translucent fill does
                // not blend over this row's outline.
                interiorEnd = from - 1;
                prevRight = R;
            }
        }
        if (fill) {
            // Reloaded on each row because the outline above leaves its own colour in the shared
            // blend state.
            loadBlend(fillColor, BYTE(fillColor >> 24));
            paintRun(y, interiorStart, interiorEnd, fillColor);
        }
    }
    modified = 1;
}

void ZynAnnotator::Line(POINT p, POINT q)
{
    if (!bits)
        return;
    loadBlend(lineColor, BYTE(lineColor >> 24));
    // Level lines must be handled here, since the slanted case divides by dy.
    if (p.y == q.y) {
        if (p.y < 0 || p.y >= Height())
            return;
        paintRun(p.y, std::min(p.x, q.x), std::max(p.x, q.x), lineColor);
        modified = 1;
        return;
    }
    if (p.x == q.x) {
        if (p.x < 0 || p.x >= Width())
            return;
        paintColumn(p.x, std::min(p.y, q.y), std::max(p.y, q.y), lineColor);
        modified = 1;
        return;
    }
    const int dx = q.x - p.x, dy = q.y - p.y;
    int prevX = -1;
    const int top = std::max<int>(std::min(p.y, q.y), 0);
    const int bottom = std::min<int>(std::max(p.y, q.y), Height() - 1);
    for (int y = top; y <= bottom; ++y) {
        // From (0,0) to (10,4), rows 0 to 4 give x = 0, 2, 5, 7, 10. Each row then paints from
        // just past the previous x, so row 2 covers 3 to 5. Swapping the end points does not
        // disturb the division, as both signs flip.
        const int x = p.x + (y - p.y) * dx / dy;
        if (x < 0 || x >= Width())
            continue;
        if (prevX < 0 || prevX == x)
            paintRun(y, x, x, lineColor);
        else if (prevX < x)
            paintRun(y, prevX + 1, x, lineColor);
        else
            paintRun(y, x, prevX - 1, lineColor);
        prevX = x;
    }
    modified = 1;
}

bool ZynAnnotator::clipRegion(const ZynAnnotator& source, const RECT* rect, RECT& region) const
{
    // One rectangle serves both surfaces, because their top left corners coincide. An empty
    // overlap returns false.
    region = {0, 0, std::min(Width(), source.Width()), std::min(Height(), source.Height())};
    if (rect) {
        region.left = std::max(region.left, rect->left);
        region.top = std::max(region.top, rect->top);
        region.right = std::min(region.right, rect->right);
        region.bottom = std::min(region.bottom, rect->bottom);
    }
    return region.left < region.right && region.top < region.bottom;
}

void ZynAnnotator::Merge(
    const ZynAnnotator& source, BOOL keyMode, BOOL blendMode, const RECT* rect, BYTE alpha, DWORD keyColor)
{
    RECT region;
    if (!bits || !source.bits || !clipRegion(source, rect, region))
        return;
    // At alpha 255 mixing would just replace the colour, so those pixels take the copying
    // branches.
    const bool blending = blendMode && alpha != 255;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x) {
            const DWORD s = *source.pixelAt(x, y);
            DWORD* d = pixelAt(x, y);
            const BYTE sourceAlpha = BYTE(s >> 24);
            if (keyMode) {
                // Key mode transfers only the source pixels whose colour equals the key, ignoring
                // the key's alpha byte.
                if ((s & 0x00FFFFFF) != (keyColor & 0x00FFFFFF))
                    continue;
                if (blending) {
                    loadBlend(s, alpha);
                    BlendPixel(d);
                } else {
                    *d = (s & 0x00FFFFFF) | (DWORD(alpha) << 24);
                }
            } else if (blending && alpha > 0) {
                // The source's own alpha only decides whether the pixel takes part; the mixing
                // weight is the alpha argument.
                if (sourceAlpha != 0) {
                    loadBlend(s, alpha);
                    BlendPixel(d);
                }
            } else if (blendMode && alpha == 0) {
                // Blend mode with alpha 0 selects the opposite set: only fully transparent source
                // pixels are copied, made opaque.
                if (sourceAlpha == 0)
                    *d = s | 0xFF000000;
            } else if (sourceAlpha != 0) {
                *d = s;
            }
        }
    modified = 1;
}

void ZynAnnotator::Overlay(const ZynAnnotator& source, const RECT* rect, BYTE alpha)
{
    RECT region;
    if (!bits || !source.bits || !clipRegion(source, rect, region))
        return;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x) {
            const DWORD s = *source.pixelAt(x, y);
            DWORD* d = pixelAt(x, y);
            // Unlike Merge, this does not skip transparent source pixels: at 255 a zero pixel
            // lands as opaque black, while at 0 the destination keeps its value.
            if (alpha != 255) {
                loadBlend(s, alpha);
                BlendPixel(d);
            } else {
                *d = s | 0xFF000000;
            }
        }
    modified = 1;
}

int ZynAnnotator::SaveBitmap(const char* path)
{
    return writeFileAt(path, [this](int fd) { return SaveBitmapToFileHandle(fd); });
}

int ZynAnnotator::SaveBitmap(const char16_t* path)
{
    // The converted string is a temporary that lives until the call returns, long enough for the
    // path pointer.
    return SaveBitmap(utf16ToUtf8(path).c_str());
}

int ZynAnnotator::SaveBitmapToFileHandle(int fd)
{
    // When reached through a path, the file has already been created or truncated by now, so an
    // empty one remains.
    if (!bits)
        return 0;
    // The descriptor is left open for whoever passed it in.
    return writeBmp(fd, header, bits) ? 1 : 0;
}
