#pragma once
// Downloading a URL into a file, as URLDownloadToFileW does with a progress callback, over
// libcurl. Only https is fetched, and http to a loopback address (a server of the machine's own,
// as the tests run); a redirect may lead only to https. The body goes to a temporary file beside
// the destination, renamed over it once complete, so a failed or aborted download leaves what
// was there before untouched and a waiting reader never sees half a file.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace download {

// Called as data arrives: the percentage of the announced size, truncated (0 while no size is
// known); false aborts the transfer.
using Progress = std::function<bool(int percent)>;

enum class Result {
    Done,
    Refused, // a URL of another scheme, or http to a host that is not this machine
    Failed, // no connection, an HTTP error, or the file could not be written
    Aborted, // the progress callback said so
};

struct Outcome {
    Result result = Result::Failed;
    std::string error; // what went wrong, for the user
};

// https, or http to 127.0.0.0/8, [::1] or localhost.
bool IsAllowedUrl(std::string_view url);

Outcome DownloadToFile(
    const std::string& url, const std::filesystem::path& file, const Progress& progress = {});

} // namespace download
