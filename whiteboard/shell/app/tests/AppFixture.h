#pragma once
// A test of the whiteboard's start-up rules in a world of its own (a settings root, a runtime
// folder, a home with its documents folder and an install folder), with the whiteboard's way of
// registering its install folder.

#include "platform/base/AtomicFile.h"
#include "platform/testing/SessionFixture.h"

#include <filesystem>
#include <fstream>
#include <string>

class AppFixture : public SessionFixture {
protected:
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

// The tool bar's file: the ten default tools and one more at the end, the eleventh button.
inline std::string defaultToolBarWith(const std::string& name, int tool)
{
    std::string toolBar;
    const char* tools[] = {"Freehand", "Line", "Eraser", "Text", "MoveTool", "Shape", "Capture",
        "SpecialTools", "Record", "Camera"};
    const auto button = [&](int position, const std::string& stem, int index) {
        toolBar += "[Button" + std::to_string(position) + "]\r\nTool-" + stem + "-Normal.png\r\nTool-" + stem
            + "-Select.png\r\n" + stem + "\r\n" + std::to_string(index) + "\r\n";
    };
    for (int i = 0; i < 10; ++i)
        button(i, tools[i], i);
    button(10, name, tool);
    return toolBar;
}
