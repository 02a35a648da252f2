#include "canvas/GraphicArchive.h"
#include "canvas/PenGraphic.h"
#include "canvas/archive/ArchiveText.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "paint/GraphicsPath.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace {

void appendFixed(std::string& out, float value)
{
    char buffer[64];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

// Reads the numbers of a path text in pairs. Made for what the writer produces (digits, a
// point, digits); every other character separates numbers, except that a minus sign right
// before a number makes it negative.
class PathTextReader {
public:
    template <class OnPoint> void Read(std::string_view text, OnPoint onPoint)
    {
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p < end) {
            const char ch = *p;
            if (IsDigit(ch)) {
                p = TakeDigits(p, end);
                continue;
            }
            ++p;
            // A point begins the fraction; alone it does not start a number.
            if (ch == '.') {
                FoldFraction();
                m_divisor = 1;
                continue;
            }
            if (m_inProgress)
                EndNumber(onPoint);
            m_minusPending = ch == '-';
        }
        if (m_inProgress)
            EndNumber(onPoint);
    }

private:
    static bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

    // A run of digits: the integer part, or fraction digits after a point.
    const char* TakeDigits(const char* p, const char* end)
    {
        const bool minus = m_minusPending;
        m_minusPending = false;
        if (m_divisor == 0) {
            if (!m_inProgress)
                m_negative = minus;
            m_inProgress = true;
            for (; p < end && IsDigit(*p); ++p)
                m_value = m_value * 10 + (*p - '0');
            return p;
        }
        // Fraction digits are gathered whole and divided once; past 18 they no longer count.
        for (; p < end && IsDigit(*p); ++p) {
            if (m_fractionDigits < 18) {
                m_fraction = m_fraction * 10 + uint64_t(*p - '0');
                ++m_fractionDigits;
            }
        }
        return p;
    }

    void FoldFraction()
    {
        static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
        m_value += double(m_fraction) / kPowers[m_fractionDigits];
        m_fraction = 0;
        m_fractionDigits = 0;
    }

    template <class OnPoint> void EndNumber(OnPoint& onPoint)
    {
        FoldFraction();
        const double number = m_negative ? -m_value : m_value;
        m_value = 0;
        m_divisor = 0;
        m_inProgress = false;
        m_negative = false;
        if (!m_haveX) {
            m_x = number;
            m_haveX = true;
            return;
        }
        m_haveX = false;
        onPoint(ArchiveText::Coordinate(float(m_x)), ArchiveText::Coordinate(float(number)));
    }

    double m_value = 0;
    uint64_t m_fraction = 0;
    int m_fractionDigits = 0;
    int m_divisor = 0; // 0 in the integer part
    bool m_inProgress = false;
    bool m_negative = false;
    bool m_minusPending = false;
    bool m_haveX = false;
    double m_x = 0;
};

} // namespace

void PenGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("class_id", "pen_graphic");
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);

    // Points relative to the frame's top-left corner.
    const float dx = frame.Width / 2;
    const float dy = frame.Height / 2;
    std::string text;
    const std::vector<PointF>& points = path->GetPoints();
    text.reserve(points.size() * 24);
    for (size_t i = 0; i < points.size(); ++i) {
        text += i == 0 ? "M " : " L ";
        appendFixed(text, points[i].X + dx);
        text += ' ';
        appendFixed(text, points[i].Y + dy);
    }
    archiver.encodeObjectForKey1("kov_path");
    GraphicArchive::WriteTyped(archiver, "path", std::string_view(text));
}

void PenGraphic::decode(LxDocUNArchiver& unarchiver)
{
    Graphic::decode(unarchiver);
    const ArchiveValue* value = unarchiver.decodeObjectForKey("kov_path");
    const std::string_view text = value ? value->text() : std::string_view();
    // The stored points are replayed as input, relative to the frame as stored.
    const PointF origin(frame.X, frame.Y);
    PathTextReader reader;
    reader.Read(text, [&](float x, float y) { Creation(PointF(0, 0), PointF(x + origin.X, y + origin.Y)); });
    EndCreation();
}
