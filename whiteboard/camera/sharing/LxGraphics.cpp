/*
 * Writes and reads the fields of the wire graphics; Encode and Decode of a class must keep the
 * same field order, because the fields carry no names. Derived shapes run their base class first
 * and then add their own fields. Colours and points inside a shape are full objects with their own
 * tags, so reading them goes back through Decoder::ReadObject. A Decode that fails may leave the
 * object half filled, and ReadObject then discards it.
 */
#include "whiteboard/camera/sharing/LxGraphics.h"

#include "whiteboard/camera/sharing/BinaryEncoder.h"

namespace LxTelmir {

// The smallest encoded point: tag length, tag text, two floats.
static constexpr size_t kEncodedPointSize = 2 + sizeof "LxTelmir::LxPoint" - 1 + 8;

void Color::Encode(Encoder& encoder) const
{
    // No count is written: four floats, 16 bytes, are fixed by the type of ColorValue.
    for (float c : components)
        encoder.WriteFloat(c);
}

bool Color::Decode(Decoder& decoder)
{
    for (float& c : components)
        if (!decoder.ReadFloat(c))
            return false;
    return true;
}

void Point::Encode(Encoder& encoder) const
{
    encoder.WriteFloat(value.x);
    encoder.WriteFloat(value.y);
}

bool Point::Decode(Decoder& decoder)
{
    return decoder.ReadFloat(value.x) && decoder.ReadFloat(value.y);
}

static void writeColor(Encoder& encoder, const ColorValue& components)
{
    Color color;
    color.components = components;
    BinaryEncoder::WriteObject(encoder, color);
}

static bool readColor(Decoder& decoder, ColorValue& components)
{
    std::unique_ptr<Object> object = decoder.ReadObject();
    // The tag in the message decides which type was created, so a well-formed object of another
    // class can arrive here. The cast gives null for that and for a failed read alike.
    auto* color = dynamic_cast<Color*>(object.get());
    if (!color)
        return false;
    components = color->components;
    return true;
}

void Graphic::Encode(Encoder& encoder) const
{
    encoder.WriteFloat(value);
    writeColor(encoder, firstColor);
    writeColor(encoder, secondColor);
}

bool Graphic::Decode(Decoder& decoder)
{
    // The && chain stops at the first failed read and keeps the order used by Encode.
    return decoder.ReadFloat(value) && readColor(decoder, firstColor) && readColor(decoder, secondColor);
}

void RectGraphic::Encode(Encoder& encoder) const
{
    Graphic::Encode(encoder);
    for (float v : rect)
        encoder.WriteFloat(v);
}

bool RectGraphic::Decode(Decoder& decoder)
{
    if (!Graphic::Decode(decoder))
        return false;
    for (float& v : rect)
        if (!decoder.ReadFloat(v))
            return false;
    return true;
}

void ImageGraphic::Encode(Encoder& encoder) const
{
    RectGraphic::Encode(encoder);
    encoder.WriteBlock(picture);
}

bool ImageGraphic::Decode(Decoder& decoder)
{
    return RectGraphic::Decode(decoder) && decoder.ReadBlock(picture);
}

void Path::Encode(Encoder& encoder) const
{
    Graphic::Encode(encoder);
    encoder.WriteInt32(static_cast<int32_t>(points.size()));
    for (const PointValue& p : points) {
        Point point;
        point.value = p;
        BinaryEncoder::WriteObject(encoder, point);
    }
}

bool Path::Decode(Decoder& decoder)
{
    points.clear();
    int32_t count;
    // Bounds the count before memory is reserved for it. A point takes at least 2 + 17 + 8 = 27
    // bytes, so with 270 bytes left a count of 10 passes and 11 is refused. The negative test
    // comes first because the cast would turn -1 into a huge size.
    if (!Graphic::Decode(decoder) || !decoder.ReadInt32(count) || count < 0
        || static_cast<size_t>(count) > decoder.Remaining() / kEncodedPointSize)
        return false;
    points.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<Object> object = decoder.ReadObject();
        auto* point = dynamic_cast<Point*>(object.get());
        if (!point)
            return false;
        points.push_back(point->value);
    }
    return true;
}

} // namespace LxTelmir
