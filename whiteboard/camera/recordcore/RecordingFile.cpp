/*
 * Checks names and space, builds the path for a recording, and swaps the new file over an old one.
 * A caller makes a StagedFile on the joined path, lets the recorder write to WritePath, then calls
 * Commit once it runs or Discard if it does not. Until Commit an existing target keeps its
 * content.
 */
#include "whiteboard/camera/recordcore/RecordingFile.h"

#include <QByteArray>
#include <climits>
#include <ctime>
#include <random>
#include <system_error>

namespace recordfile {

bool HasForbiddenCharacter(const QString& name)
{
    for (QChar c : name)
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            return true;
    return false;
}

Space FreeSpace(const std::filesystem::path& folder, uint64_t needed)
{
    std::filesystem::path at = folder;
    std::error_code error;
    // Climbs to the nearest existing folder, because space() fails on a missing path. A root is
    // its own parent, which ends the climb; a relative path can run out to empty.
    while (!at.empty() && !std::filesystem::exists(at, error)) {
        const auto parent = at.parent_path();
        if (parent == at)
            break;
        at = parent;
    }
    if (at.empty())
        return Space::Unknown;
    const auto space = std::filesystem::space(at, error);
    if (error)
        return Space::Unknown;
    // available leaves out blocks reserved for privileged processes, which free would count.
    return space.available < needed ? Space::NotEnough : Space::Enough;
}

std::optional<std::filesystem::path> JoinWithinLimits(
    const std::filesystem::path& folder, const QString& name)
{
    const std::filesystem::path path = folder / name.toStdU16String();
    // The limits count bytes, not characters: 130 letters of two bytes each make 260, over the 255
    // of NAME_MAX on Linux.
    for (const auto& part : path)
        if (part.native().size() > NAME_MAX)
            return std::nullopt;
    // The terminator counts against PATH_MAX.
    if (path.native().size() >= PATH_MAX)
        return std::nullopt;
    return path;
}

QString TimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C locale's month and day names, whatever the user's language.
    static const char* const kMonths[]
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%s-%02d_%s_%02d-%02d-%02d", local.tm_year + 1900,
        kMonths[local.tm_mon], local.tm_mday, kDays[local.tm_wday], local.tm_hour, local.tm_min,
        local.tm_sec);
    return QString::fromLatin1(text);
}

StagedFile::StagedFile(std::filesystem::path target)
    : m_target(std::move(target))
    , m_write(m_target)
{
    std::error_code error;
    // symlink_status does not follow links, so a dangling link also counts as something to
    // replace.
    if (!std::filesystem::exists(std::filesystem::symlink_status(m_target, error)))
        return;
    std::random_device random;
    const std::string name
        = "." + m_target.filename().string() + "." + std::to_string(random() % 1000000) + ".part";
    // Staying in the target's folder keeps the later rename within one directory; a rename cannot
    // cross file systems.
    m_write = m_target.parent_path() / name;
}

StagedFile::~StagedFile()
{
    // Leaving scope without a Commit counts as a failed start.
    if (!m_bDone)
        Discard();
}

bool StagedFile::Commit()
{
    std::error_code error;
    if (m_write != m_target) {
        if (std::filesystem::is_directory(m_target, error))
            return false;
        // The recorder keeps writing through its open file, which now has the old one's name.
        std::filesystem::rename(m_write, m_target, error);
        // m_bDone is still false here, so the destructor removes the staged file.
        if (error)
            return false;
    }
    m_bDone = true;
    return true;
}

void StagedFile::Discard()
{
    m_bDone = true;
    if (m_write == m_target)
        return;
    std::error_code error;
    std::filesystem::remove(m_write, error);
}

} // namespace recordfile
