/*
 * Joins a path to a root chosen afresh on each call and reads the file found there whole.
 */
#include "platform/testing/SourceFiles.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace suitetest {

std::filesystem::path SourcePath(const std::string& fromRoot)
{
    const char* root = std::getenv("SUITE_SOURCE_DIR");
    // A variable set to the empty string counts as unset and falls back to the built-in root.
    return std::filesystem::path(root && *root ? root : SUITE_SOURCE_ROOT) / fromRoot;
}

std::string SourceText(const std::string& fromRoot)
{
    const std::filesystem::path path = SourcePath(fromRoot);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::runtime_error("cannot read " + path.string());
    // At most one line feed goes: "a\n\n" becomes "a\n", and "a\r\n" keeps its carriage return.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

} // namespace suitetest
