#pragma once
// The real whiteboard program from the install image, started by a test with argument lists
// in the test's own environment; its standard error goes to a file the test reads.

#include "platform/testing/DesktopCommands.h"
#include "platform/testing/ProgramProcess.h"

#include <filesystem>
#include <string>
#include <vector>

class BoardAppProcess : public ProgramProcess {
public:
    BoardAppProcess(const std::vector<std::string>& arguments, const std::filesystem::path& errorLog,
        const std::filesystem::path& workingFolder = {});
};

// A file's bytes, or "<missing>".
std::string fileText(const std::filesystem::path& path);
