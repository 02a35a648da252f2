/*
 * Takes one row of the update list from its URLs to a started installer, in two separate steps.
 * FetchInstaller downloads the file, waits until it can be seen on disk, fetches the detached
 * signature and has both checked against the pinned key. StartInstaller looks only at the first
 * bytes of the file and checks no signature, so a caller has to pass it only a file whose outcome
 * was Verified.
 */
#include "utilities/updatecheck/InstallerDownload.h"

#include "platform/ipc/ProgramStart.h"
#include "platform/shell/LinkOpener.h"

#include <QString>
#include <chrono>
#include <fstream>
#include <string_view>
#include <thread>

namespace {

using State = InstallerOutcome::State;

// The file must be there before its check: wait for it (more than 90 whole seconds gives up).
bool waitForFile(const std::filesystem::path& file)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(91);
    std::error_code error;
    while (!std::filesystem::exists(file, error)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace

std::filesystem::path PinnedKeyFile(const std::filesystem::path& installFolder)
{
    return installFolder / "Config" / "UpdateSigningKey.pem";
}

InstallerOutcome FetchInstaller(const UpdateRow& row, const std::filesystem::path& folder,
    const std::filesystem::path& pinnedKey, const download::Progress& progress)
{
    InstallerOutcome outcome;
    // A destination refused by DestinationFileName arrives here as an empty name; the state keeps
    // its default, Failed.
    if (row.destination.isEmpty()) {
        outcome.reason = "its file name is not a plain name of the download folder";
        return outcome;
    }
    outcome.file = folder / row.destination.toStdString();
    const download::Outcome installer
        = download::DownloadToFile(row.url.toStdString(), outcome.file, progress);
    if (installer.result != download::Result::Done) {
        outcome.state = installer.result == download::Result::Aborted ? State::Aborted : State::Failed;
        outcome.reason = installer.error;
        return outcome;
    }
    if (!waitForFile(outcome.file)) {
        outcome.reason = "Break due to time out";
        return outcome;
    }
    const std::filesystem::path signature = outcome.file.string() + ".sig";
    // A signature left by an earlier download must not be checked against the new file. The result
    // of the signature download is not looked at, because the check below gives its own verdict
    // when the file is missing.
    std::filesystem::remove(signature);
    if (!row.signatureUrl.isEmpty())
        download::DownloadToFile(row.signatureUrl.toStdString(), signature);
    const trust::Verdict verdict = trust::VerifyDetachedSignature(outcome.file, signature, pinnedKey);
    outcome.state = verdict == trust::Verdict::Verified ? State::Verified : State::Untrusted;
    outcome.reason = trust::VerdictText(verdict);
    return outcome;
}

bool StartInstaller(const std::filesystem::path& file)
{
    char start[4] = {};
    std::ifstream(file, std::ios::binary).read(start, sizeof start);
    // A missing or short file leaves zeros in start, which match neither mark. The ELF mark is
    // split into two literals because the E would otherwise be read as one more hex digit of the
    // escape.
    const bool program = std::string_view(start, 2) == "#!"
        || std::string_view(start, 4)
            == "\x7f"
               "ELF";
    if (!program)
        return shell::OpenLocalFile(QString::fromStdString(file.string()));
    std::error_code error;
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add, error);
    return !error && StartProgram(file, {}).has_value();
}
