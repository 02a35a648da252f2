/*
 * Turns text into points one character at a time. Digits build up a number, a separator ends it,
 * and every second number completes a point for the callback, which can stop the reading.
 */
#include "canvas/shapes/PathTextReader.h"

void PathTextReader::Read(std::string_view text, const OnPoint& onPoint)
{
    PathTextReader reader(onPoint);
    for (char ch : text) {
        if (!reader.Take(ch))
            return;
    }
    // Ends a number that runs up to the end of the text.
    reader.Take(' ');
}

bool PathTextReader::Take(char ch)
{
    if (ch >= '0' && ch <= '9') {
        TakeDigit(ch - '0');
        return true;
    }
    // A point begins the fraction; alone it does not start a number.
    if (ch == '.') {
        m_divisor = 1;
        return true;
    }
    bool go = true;
    if (m_inProgress)
        go = EndNumber();
    // Set after the previous number ends, so in "5-3" the minus applies to the 3.
    m_minusPending = ch == '-';
    return go;
}

void PathTextReader::TakeDigit(int digit)
{
    if (m_divisor == 0) {
        if (!m_inProgress)
            m_negative = m_minusPending;
        m_value = m_value * 10 + digit;
        m_inProgress = true;
    } else {
        // For "2.75" the divisor goes 1, 10, 100, adding 7/10 and then 5/100.
        m_divisor *= 10;
        m_value += digit / m_divisor;
    }
    m_minusPending = false;
}

bool PathTextReader::EndNumber()
{
    const double number = m_negative ? -m_value : m_value;
    m_value = 0;
    m_divisor = 0;
    m_inProgress = false;
    m_negative = false;
    if (!m_haveX) {
        m_x = number;
        m_haveX = true;
        return true;
    }
    m_haveX = false;
    return m_onPoint(paint::PointF(float(m_x), float(number)));
}
