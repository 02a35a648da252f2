#pragma once
// The file a camera picture is saved as: the capture folder, the capture settings' prefix and
// the local date and time ("%Y-%b-%d_%a_%H-%M-%S", English month and day names), ".jpg". A
// second picture in the same second takes "_2", "_3", ... before the extension rather than
// overwrite the first.

#include <QString>
#include <ctime>
#include <filesystem>
#include <functional>

namespace snapshot {

// The name the date gives, before any number is added.
QString DatedName(const QString& prefix, const std::tm& localTime);

// A name in folder that no file has yet; exists is asked for each candidate.
std::filesystem::path FreeFileName(const std::filesystem::path& folder, const QString& prefix,
    const std::tm& localTime, const std::function<bool(const std::filesystem::path&)>& exists);

// The same against the disk, at the current local time.
std::filesystem::path NewCaptureFile(const std::filesystem::path& folder, const QString& prefix);

} // namespace snapshot
