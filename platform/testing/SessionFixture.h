#pragma once
// A test of a program's start-up in a session of its own: a settings root (the registry
// files), a runtime folder (windows and mutexes), a home with its documents folder and an
// install folder, all under one temporary folder. The environment is set for the test's
// process and the programs it starts, and restored afterwards.

#include "platform/settings/Registry.h"
#include "platform/testing/ScopedEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sessionXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "run");
        std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(Documents());
        std::filesystem::create_directories(Install());
        Set("SUITE_SETTINGS_ROOT", root_ / "settings");
        Set("XDG_RUNTIME_DIR", root_ / "run");
        Set("HOME", root_ / "home");
        Set("XDG_CONFIG_HOME", root_ / "home" / ".config");
    }
    void TearDown() override
    {
        environment_.Restore();
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    // Sets an environment variable for the rest of the test.
    void Set(const std::string& name, const std::filesystem::path& value)
    {
        environment_.Set(name, value.string());
    }

    // The documents folder the desktop names, and the suite's folder in it.
    std::filesystem::path MyDocuments() const { return root_ / "home" / "Documents"; }
    std::filesystem::path Documents() const { return MyDocuments() / "boardapp"; }
    std::filesystem::path Install() const { return root_ / "install"; }

    // A value of HKLM "Software\boardapp\General".
    void SetGeneralValue(const char16_t* name, DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    std::filesystem::path root_;

private:
    ScopedEnvironment environment_;
};
