/*
 * Builds the path for a new camera picture from a prefix and a local time, then tries numbered
 * variants until the exists callback reports one as free. The callback keeps the search
 * independent of the disk, and NewCaptureFile supplies the real clock and file system. No file is
 * created here, so the name is free only as of the moment it was checked.
 */
#include "whiteboard/camera/panels/SnapshotFileName.h"

#include <array>

namespace snapshot {

namespace {

// Fixed English names: the name must not change with the desktop's language.
constexpr std::array<const char*, 12> kMonths{
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Sane past any count of shots a second can give; beyond it the last name is reused.
constexpr int kMostInOneSecond = 1000;

} // namespace

QString DatedName(const QString& prefix, const std::tm& t)
{
    // A field out of range falls back to index 0, Jan or Sun, which keeps the table lookups in
    // bounds.
    const int month = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
    const int day = t.tm_wday >= 0 && t.tm_wday < 7 ? t.tm_wday : 0;
    return prefix
        + QString::asprintf("%04d-%s-%02d_%s_%02d-%02d-%02d", t.tm_year + 1900, kMonths[size_t(month)],
            t.tm_mday, kDays[size_t(day)], t.tm_hour, t.tm_min, t.tm_sec);
}

std::filesystem::path FreeFileName(const std::filesystem::path& folder, const QString& prefix,
    const std::tm& localTime, const std::function<bool(const std::filesystem::path&)>& exists)
{
    const QString stem = DatedName(prefix, localTime);
    std::filesystem::path name = folder / (stem + QStringLiteral(".jpg")).toStdU16String();
    // The plain name counts as the first, so numbers start at 2: with the plain name and _2 taken,
    // n = 3 gives _3.
    for (int n = 2; n <= kMostInOneSecond && exists(name); ++n)
        name = folder / (stem + QStringLiteral("_%1.jpg").arg(n)).toStdU16String();
    return name;
}

std::filesystem::path NewCaptureFile(const std::filesystem::path& folder, const QString& prefix)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FreeFileName(folder, prefix, local, [](const std::filesystem::path& p) {
        std::error_code error;
        // With an error_code the check returns false instead of throwing, so a path that cannot be
        // examined counts as free.
        return std::filesystem::exists(p, error);
    });
}

} // namespace snapshot
