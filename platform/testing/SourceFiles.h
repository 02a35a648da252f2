#pragma once
// Files of the source tree that tests read at run time: golden texts and fixture folders kept
// beside the tests instead of in string literals.

#include <filesystem>
#include <string>

namespace suitetest {

// A file or folder named from the repository root ("canvas/archive/tests/files/page.xml"):
// under SUITE_SOURCE_DIR, which every test's environment carries, else under the root this
// library was built from (a test binary run by hand).
std::filesystem::path SourcePath(const std::string& fromRoot);

// The whole text of such a file, byte for byte, less the one line end that closes its last
// line, so a golden text may end as every text file does. Throws std::runtime_error naming
// the path when the file cannot be read.
std::string SourceText(const std::string& fromRoot);

} // namespace suitetest
