#pragma once
// The text forms of archived values. Numbers are written as "%f" would write them in the C
// locale (six decimals, a point), whatever the user's locale.

#include <cmath>
#include <cstdint>
#include <string>

class ArchiveValue;

class ArchiveText {
public:
    static std::string Number(float value); // "1.000000"
    static std::string Integer(long value); // "-1"
    static std::string Point(float x, float y); // "{x, y}"
    static std::string Size(float width, float height); // "{width, height}"
    static std::string Frame(float x, float y, float width, float height); // "{{x, y}, {width, height}}"
    // "{alpha, red, green, blue}", each byte divided by 255; colours are 0xAARRGGBB.
    static std::string Color(uint32_t argb);
    // "YES", or the false text the element's writer uses ("No" or "NO").
    static const char* Flag(bool value, const char* falseText = "No");

    // A flag reads true only for the exact text "YES".
    static bool IsYes(const ArchiveValue* value);
    // A stored number as an integer field: truncated toward zero, saturated at the int range.
    static int Truncate(float value);
    // 10^0 to 10^18, each exact in a double: the divisors of the number readers' decimals.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    // Stored coordinates and sizes as the model can take them: a value that is not finite
    // reads as 0, others are kept within plus or minus kCoordinateLimit.
    static constexpr float kCoordinateLimit = 1e7f;
    static float Coordinate(float value)
    {
        if (!std::isfinite(value))
            return 0;
        return value > kCoordinateLimit ? kCoordinateLimit
            : value < -kCoordinateLimit ? -kCoordinateLimit
                                        : value;
    }
    // A stored angle: not finite reads as 0; one too large to hold whole degrees is reduced
    // to its remainder of 360.
    static float Angle(float value);
};
