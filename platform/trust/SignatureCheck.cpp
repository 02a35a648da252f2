/*
 * Reads the key, the signature and then the file into memory and answers with the first check that
 * fails, so the order of the steps decides the verdict when several inputs are wrong. A missing
 * key hides a missing signature, and the file is read only once the signature has the right
 * length. The OpenSSL objects sit in unique_ptr with their own deleters, so an early return
 * releases them.
 */
#include "platform/trust/SignatureCheck.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <optional>
#include <vector>

namespace trust {

namespace {

constexpr size_t kSignatureSize = 64;

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// An empty file gives an empty vector, not nullopt, so an empty signature file ends as
// BadSignature by its size and not as NoSignature.
std::optional<std::vector<unsigned char>> wholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return bytes;
}

std::unique_ptr<EVP_PKEY, KeyDeleter> readPublicKey(const std::filesystem::path& pem)
{
    const auto text = wholeFile(pem);
    if (!text || text->empty())
        return nullptr;
    // The BIO reads the bytes of text in place, so text must outlive it; being declared first, it
    // is destroyed later.
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(text->data(), int(text->size())));
    if (!bio)
        return nullptr;
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return nullptr;
    return key;
}

} // namespace

Verdict VerifyDetachedSignature(const std::filesystem::path& file, const std::filesystem::path& signature,
    const std::filesystem::path& publicKeyPem)
{
    const auto key = readPublicKey(publicKeyPem);
    if (!key)
        return Verdict::NoKey;
    const auto signatureBytes = wholeFile(signature);
    if (!signatureBytes)
        return Verdict::NoSignature;
    if (signatureBytes->size() != kSignatureSize)
        return Verdict::BadSignature;
    const auto content = wholeFile(file);
    if (!content)
        return Verdict::Unreadable;
    // No digest is named because Ed25519 does its own hashing. OpenSSL takes such a key only
    // through the one-shot EVP_DigestVerify, which is why the whole content is in memory.
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return Verdict::NoKey;
    const int verified = EVP_DigestVerify(
        context.get(), signatureBytes->data(), signatureBytes->size(), content->data(), content->size());
    // A mismatch gives 0 and other errors may give a negative number, so a test for nonzero would
    // take an error for a match.
    return verified == 1 ? Verdict::Verified : Verdict::BadSignature;
}

std::string VerdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Verified:
        return "the signature is the publisher's";
    case Verdict::NoSignature:
        return "the download has no signature";
    case Verdict::BadSignature:
        return "the signature does not match the publisher's key";
    case Verdict::NoKey:
        return "the publisher's key is missing";
    case Verdict::Unreadable:
        return "the download cannot be read";
    }
    return {};
}

} // namespace trust
