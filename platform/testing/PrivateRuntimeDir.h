#pragma once
// For widget tests whose windows must stay out of the user's sight: every window a test creates
// is findable from other processes, and with this environment its endpoint goes to a runtime
// folder of the test binary's own, never the user's. A test binary registers it once, in one of
// its files:
//
//     const auto* const environment = ::testing::AddGlobalTestEnvironment(new suitetest::PrivateRuntimeDir);

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace suitetest {

class PrivateRuntimeDir : public ::testing::Environment {
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/uirunXXXXXX";
        if (mkdtemp(pattern)) {
            folder_ = pattern;
            setenv("XDG_RUNTIME_DIR", pattern, 1);
        }
    }
    void TearDown() override
    {
        std::error_code error;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, error);
    }

private:
    std::string folder_;
};

} // namespace suitetest
