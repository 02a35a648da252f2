#pragma once
// A viewer test in a session of its own: a settings root (the registry files), a runtime folder
// (windows and mutexes) and a home with its documents folder, all under one temporary folder;
// and the pixel counts the picture checks use.

#include "platform/settings/Registry.h"
#include "platform/testing/ScopedEnvironment.h"

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

class ViewerSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/camviewerXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "run");
        std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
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

    // A value under HKLM "Software\boardapp\General".
    void SetGeneral(const char16_t* name, DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void SetLocation(const std::u16string& folder)
    {
        SetGeneral(u"Location", REG_SZ, folder.c_str(), DWORD((folder.size() + 1) * 2));
    }

    std::filesystem::path root_;

private:
    ScopedEnvironment environment_;
};

// How many pixels of a picture have that colour (alpha not counted).
inline int pixelsOf(const QImage& picture, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += (picture.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    return count;
}
