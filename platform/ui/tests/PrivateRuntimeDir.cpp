// Every window a widget test creates is findable from other processes: its endpoint goes to
// a runtime folder of the test's own, never the user's.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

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

const auto* const environment = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

} // namespace
