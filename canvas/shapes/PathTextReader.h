#pragma once
// Reads the numbers of an archived path text ("M x y L x y ...") in pairs, as the archive's
// writer produces them: digits, a point, digits. Every other character separates numbers,
// except that a minus sign right before a number makes it negative. A final unpaired number
// is dropped.

#include "platform/paint/PointF.h"

#include <functional>
#include <string_view>

class PathTextReader {
public:
    // onPoint returns false to stop reading.
    using OnPoint = std::function<bool(paint::PointF)>;

    static void Read(std::string_view text, const OnPoint& onPoint);

private:
    explicit PathTextReader(const OnPoint& onPoint)
        : m_onPoint(onPoint)
    {
    }
    // False once the caller asked to stop.
    bool Take(char ch);
    void TakeDigit(int digit);
    bool EndNumber();

    const OnPoint& m_onPoint;
    double m_value = 0;
    double m_divisor = 0; // 0 in the integer part
    bool m_inProgress = false;
    bool m_negative = false;
    bool m_minusPending = false;
    bool m_haveX = false;
    double m_x = 0;
};
