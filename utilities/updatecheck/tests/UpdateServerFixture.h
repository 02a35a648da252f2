#pragma once
// A test's update server: an install folder with the local update.ini pointing at a manifest on
// the test's own web server, a key pair made for the test (its public key as the install
// folder's pinned key), and an installer script that writes a marker file when it runs.

#include "platform/settings/GeneralKeys.h"
#include "platform/testing/HttpTestServer.h"
#include "utilities/testing/UtilityTestRoot.h"
#include "utilities/updatecheck/InstallerDownload.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <string>
#include <vector>

namespace updatetest {

class UpdateServerFixture : public testing::Test {
public:
    enum class Signing { Good, OtherKey, None };

protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        fs::create_directories(Served());
        fs::create_directories(Install() / "Config");
        server = std::make_unique<HttpTestServer>(Served());
        ASSERT_FALSE(server->Base().empty());
        key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
        ASSERT_TRUE(key);
        FILE* pem = std::fopen(PinnedKeyFile(Install()).c_str(), "w");
        ASSERT_TRUE(pem);
        PEM_write_PUBKEY(pem, key.get());
        std::fclose(pem);
        std::ofstream(Install() / "update.ini")
            << "[INIFormatVersion]\nUpdateInfoURL=" << server->Base() << "update.ini\nVER=1\n";
        ASSERT_TRUE(utilitytest::SetMachineString(kBoardappGeneralKey, u"Location", Install().u16string()));
    }

    // The manifest with a newer Board (its installer signed as asked) and a Viewer of the
    // installed version.
    void Publish(Signing signing)
    {
        const std::string installer = "#!/bin/sh\necho started > '" + Marker().string() + "'\n";
        std::ofstream(Served() / "setup.sh", std::ios::binary) << installer;
        if (signing != Signing::None) {
            KeyPointer signer(
                signing == Signing::Good ? nullptr : EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
            const std::vector<unsigned char> signature = Sign(signer ? signer.get() : key.get(), installer);
            std::ofstream(Served() / "setup.sh.sig", std::ios::binary)
                .write(reinterpret_cast<const char*>(signature.data()), std::streamsize(signature.size()));
        }
        std::ofstream(Served() / "update.ini")
            << "[INIFormatVersion]\nUpdateInfoURL=https://elsewhere.example.org/update.ini\nVER=1\n"
            << "[Product Component]\nViewer=1\nBoard=1\n[Viewer]\nVersion=1.5.1.23\n"
            << "[Board]\nVersion=1.5.2.0\nFull Installation=" << server->Base()
            << "setup.sh\nSignature=" << server->Base()
            << "setup.sh.sig\nDestination=.\\setup.sh\nFSize=1 KB\nReleaseDate=2026-12-01\n";
    }

    std::filesystem::path Served() const { return root.Path() / "served"; }
    std::filesystem::path Install() const { return root.Path() / "install"; }
    std::filesystem::path Marker() const { return root.Path() / "installer-ran"; }

    utilitytest::TestRoot root;
    std::unique_ptr<HttpTestServer> server;

private:
    struct KeyDeleter {
        void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    };
    using KeyPointer = std::unique_ptr<EVP_PKEY, KeyDeleter>;

    static std::vector<unsigned char> Sign(EVP_PKEY* signer, const std::string& text)
    {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        size_t size = 64;
        std::vector<unsigned char> signature(size);
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, signer);
        EVP_DigestSign(context, signature.data(), &size, reinterpret_cast<const unsigned char*>(text.data()),
            text.size());
        EVP_MD_CTX_free(context);
        signature.resize(size);
        return signature;
    }

    KeyPointer key;
};

} // namespace updatetest
