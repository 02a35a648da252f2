#include "canvas/archive/ArchiveText.h"
#include "canvas/archive/ArchiveValue.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/shapes/ChangingShapeGraphic.h"

#include <cctype>
#include <climits>
#include <string_view>

namespace {

// A decimal integer as the C library reads one: leading blanks, an optional sign, digits up
// to the first other character; 0 when the text does not start so. Saturates at the int range.
int ReadDecimal(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return int(negative ? -value : value);
}

} // namespace

void ChangingShapeGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("shape_style", ArchiveText::Integer(shapeType));
    archiver.SetObjectAttribute("class_id", "shape_graphic");
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);
}

void ChangingShapeGraphic::decode(LxDocUNArchiver& unarchiver)
{
    Graphic::decode(unarchiver);
    unarchiver.decodeObjectForKey("kov_graphic");
    const ArchiveValue* style = unarchiver.GetObjectAttribute(unarchiver.SelectObjectForID(0), "shape_style");
    // The stored value is a short decimal number; anything past 255 bytes is not part of it.
    const std::string_view text = style ? style->text().substr(0, 255) : std::string_view();
    shapeType = ReadDecimal(text);
    SetShapeType(shapeType);
}
