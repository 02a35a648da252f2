#pragma once
// A pen tool's world for one test (SessionFixture), in English, with "Location" naming the
// install folder.

#include "pentools/common/PenToolFolders.h"
#include "platform/testing/SessionFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class PenToolsFixture : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        Set("SUITE_LANGID", "0x0409");
        SetLocation(Install().u16string() + u"/");
    }
    void TearDown() override
    {
        // The tools make the install folder the current one.
        std::error_code error;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), error);
        SessionFixture::TearDown();
    }

    PenToolFolders Folders() const { return {Documents(), Install()}; }

    void SetLocation(const std::u16string& folder, DWORD type = REG_SZ)
    {
        SetGeneralValue(u"Location", type, folder.c_str(), DWORD((folder.size() + 1) * 2));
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
    // A button file with the numbers of values for Btn0, Btn1, ...
    static std::string ButtonFile(const std::string& values)
    {
        std::istringstream numbers(values);
        std::string text = "[ButtonFunction]\r\n";
        std::string number;
        for (int i = 0; numbers >> number; ++i)
            text += "Btn" + std::to_string(i) + "=" + number + "\r\n";
        return text;
    }
};
