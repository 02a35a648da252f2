#include "canvas/GraphicArchive.h"
#include "canvas/PenGraphic.h"
#include "canvas/archive/ArchiveText.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "paint/GraphicsPath.h"

#include <charconv>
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
        for (char ch : text)
            Take(ch, onPoint);
        Take(' ', onPoint);
    }

private:
    template <class OnPoint> void Take(char ch, OnPoint& onPoint)
    {
        if (ch >= '0' && ch <= '9') {
            TakeDigit(ch - '0');
            return;
        }
        // A point begins the fraction; alone it does not start a number.
        if (ch == '.') {
            m_divisor = 1;
            return;
        }
        const bool minus = ch == '-';
        if (m_inProgress)
            EndNumber(onPoint);
        m_minusPending = minus;
    }

    void TakeDigit(int digit)
    {
        if (m_divisor == 0) {
            if (!m_inProgress)
                m_negative = m_minusPending;
            m_value = m_value * 10 + digit;
            m_inProgress = true;
        } else {
            m_divisor *= 10;
            m_value += digit / m_divisor;
        }
        m_minusPending = false;
    }

    template <class OnPoint> void EndNumber(OnPoint& onPoint)
    {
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
        onPoint(float(m_x), float(number));
    }

    double m_value = 0;
    double m_divisor = 0; // 0 in the integer part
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
