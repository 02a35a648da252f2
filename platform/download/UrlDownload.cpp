/*
 * Fetches a URL into a file with libcurl. IsAllowedUrl parses the address and decides on scheme
 * and host; DownloadToFile asks it first, then streams the body into a ".part" file and renames
 * that over the destination. During the transfer curl calls onProgress, which passes a percentage
 * to the caller and notes in Transfer when the caller stops it. Failures after the partial file is
 * opened remove it again.
 */
#include "platform/download/UrlDownload.h"

#include <cstdio>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace download {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Both public functions call this before using curl; call_once also makes simultaneous first
// callers wait until the setup is done.
void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One part of a parsed URL; empty when it has none.
std::string urlPart(CURLU* url, CURLUPart which)
{
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK || !text)
        return {};
    // Copied because curl allocated the text and it must go back through curl_free.
    std::string part(text);
    curl_free(text);
    return part;
}

bool isLoopbackHost(const std::string& host)
{
    if (host == "localhost" || host == "[::1]")
        return true;
    // The trailing %c catches anything after the fourth number: "127.0.0.1.example.org" gives five
    // conversions instead of four and is no loopback address.
    unsigned a = 0, b = 0, c = 0, d = 0;
    char extra = 0;
    return std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &extra) == 4 && a == 127 && b < 256
        && c < 256 && d < 256;
}

// Reaches onProgress through curl's untyped data pointer. The aborted flag lets DownloadToFile
// tell a stop by the caller from other failures.
struct Transfer {
    const Progress* progress = nullptr;
    bool aborted = false;
};

int onProgress(void* data, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(data);
    if (!transfer->progress || !*transfer->progress)
        return 0;
    // With 100000 of 300000 bytes this gives 33. The total is 0 while the size is unknown, which
    // would otherwise divide by zero.
    const int percent = total > 0 ? int(now * 100 / total) : 0;
    if (!(*transfer->progress)(percent)) {
        transfer->aborted = true;
        // A nonzero return makes curl_easy_perform give up with an error.
        return 1;
    }
    return 0;
}

} // namespace

bool IsAllowedUrl(std::string_view text)
{
    initialiseOnce();
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    // The view need not end in a null, hence the string copy. With flags 0 curl guesses no scheme,
    // so text without one is refused.
    if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK)
        return false;
    const std::string scheme = urlPart(url.get(), CURLUPART_SCHEME);
    if (scheme == "https")
        return true;
    return scheme == "http" && isLoopbackHost(urlPart(url.get(), CURLUPART_HOST));
}

Outcome DownloadToFile(const std::string& url, const std::filesystem::path& file, const Progress& progress)
{
    if (!IsAllowedUrl(url))
        return {Result::Refused, "only https addresses are fetched: " + url};
    initialiseOnce();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy)
        return {Result::Failed, "the download could not be set up"};
    const std::filesystem::path partial = file.string() + ".part";
    std::unique_ptr<FILE, FileCloser> out(std::fopen(partial.c_str(), "wb"));
    if (!out)
        return {Result::Failed, "cannot write " + partial.string()};

    Transfer transfer{&progress};
    char error[CURL_ERROR_SIZE] = {};
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https,http");
    // Narrower than the first request: even a loopback http server can redirect only to https.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    // Without this a 404 page would be saved as the file and count as success.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops sending is given up after a minute.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 60L);
    // Keeps curl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, out.get());
    // Curl calls no progress function unless this is switched to 0.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
    const CURLcode code = curl_easy_perform(handle);
    // Buffered bytes may fail to reach the disk only now, so flush and close are checked before
    // the rename. The release keeps the deleter from closing the file twice.
    const bool written = std::fflush(out.get()) == 0 && std::fclose(out.release()) == 0;
    if (code != CURLE_OK || !written) {
        ::unlink(partial.c_str());
        if (transfer.aborted)
            return {Result::Aborted, "the download was stopped"};
        return {Result::Failed, *error ? std::string(error) : std::string(curl_easy_strerror(code))};
    }
    std::error_code renameError;
    std::filesystem::rename(partial, file, renameError);
    if (renameError) {
        ::unlink(partial.c_str());
        return {Result::Failed, "cannot write " + file.string()};
    }
    // The file is already in place, so the answer is ignored. This also brings a download of
    // unknown size to 100.
    if (progress)
        progress(100);
    return {Result::Done, {}};
}

} // namespace download
