#pragma once
// A test of the whiteboard's start-up rules in a world of its own: a settings root (the
// registry files), a runtime folder (windows and mutexes), a home with its documents folder
// and an install folder, all under one temporary folder.

#include "platform/base/AtomicFile.h"
#include "platform/settings/Registry.h"
#include "platform/testing/ScopedEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/boardappXXXXXX";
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

    // The documents folder the desktop names, and the whiteboard's folder in it.
    std::filesystem::path MyDocuments() const { return root_ / "home" / "Documents"; }
    std::filesystem::path Documents() const { return MyDocuments() / "boardapp"; }
    std::filesystem::path Install() const { return root_ / "install"; }

    void SetGeneralValue(const char16_t* name, DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // The folder registered as the install folder, and a flag file without the welcome line.
    void RegisterInstallFolder(const std::filesystem::path& folder)
    {
        const std::u16string install = folder.u16string() + u"/";
        SetGeneralValue(u"Location", REG_SZ, install.c_str(), DWORD((install.size() + 1) * 2));
        std::filesystem::create_directories(Documents());
        std::ofstream(Documents() / "AskConfig.ini").flush();
    }
    // What a start of the program in this world finds: the install folder registered, a
    // flag file without the welcome line, message boxes written to a file.
    void PrepareStart()
    {
        RegisterInstallFolder(Install());
        Set("SUITE_MESSAGE_BOX_LOG", root_ / "boxes");
    }
    // A start from the build's install image, in English: the texts come from its string file.
    void UseInstallImage(const std::filesystem::path& image)
    {
        RegisterInstallFolder(image);
        Set("SUITE_LANGID", "0x0C09");
    }

    std::filesystem::path root_;

private:
    ScopedEnvironment environment_;
};

// The whiteboard started from the install folder with an existing flag file without the
// welcome line (no welcome dialog), message boxes written to a log; start-up's change of the
// working folder is undone afterwards.
class InstalledAppFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        PrepareStart();
        previousFolder_ = std::filesystem::current_path();
    }
    void TearDown() override
    {
        std::filesystem::current_path(previousFolder_);
        AppFixture::TearDown();
    }

    std::filesystem::path previousFolder_;
};
