/*
 * Data types for annotation shapes, built as a small hierarchy: Graphic holds what the shapes
 * share, RectGraphic adds four floats, and Path adds a list of points. ColorValue and PointValue
 * are the plain in-memory forms; Color and Point wrap them as tagged objects just for the wire.
 */
#pragma once
// The wire graphics: colours, points and the shapes an annotation carries. Nothing draws them;
// only their wire form is fixed.

#include "whiteboard/camera/sharing/LxObject.h"

#include <array>

namespace LxTelmir {

using ColorValue = std::array<float, 4>;

struct PointValue {
    float x = 0;
    float y = 0;
    // Compares the floats exactly, without tolerance; a NaN coordinate makes a point unequal even
    // to itself.
    friend bool operator==(const PointValue&, const PointValue&) = default;
};

class Color : public Object {
public:
    const char* GetClassName() const override { return "LxTelmir::LxColor"; }
    void Encode(Encoder& encoder) const override;
    bool Decode(Decoder& decoder) override;

    ColorValue components{};
};

class Point : public Object {
public:
    const char* GetClassName() const override { return "LxTelmir::LxPoint"; }
    void Encode(Encoder& encoder) const override;
    bool Decode(Decoder& decoder) override;

    PointValue value;
};

// Abstract: no tag of its own.
class Graphic : public Object {
public:
    void Encode(Encoder& encoder) const override;
    bool Decode(Decoder& decoder) override;

    float value = 1.0f;
    ColorValue firstColor{};
    ColorValue secondColor{};
};

class RectGraphic : public Graphic {
public:
    const char* GetClassName() const override { return "LxTelmir::LxRectGraphic"; }
    void Encode(Encoder& encoder) const override;
    bool Decode(Decoder& decoder) override;

    std::array<float, 4> rect{};
};

// Has the same fields as its base and differs on the wire only by tag. A dynamic_cast to
// RectGraphic also matches this class, RectEraser and ImageGraphic, so code that tells shapes
// apart must test the derived types first.
class Ellipse : public RectGraphic {
public:
    const char* GetClassName() const override { return "LxTelmir::LxEllipse"; }
};

class RectEraser : public RectGraphic {
public:
    const char* GetClassName() const override { return "LxTelmir::LxRectEraser"; }
};

class ImageGraphic : public RectGraphic {
public:
    const char* GetClassName() const override { return "LxTelmir::LxImageGraphic"; }
    void Encode(Encoder& encoder) const override;
    bool Decode(Decoder& decoder) override;

    std::vector<BYTE> picture;
};

class Path : public Graphic {
public:
    const char* GetClassName() const override { return "LxTelmir::LxPath"; }
    void Encode(Encoder& encoder) const override;
    bool Decode(Decoder& decoder) override;

    std::vector<PointValue> points;
};

} // namespace LxTelmir
