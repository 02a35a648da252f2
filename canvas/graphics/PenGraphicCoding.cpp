#include "canvas/archive/ArchiveText.h"
#include "canvas/archive/DocumentBudget.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/graphics/StrokeLimits.h"
#include "platform/base/ByteOrder.h"
#include "platform/paint/GraphicsPath.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

void appendFixed(std::string& out, double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

// Reads the numbers of a path text in pairs, in doubles, until onPoint answers false. Made for
// what the writer produces (digits, a point, digits); every other character separates numbers,
// except that a minus sign right before a number makes it negative. The state lives in locals so that it
// stays in registers across the digits of the long texts of a document.
class PathTextReader {
public:
    template <class OnPoint> static void Read(std::string_view text, OnPoint onPoint)
    {
        const char* p = text.data();
        const char* const end = p + text.size();
        double value = 0;
        uint64_t fraction = 0;
        int fractionDigits = 0;
        bool inFraction = false; // once a point was met, until the number ends
        bool inProgress = false;
        bool negative = false;
        bool minusPending = false;
        bool haveX = false;
        double x = 0;
        bool stopped = false;
        auto endNumber = [&] {
            value = Folded(value, fraction, fractionDigits);
            const double number = negative ? -value : value;
            value = 0;
            fraction = 0;
            fractionDigits = 0;
            inFraction = false;
            inProgress = false;
            negative = false;
            if (!haveX) {
                x = number;
                haveX = true;
                return;
            }
            haveX = false;
            stopped = !onPoint(x, number);
        };
        while (p < end && !stopped) {
            const char ch = *p;
            if (IsDigit(ch)) {
                const bool minus = minusPending;
                minusPending = false;
                if (inFraction) {
                    p = TakeFraction(p, end, fraction, fractionDigits);
                    continue;
                }
                // An integer part always starts from zero: a number ends before the next begins.
                if (!inProgress)
                    negative = minus;
                if (!inProgress && end - p >= 16 && TakeWrittenNumber(p, value, fraction, fractionDigits)) {
                    inProgress = true;
                    inFraction = true;
                    continue;
                }
                inProgress = true;
                p = TakeInteger(p, end, value);
                continue;
            }
            ++p;
            // A point begins the fraction; alone it does not start a number.
            if (ch == '.') {
                value = Folded(value, fraction, fractionDigits);
                fraction = 0;
                fractionDigits = 0;
                inFraction = true;
                continue;
            }
            if (inProgress)
                endNumber();
            // Of a run of separators only the last one counts, as a minus or not.
            char last = ch;
            while (p < end && !IsDigit(*p) && *p != '.')
                last = *p++;
            minusPending = last == '-';
        }
        if (inProgress && !stopped)
            endNumber();
    }

private:
    static bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

    // A run of fewer than eight digits at the start of the eight bytes at p, found and added up
    // without a branch per digit: how many digits, and their value (0 digits: 0).
    struct ShortRun {
        int digits;
        uint32_t value;
    };
    static ShortRun ShortDigitRun(const char* p)
    {
        const uint64_t bytes = readLE64(reinterpret_cast<const uint8_t*>(p));
        // A byte is a digit when its high half is 3 and its low half at most 9.
        const uint64_t notDigit = ((bytes & 0xF0F0F0F0F0F0F0F0) ^ 0x3030303030303030)
            | (((bytes & 0x0F0F0F0F0F0F0F0F) + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0);
        const int digits = notDigit ? std::countr_zero(notDigit) / 8 : 8;
        if (digits == 0 || digits == 8)
            return {digits, 0};
        // The digits moved up behind zeros ("123" as "00000123"), then summed pairwise.
        uint64_t v = (bytes & 0x0F0F0F0F0F0F0F0F) << (8 * (8 - digits));
        v = v * 10 + (v >> 8);
        v = (((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32)))
                + (((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32))))
            >> 32;
        return {digits, uint32_t(v)};
    }

    // A number as the writer writes it (up to seven digits, a point, six digits, then neither a
    // digit nor a point) at the start of the sixteen bytes at p, taken at once. It leaves the state
    // as reading it digit by digit does, up to the character that ends it.
    static bool TakeWrittenNumber(const char*& p, double& value, uint64_t& fraction, int& fractionDigits)
    {
        const ShortRun whole = ShortDigitRun(p);
        if (whole.digits == 0 || whole.digits == 8 || p[whole.digits] != '.')
            return false;
        const char* decimals = p + whole.digits + 1;
        const ShortRun six = ShortDigitRun(decimals);
        if (six.digits != 6 || decimals[6] == '.')
            return false;
        value = double(whole.value);
        fraction = six.value;
        fractionDigits = 6;
        p = decimals + 6;
        return true;
    }

    // The digits of an integer part, as value * 10 + digit in doubles from zero. Up to 15 digits
    // that sum is exact, so those are gathered as an integer first.
    static const char* TakeInteger(const char* p, const char* end, double& value)
    {
        if (end - p >= 8) {
            const ShortRun run = ShortDigitRun(p);
            if (run.digits < 8) {
                value = double(run.value);
                return p + run.digits;
            }
        }
        uint64_t whole = 0;
        int digits = 0;
        for (; p < end && IsDigit(*p) && digits < 15; ++p, ++digits)
            whole = whole * 10 + uint64_t(*p - '0');
        value = double(whole);
        for (; p < end && IsDigit(*p); ++p)
            value = value * 10 + (*p - '0');
        return p;
    }

    // Fraction digits are gathered whole and divided once; past 18 they no longer count.
    static const char* TakeFraction(const char* p, const char* end, uint64_t& fraction, int& digits)
    {
        if (digits == 0 && end - p >= 8) {
            const ShortRun run = ShortDigitRun(p);
            if (run.digits < 8) {
                fraction = run.value;
                digits = run.digits;
                return p + run.digits;
            }
        }
        for (; p < end && IsDigit(*p); ++p) {
            if (digits < 18) {
                fraction = fraction * 10 + uint64_t(*p - '0');
                ++digits;
            }
        }
        return p;
    }

    // value + fraction / 10^digits. The writer's six decimals mostly stand for a multiple of 1/64,
    // where that quotient is exact and needs no division; the sum is the same either way (value is
    // never negative, so adding a zero leaves it as it is).
    static double Folded(double value, uint64_t fraction, int digits)
    {
        if (digits == 0)
            return value;
        if (digits == 6) {
            // A multiple of 15625 times the inverse of 15625 modulo 2^32 is its quotient, every
            // other number gives more than the largest quotient.
            const uint32_t sixtyFourths = uint32_t(fraction) * 0x68C26139u;
            if (sixtyFourths <= 999999u / 15625u)
                return value + double(sixtyFourths) * 0x1p-6;
        }
        return value + double(fraction) / ArchiveText::kPowersOfTen[digits];
    }
};

// A stored coordinate as the model takes it (ArchiveText::Coordinate), still in double so that
// taking the frame off rounds only once.
double StoredCoordinate(double value)
{
    constexpr double kLimit = ArchiveText::kCoordinateLimit;
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        return 0;
    return std::clamp(value, -kLimit, kLimit);
}

} // namespace

void PenGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("class_id", "pen_graphic");
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);

    // Points relative to the frame's top-left corner, summed in doubles: the reader's difference
    // then gives back the same float, so saving an opened stroke writes the same text again.
    const double dx = frame.Width / 2.0;
    const double dy = frame.Height / 2.0;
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
    // The stored points are the finished stroke's own, relative to the frame's top-left corner
    // as stored. They are taken as they are: drawn again as input, the filter and the smoothing
    // would change the stroke at every save and open.
    const double dx = frame.Width / 2.0;
    const double dy = frame.Height / 2.0;
    std::vector<PointF> points;
    points.reserve(std::min(text.size() / 20, kMaxStrokePoints + 1));
    bool tooLong = false;
    PathTextReader::Read(text, [&](double x, double y) {
        if (points.size() == kMaxStrokePoints) {
            tooLong = true;
            return false;
        }
        points.emplace_back(float(StoredCoordinate(x) - dx), float(StoredCoordinate(y) - dy));
        return true;
    });
    // The stroke is refused whole, and with it the document, rather than opened shortened.
    if (tooLong) {
        unarchiver.Budget().RefuseDamaged(
            "a stroke holds more than " + std::to_string(kMaxStrokePoints) + " points");
        points.clear();
    } else if (!unarchiver.Budget().TakeBytes(int64_t(points.size()) * DocumentBudget::kBytesPerPoint)) {
        points.clear();
    }
    path->Reset();
    path->AddLines(points.data(), int(points.size()));
    creating = 0;
    subjectDidChanged();
}
