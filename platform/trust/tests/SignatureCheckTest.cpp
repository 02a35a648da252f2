/*
 * Signs a small script with freshly made keys and checks the verdict for one good signature and
 * for damaged, foreign or missing inputs. The helpers make keys, PEM files and signatures with
 * OpenSSL itself. The single test lays them out in a folder of its own, runs a table of cases over
 * the same script and then tries a script that does not exist.
 */
#include "platform/trust/SignatureCheck.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using trust::Verdict;

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;

Key newKey()
{
    return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
}

// ASSERT_TRUE needs a function returning void; when it fails it leaves this helper only, and the
// calling test goes on.
void writePublicKey(const Key& key, const fs::path& pem)
{
    FILE* out = std::fopen(pem.c_str(), "w");
    ASSERT_TRUE(out);
    PEM_write_PUBKEY(out, key.get());
    std::fclose(out);
}

std::vector<unsigned char> sign(const Key& key, const std::string& text)
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    size_t size = 64;
    std::vector<unsigned char> signature(size);
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key.get());
    // size goes in as the room in the buffer and comes back as the length written, hence the
    // resize afterwards.
    EVP_DigestSign(
        context, signature.data(), &size, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    EVP_MD_CTX_free(context);
    signature.resize(size);
    return signature;
}

void write(const fs::path& file, const std::vector<unsigned char>& bytes)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(SignatureCheck, OnlyTheSignatureOfThePinnedKeyOverTheWholeFileVerifies)
{
    // The process id keeps test programs that run at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("trust-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const Key pinned = newKey();
    const Key other = newKey();
    const Key ecdsa(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    ASSERT_TRUE(pinned && other && ecdsa);
    writePublicKey(pinned, folder / "pinned.pem");
    writePublicKey(ecdsa, folder / "ecdsa.pem");
    // The PEM frame is right, but its base64 decodes to three bytes, too few for a key, so the
    // parsing fails and not the opening.
    std::ofstream(folder / "garbage.pem") << "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n";
    const std::string installer = "#!/bin/sh\necho installing\n";
    std::ofstream(folder / "setup.sh", std::ios::binary) << installer;
    std::vector<unsigned char> good = sign(pinned, installer);
    std::vector<unsigned char> flipped = good;
    // The length stays 64, so this case passes the size check and fails in the verification
    // itself; the 63-byte case below stops at the size check.
    flipped[10] ^= 1;

    struct Case {
        const char* name;
        std::vector<unsigned char> signature; // empty: no signature file
        const char* key;
        Verdict verdict;
    } cases[] = {
        {"the publisher's signature", good, "pinned.pem", Verdict::Verified},
        {"a valid signature of another key", sign(other, installer), "pinned.pem", Verdict::BadSignature},
        {"the signature of another file", sign(pinned, installer + " "), "pinned.pem", Verdict::BadSignature},
        {"one bit changed", flipped, "pinned.pem", Verdict::BadSignature},
        {"cut short", std::vector<unsigned char>(good.begin(), good.begin() + 63), "pinned.pem",
            Verdict::BadSignature},
        {"no signature file", {}, "pinned.pem", Verdict::NoSignature},
        {"no key file", good, "missing.pem", Verdict::NoKey},
        {"a key of another kind", good, "ecdsa.pem", Verdict::NoKey},
        {"a key file of no key", good, "garbage.pem", Verdict::NoKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before wrote, or the case without a signature file would find an
        // old one.
        fs::remove(folder / "setup.sh.sig");
        if (!c.signature.empty())
            write(folder / "setup.sh.sig", c.signature);
        EXPECT_EQ(
            trust::VerifyDetachedSignature(folder / "setup.sh", folder / "setup.sh.sig", folder / c.key),
            c.verdict);
    }
    // The key and the signature are checked before the file is read, so both must be good here for
    // Unreadable to be reached.
    write(folder / "setup.sh.sig", good);
    EXPECT_EQ(
        trust::VerifyDetachedSignature(folder / "gone.sh", folder / "setup.sh.sig", folder / "pinned.pem"),
        Verdict::Unreadable);
    fs::remove_all(folder);
}

} // namespace
