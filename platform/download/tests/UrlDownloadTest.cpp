/*
 * Tests the URL rule as a plain table and the downloads against a local web server. The fixture
 * serves one subfolder and lets downloads land in its parent, so source and result stay apart. The
 * cases cover a complete file, a body without an announced size, and failures that must leave an
 * earlier file as it was.
 */
#include "platform/download/UrlDownload.h"

#include "platform/testing/HttpTestServer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;
using download::Result;

TEST(UrlDownload, OnlyHttpsAndThisMachineAreFetched)
{
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://updates.example.org/update.ini", true},
        {"http://127.0.0.1:8000/update.ini", true},
        {"http://127.1.2.3/x", true},
        {"http://localhost:1/x", true},
        {"http://[::1]:8080/x", true},
        {"http://updates.example.org/update.ini", false},
        {"http://127.0.0.1.example.org/x", false},
        {"http://128.0.0.1/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"not a url", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(download::IsAllowedUrl(c.url), c.allowed) << c.url;
}

std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder served on 127.0.0.1 by the test's own web server.
class UrlDownloadServer : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("download-" + std::to_string(getpid()));
        fs::create_directories(folder / "served");
        server = std::make_unique<HttpTestServer>(folder / "served");
        base = server->Base();
        // A fatal failure in SetUp keeps the test body from running without a server.
        ASSERT_FALSE(base.empty());
    }
    void TearDown() override
    {
        // The server goes first, so it is not serving from a folder that is being deleted.
        server.reset();
        fs::remove_all(folder);
    }

    fs::path folder;
    std::unique_ptr<HttpTestServer> server;
    std::string base;
};

TEST_F(UrlDownloadServer, AFileArrivesWholeWithItsProgress)
{
    const std::string body(300000, 'q');
    std::ofstream(folder / "served" / "setup.sh", std::ios::binary) << body;
    std::vector<int> seen;
    const auto outcome = download::DownloadToFile(base + "setup.sh", folder / "setup.sh", [&](int percent) {
        seen.push_back(percent);
        return true;
    });
    EXPECT_EQ(outcome.result, Result::Done) << outcome.error;
    EXPECT_EQ(contents(folder / "setup.sh"), body);
    ASSERT_FALSE(seen.empty());
    // Holds whatever curl reported last, because DownloadToFile itself reports 100 after the
    // rename.
    EXPECT_EQ(seen.back(), 100);
    // Percentages may repeat but must not fall.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FALSE(fs::exists(folder / "setup.sh.part"));
}

TEST_F(UrlDownloadServer, WithoutASizeTheProgressStaysAtNothingUntilTheEnd)
{
    std::vector<int> seen;
    const auto outcome = download::DownloadToFile(base + "nosize/50000", folder / "x", [&](int percent) {
        seen.push_back(percent);
        return true;
    });
    EXPECT_EQ(outcome.result, Result::Done) << outcome.error;
    EXPECT_EQ(fs::file_size(folder / "x"), 50000u);
    ASSERT_FALSE(seen.empty());
    // Removes the closing 100, so that the values left are those reported during the transfer.
    seen.pop_back();
    for (int percent : seen)
        EXPECT_EQ(percent, 0);
}

TEST_F(UrlDownloadServer, AMissingFileOrAStopLeavesWhatWasThere)
{
    std::ofstream(folder / "update.ini") << "earlier";
    auto outcome = download::DownloadToFile(base + "missing.ini", folder / "update.ini");
    EXPECT_EQ(outcome.result, Result::Failed);
    // The HTTP status must show in the message meant for the user.
    EXPECT_NE(outcome.error.find("404"), std::string::npos) << outcome.error;
    EXPECT_EQ(contents(folder / "update.ini"), "earlier");

    int calls = 0;
    outcome = download::DownloadToFile(base + "slow/4000000", folder / "update.ini", [&](int percent) {
        ++calls;
        // Goes on at 0 and stops at the first higher percentage; of 4000000 bytes, 1 percent is
        // reached at 40000.
        return percent == 0;
    });
    EXPECT_EQ(outcome.result, Result::Aborted);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(contents(folder / "update.ini"), "earlier");
    EXPECT_FALSE(fs::exists(folder / "update.ini.part"));

    // Refused for plain http to another host before any connection, so the test needs no network.
    outcome = download::DownloadToFile("http://updates.example.org/update.ini", folder / "update.ini");
    EXPECT_EQ(outcome.result, Result::Refused);
    EXPECT_EQ(contents(folder / "update.ini"), "earlier");
}

} // namespace
