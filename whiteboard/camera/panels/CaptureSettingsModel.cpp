/*
 * Holds the capture choices and the arithmetic that keeps them consistent, and reads and writes
 * the camera folder. Slider moves change only the working values: each index is brought into its
 * table, the interval is limited by the total time, and the shot count is worked out again from
 * both. Accept then copies the working values over the stored ones. The folder goes straight to
 * the settings file and takes no part in Load or Accept.
 */
#include "whiteboard/camera/panels/CaptureSettingsModel.h"

#include "platform/settings/Profile.h"

#include <system_error>

namespace capturesettings {

const std::array<Choice, kChoices> kTotalTimes{{
    {60, " 1", Unit::Min},
    {120, " 2", Unit::Min},
    {180, " 3", Unit::Min},
    {300, " 5", Unit::Min},
    {600, "10", Unit::Min},
    {1200, "20", Unit::Min},
    {1800, "30", Unit::Min},
    {2400, "40", Unit::Min},
    {3600, "60", Unit::Min},
    {4800, "80", Unit::Min},
    {6000, "100", Unit::Min},
    {7200, "120", Unit::Min},
    {10800, " 3", Unit::Hour},
    {21600, " 6", Unit::Hour},
    {43200, "12", Unit::Hour},
    {86400, "24", Unit::Hour},
    {129600, "36", Unit::Hour},
    {172800, "48", Unit::Hour},
    {216000, "60", Unit::Hour},
    {259200, "72", Unit::Hour},
}};

// LargestInterval stops at the first entry above the total time, so the seconds must stay
// ascending. The first entry must not exceed the shortest total time, because index 0 is taken to
// fit every total.
const std::array<Choice, kChoices> kIntervals{{
    {5, " 5", Unit::Sec},
    {10, "10", Unit::Sec},
    {15, "15", Unit::Sec},
    {20, "20", Unit::Sec},
    {30, "30", Unit::Sec},
    {40, "40", Unit::Sec},
    {50, "50", Unit::Sec},
    {60, " 1", Unit::Min},
    {120, " 2", Unit::Min},
    {180, " 3", Unit::Min},
    {300, " 5", Unit::Min},
    {600, "10", Unit::Min},
    {1200, "20", Unit::Min},
    {1800, "30", Unit::Min},
    {2400, "40", Unit::Min},
    {3000, "50", Unit::Min},
    {3600, " 1", Unit::Hour},
    {7200, " 2", Unit::Hour},
    {10800, " 3", Unit::Hour},
    {21600, " 6", Unit::Hour},
}};

namespace {

constexpr std::uintmax_t kBytesPerPicture = 51200;
constexpr int kFolderLimit = 512;

// An index outside the table becomes 0, not the nearest end: 20 gives 0, not 19.
int clamped(int index)
{
    return index >= 0 && index < kChoices ? index : 0;
}

std::u16string settingsFile(const std::filesystem::path& folder)
{
    return (folder / std::filesystem::path(kSettingsFile)).u16string();
}

} // namespace

int ShotCount(int totalTimeIndex, int intervalIndex)
{
    // One minute at 5 seconds gives 60 / 5 + 1 = 13; at 50 seconds the quotient rounds down and
    // gives 2.
    return kTotalTimes[size_t(clamped(totalTimeIndex))].seconds
        / kIntervals[size_t(clamped(intervalIndex))].seconds
        + 1;
}

int LargestInterval(int totalTimeIndex)
{
    const int total = kTotalTimes[size_t(clamped(totalTimeIndex))].seconds;
    // Looks one entry ahead, hence the bound i + 1. A total of 60 seconds stops at i = 7, since
    // entry 8 is 120; totals from 21600 seconds up find no larger entry and give 19.
    for (int i = 0; i + 1 < kChoices; ++i)
        if (total < kIntervals[size_t(i + 1)].seconds)
            return i;
    return kChoices - 1;
}

bool PrefixAllowed(const QString& prefix)
{
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : prefix)
        if (kForbidden.contains(c))
            return false;
    return true;
}

bool TooLittleSpace(std::uintmax_t freeBytes, int shotCount)
{
    // Dividing the free space avoids an overflow that multiplying the count could cause. With
    // 614400 bytes free, 12 pictures fit and 13 are too many. The sign test comes first because a
    // negative count would turn into a huge unsigned one.
    return shotCount > 0 && std::uintmax_t(shotCount) > freeBytes / kBytesPerPicture;
}

RecorderFrameFlags FlagsFor(int resolution)
{
    switch (resolution) {
    case XGA:
        return {1, 0, 0, 0};
    case SVGA:
        return {0, 1, 0, 0};
    case VGA:
        return {0, 0, 1, 0};
    default:
        return {};
    }
}

void Model::SetTotalTimeIndex(int index)
{
    m_working.totalTimeIndex = clamped(index);
    const int largest = LargestInterval(m_working.totalTimeIndex);
    // Going from 300 seconds to 60 lowers an interval of 300 seconds, index 10, to index 7, and
    // the count becomes 2. A later, longer total does not bring the old interval back.
    if (m_working.intervalIndex > largest)
        m_working.intervalIndex = largest;
    m_working.shotCount = ShotCount(m_working.totalTimeIndex, m_working.intervalIndex);
}

void Model::SetIntervalIndex(int index)
{
    // The table check runs before the limit, so index 20 ends at 0, while 12 with a total of 60
    // seconds ends at 7.
    m_working.intervalIndex = std::min(clamped(index), LargestInterval(m_working.totalTimeIndex));
    m_working.shotCount = ShotCount(m_working.totalTimeIndex, m_working.intervalIndex);
}

bool Model::Accept(const QString& prefix)
{
    // Checked before anything is written, so a refused prefix leaves both sets of values as they
    // were. An empty prefix passes.
    if (!PrefixAllowed(prefix))
        return false;
    m_working.prefix = prefix;
    m_stored = m_working;
    return true;
}

std::filesystem::path ReadCameraFolder(const std::filesystem::path& userSettingsFolder,
    const std::filesystem::path& installFolder, const std::filesystem::path& documentsFolder)
{
    const std::filesystem::path fallback = documentsFolder / "boardapp" / "My Library" / "camviewer";
    const std::filesystem::path file = userSettingsFolder / std::filesystem::path(kSettingsFile);
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        // copy_file does not create missing folders, so this comes first. Failures land in the
        // error code instead of throwing, and the caller gets the fallback either way; while the
        // file is missing, each call tries the copy again.
        std::filesystem::create_directories(userSettingsFolder, error);
        std::filesystem::copy_file(installFolder / std::filesystem::path(kSettingsFile), file,
            std::filesystem::copy_options::skip_existing, error);
        return fallback;
    }
    // The extra zeroed element keeps the text terminated even if all kFolderLimit places are
    // filled.
    char16_t buffer[kFolderLimit + 1] = {};
    GetPrivateProfileStringW(
        kFolderSection, kFolderKey, u"", buffer, kFolderLimit, settingsFile(userSettingsFolder).c_str());
    if (buffer[0] == 0)
        return fallback;
    return std::filesystem::path(std::u16string(buffer));
}

bool WriteCameraFolder(const std::filesystem::path& userSettingsFolder, const std::filesystem::path& folder)
{
    return WritePrivateProfileStringW(kFolderSection, kFolderKey, folder.u16string().c_str(),
               settingsFile(userSettingsFolder).c_str())
        != FALSE;
}

} // namespace capturesettings
