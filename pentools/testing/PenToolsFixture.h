#pragma once
// A pen tool's world for one test: a settings root (the registry files), a runtime folder
// (windows of other programs), a home with its documents folder and an install folder, all
// under one temporary folder, with "Location" naming the install folder.

#include "pentools/common/PenToolFolders.h"
#include "platform/settings/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>

class PenToolsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/pentoolsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "run");
        std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(Documents());
        std::filesystem::create_directories(Install());
        Set("SUITE_SETTINGS_ROOT", (root_ / "settings").string());
        Set("XDG_RUNTIME_DIR", (root_ / "run").string());
        Set("HOME", (root_ / "home").string());
        Set("XDG_CONFIG_HOME", (root_ / "home" / ".config").string());
        Set("SUITE_LANGID", "0x0409");
        SetLocation(Install().u16string() + u"/");
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code error;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), error);
        std::filesystem::remove_all(root_, error);
    }

    void Set(const std::string& name, const std::string& value)
    {
        if (!saved_.count(name)) {
            const char* before = std::getenv(name.c_str());
            saved_[name] = before ? std::optional<std::string>(before) : std::nullopt;
        }
        setenv(name.c_str(), value.c_str(), 1);
    }

    // <Documents>/boardapp and the install folder.
    std::filesystem::path Documents() const { return root_ / "home" / "Documents" / "boardapp"; }
    std::filesystem::path Install() const { return root_ / "install"; }
    PenToolFolders Folders() const { return {Documents(), Install()}; }

    void SetLocation(const std::u16string& folder, DWORD type = REG_SZ)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, u"Location", 0, type, reinterpret_cast<const BYTE*>(folder.c_str()),
                      DWORD((folder.size() + 1) * 2)),
            ERROR_SUCCESS);
        RegCloseKey(key);
    }

    static void WriteFile(const std::filesystem::path& file, const std::string& text)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string ButtonFile(const std::string& values)
    {
        std::istringstream numbers(values);
        std::string text = "[ButtonFunction]\r\n";
        std::string number;
        for (int i = 0; numbers >> number; ++i)
            text += "Btn" + std::to_string(i) + "=" + number + "\r\n";
        return text;
    }

    std::filesystem::path root_;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};
