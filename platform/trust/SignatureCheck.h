#pragma once
// The publisher check of a downloaded program, in place of the system's Authenticode trust
// check: a detached Ed25519 signature (the 64 bytes of "<file>.sig") over the whole file,
// verified with OpenSSL against one pinned public key (PEM), not against any key that signs.

#include <filesystem>
#include <string>

namespace trust {

enum class Verdict {
    Verified,
    NoSignature, // the signature file is missing or unreadable
    BadSignature, // it does not match the file with that key
    NoKey, // the pinned key is missing or no Ed25519 public key
    Unreadable, // the file itself cannot be read
};

Verdict VerifyDetachedSignature(const std::filesystem::path& file, const std::filesystem::path& signature,
    const std::filesystem::path& publicKeyPem);

// Why a file was not started, for the user.
std::string VerdictText(Verdict verdict);

} // namespace trust
