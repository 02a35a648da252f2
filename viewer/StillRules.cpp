/*
 * Works out zoom geometry, series timing and still names from plain values. StillTitle feeds
 * StillNames::Next, whose base name SeriesShotName can turn into a numbered one. Only StillNames
 * keeps state between calls, and it takes no lock, so callers sharing one must serialise Next.
 */
#include "viewer/StillRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace viewer {

namespace {

// The position is the index callers pass, so inserting or reordering entries changes what an index
// means: 7 gives 60 seconds, 8 gives 120.
constexpr std::array<int, kSeriesIntervals> kIntervalSeconds{
    5, 10, 15, 20, 30, 40, 50, 60, 120, 180, 300, 600, 1200, 1800, 2400, 3000, 3600, 7200, 10800, 21600};
constexpr std::array<const char*, 12> kMonths{
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::u16string widen(const char* text)
{
    std::u16string out;
    for (; *text; ++text)
        out += char16_t(static_cast<unsigned char>(*text));
    return out;
}

} // namespace

ZoomLayout ComposeLayout(int width, int height, float zoomRatio)
{
    ZoomLayout layout;
    if (zoomRatio == 0.0f)
        return layout;
    layout.drawn = true;
    // 1920 x 1080 at 1.5 gives 2880 x 1620 with offsets 480 and 270; below ratio 1 the offsets
    // turn negative.
    layout.scaledWidth = int(float(width) * zoomRatio);
    layout.scaledHeight = int(float(height) * zoomRatio);
    layout.offsetX = (layout.scaledWidth - width) / 2;
    layout.offsetY = (layout.scaledHeight - height) / 2;
    return layout;
}

int AnnotationMargin(int width, int height)
{
    return int(std::fabs(double(width) - double(height) * 0.5));
}

int SeriesIntervalSeconds(int index)
{
    return kIntervalSeconds[size_t(std::clamp(index, 0, kSeriesIntervals - 1))];
}

bool SeriesShotDue(DWORD now, DWORD start, int intervalSeconds, int taken)
{
    // At least one second, so the division below cannot be by zero. The unsigned difference stays
    // right when the tick count wraps. With 5 seconds and 2 taken, 9999 ms is not due and 10000 ms
    // is.
    const DWORD interval = DWORD(std::max(intervalSeconds, 1)) * 1000;
    return DWORD(now - start) / interval >= DWORD(std::max(taken, 0));
}

std::u16string SeriesShotName(const std::u16string& baseName, const std::u16string& extension, int shot)
{
    // Only the extension goes, whatever the still-file extension's length.
    std::u16string stem = baseName;
    // A dot followed by a slash belongs to a folder name and stays.
    if (const size_t dot = stem.rfind(u'.');
        dot != std::u16string::npos && stem.find(u'/', dot) == std::u16string::npos)
        stem.erase(dot);
    char number[16];
    std::snprintf(number, sizeof number, "_%05d.", shot);
    return stem + widen(number) + extension;
}

std::u16string StillTitle(const std::tm& local)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%s-%02d_%s_%02d-%02d-%02d", local.tm_year + 1900,
        kMonths[size_t(std::clamp(local.tm_mon, 0, 11))], local.tm_mday,
        kDays[size_t(std::clamp(local.tm_wday, 0, 6))], local.tm_hour, local.tm_min, local.tm_sec);
    return widen(text);
}

StillNames::Names StillNames::Next(const std::tm& local, const std::u16string& folder,
    const std::u16string& prefix, const std::u16string& extension)
{
    Names names;
    const std::u16string title = StillTitle(local);
    m_sameSecond = title == m_lastTitle ? m_sameSecond + 1 : 1;
    m_lastTitle = title;
    names.title = m_sameSecond > 1 ? title + u"_" + widen(std::to_string(m_sameSecond).c_str()) : title;
    std::u16string separated = folder;
    // An empty folder gets no separator, which would otherwise turn the name into a path from the
    // root.
    if (!separated.empty() && separated.back() != u'/')
        separated += u'/';
    names.baseName = separated + prefix + names.title + u".jpg";
    // The 4 is the length of the ".jpg" just added; the extension comes without its dot.
    names.fileName = names.baseName.substr(0, names.baseName.size() - 4) + u"." + extension;
    return names;
}

} // namespace viewer
