/*
 * Starts the "boardapp" program for a test through ProgramProcess and reads back files whose text
 * the test compares.
 */
#include "whiteboard/shell/app/tests/BoardAppProcess.h"

#include "platform/base/AtomicFile.h"

BoardAppProcess::BoardAppProcess(const std::vector<std::string>& arguments,
    const std::filesystem::path& errorLog, const std::filesystem::path& workingFolder)
    : ProgramProcess("boardapp", ProgramOptions{arguments, {}, {}, workingFolder, errorLog})
{
}

std::string fileText(const std::filesystem::path& path)
{
    std::string bytes;
    // Every result other than Read gives the marker.
    return readWholeFile(path, bytes) == FileRead::Read ? bytes : "<missing>";
}
