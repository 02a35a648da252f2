/*
 * Turns numbers, points, frames and colours into archive text, and brings stored numbers into a
 * range the program can use. The composite forms are all built from appendFixed, so they share one
 * number format.
 */
#include "canvas/archive/ArchiveText.h"

#include "canvas/archive/ArchiveValue.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

void appendFixed(std::string& out, float value)
{
    // The largest float needs 39 digits before the point; with sign, point and six decimals that
    // is 47 characters, so 64 are enough.
    char buffer[64];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

} // namespace

std::string ArchiveText::Number(float value)
{
    std::string out;
    appendFixed(out, value);
    return out;
}

std::string ArchiveText::Integer(long value)
{
    return std::to_string(value);
}

std::string ArchiveText::Point(float x, float y)
{
    std::string out = "{";
    appendFixed(out, x);
    out += ", ";
    appendFixed(out, y);
    out += "}";
    return out;
}

std::string ArchiveText::Size(float width, float height)
{
    return Point(width, height);
}

std::string ArchiveText::Frame(float x, float y, float width, float height)
{
    std::string out = "{";
    out += Point(x, y);
    out += ", ";
    out += Point(width, height);
    out += '}';
    return out;
}

std::string ArchiveText::Color(uint32_t argb)
{
    std::string out = "{";
    // Goes from the top byte down: 0xFF800000 gives {1.000000, 0.501961, 0.000000, 0.000000}.
    for (int shift = 24; shift >= 0; shift -= 8) {
        appendFixed(out, float((argb >> shift) & 0xFF) / 255.0f);
        out += shift > 0 ? ", " : "}";
    }
    return out;
}

const char* ArchiveText::Flag(bool value, const char* falseText)
{
    return value ? "YES" : falseText;
}

bool ArchiveText::IsYes(const ArchiveValue* value)
{
    return value && *value == "YES";
}

int ArchiveText::Truncate(float value)
{
    // NaN must be caught first, since it fails both comparisons below and converting it to int is
    // undefined.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return int(value);
}

float ArchiveText::Angle(float value)
{
    if (!std::isfinite(value))
        return 0;
    // fmod keeps the sign: 1000000 becomes 280 and -1000000 becomes -280.
    return std::fabs(value) < 1e6f ? value : std::fmod(value, 360.0f);
}
