// drvhost from the image runs the test minidriver over the simulated bus and writes the
// frames it produces.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class DrvHost : public ::testing::Test {
protected:
    DrvHost()
        : out_(std::filesystem::temp_directory_path() / ("drvhost-test-" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(out_);
    }
    ~DrvHost() override { std::filesystem::remove_all(out_); }

    // The exit status of drvhost with those arguments; what it printed in `printed`.
    int run(const std::string& arguments)
    {
        const std::string command = std::string(DRVHOST_PROGRAM) + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return -1;
        printed.clear();
        char chunk[256];
        while (size_t got = std::fread(chunk, 1, sizeof(chunk), pipe))
            printed.append(chunk, got);
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<unsigned char> frame(int number) const
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%04d.raw", number);
        std::ifstream file(out_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    std::filesystem::path out_;
    std::string printed;
};

TEST_F(DrvHost, RunsAMinidriverOverTheSimulatedBusAndWritesItsFrames)
{
    ASSERT_EQ(
        run(std::string("--driver ") + DRVHOST_TEST_MINIDRIVER + " --frames 3 --out " + out_.string()), 0)
        << printed;
    for (int number = 1; number <= 3; ++number) {
        const std::vector<unsigned char> data = frame(number);
        ASSERT_EQ(data.size(), 64u) << number;
        EXPECT_EQ(data[0], number);
        // The product id the minidriver read from the simulated camera's device descriptor.
        EXPECT_EQ(data[1], 0x01);
        EXPECT_EQ(data[2], 0x03);
        EXPECT_EQ(data[63], 0xA5);
    }
    EXPECT_FALSE(std::filesystem::exists(out_ / "frame-0004.raw"));
    EXPECT_NE(printed.find("frame-0003.raw: 64 bytes, picture 3, time 999999"), std::string::npos) << printed;
}

TEST_F(DrvHost, GivesTheDriverACameraOfTheTransportAndProductAsked)
{
    ASSERT_EQ(run(std::string("--driver ") + DRVHOST_TEST_MINIDRIVER
                  + " --transport iso --product 0302 --frames 1 --out " + out_.string()),
        0)
        << printed;
    const std::vector<unsigned char> data = frame(1);
    ASSERT_EQ(data.size(), 64u);
    EXPECT_EQ(data[1], 0x02);
    EXPECT_EQ(data[2], 0x03);
}

TEST_F(DrvHost, RefusesWhatItCannotRun)
{
    EXPECT_EQ(run("--frames 3"), 2); // no driver
    EXPECT_EQ(run(std::string("--driver ") + DRVHOST_TEST_MINIDRIVER + " --bus usb"), 2);
    EXPECT_EQ(run(std::string("--driver ") + DRVHOST_TEST_MINIDRIVER + " --frames many"), 2);
    EXPECT_EQ(run("--driver /nonexistent/libnodriver.so --out " + out_.string()), 1);
    EXPECT_NE(printed.find("libnodriver.so"), std::string::npos) << printed;
    // A stream the minidriver does not have.
    EXPECT_EQ(
        run(std::string("--driver ") + DRVHOST_TEST_MINIDRIVER + " --stream 1 --out " + out_.string()), 1);
    EXPECT_NE(printed.find("stream 1 has 0 data ranges"), std::string::npos) << printed;
}

} // namespace
