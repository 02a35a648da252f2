#pragma once
// One component's installer: downloaded into the download folder with its detached signature
// ("<file>.sig"), checked against the publisher's pinned key, and started only when it verifies.

#include "platform/download/UrlDownload.h"
#include "platform/trust/SignatureCheck.h"
#include "utilities/updatecheck/UpdateManifest.h"

#include <filesystem>
#include <string>

struct InstallerOutcome {
    enum class State {
        Verified, // downloaded and signed with the pinned key: it may start
        Untrusted, // downloaded, but its signature is missing or not the publisher's
        Failed, // the download failed or was refused
        Aborted,
    };
    State state = State::Failed;
    std::filesystem::path file;
    std::string reason; // for the message text
};

// The publisher's key in the install folder.
std::filesystem::path PinnedKeyFile(const std::filesystem::path& installFolder);

// Downloads the row's installer and signature into folder and checks them; progress is the
// installer's. Nothing is started here.
InstallerOutcome FetchInstaller(const UpdateRow& row, const std::filesystem::path& folder,
    const std::filesystem::path& pinnedKey, const download::Progress& progress);

// Starts a verified installer: a program (a script with "#!" or an ELF file) runs on its own,
// made executable for its owner first; any other file (a package) goes to the desktop's handler
// for its type. False when it could not be started. On the UI thread.
bool StartInstaller(const std::filesystem::path& file);
