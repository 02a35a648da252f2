#pragma once
// Points XDG_RUNTIME_DIR at a fresh private folder for one test, so tests never meet the
// user's real windows or each other's.

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

class RuntimeDirFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* before = std::getenv("XDG_RUNTIME_DIR"))
            previous_ = before;
        char pattern[] = "/tmp/ipcXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        setenv("XDG_RUNTIME_DIR", pattern, 1);
    }
    void TearDown() override
    {
        if (previous_.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", previous_.c_str(), 1);
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    std::filesystem::path root_;
    std::string previous_;
};
