/*
 * Gives a test its own temporary folder, points XDG_DATA_HOME into it and diverts the layer's
 * messages into m_messages; TearDown puts the old handler back and deletes the folder.
 */
#include "classdb/tests/TempFolderTest.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

void TempFolderTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "classdb-XXXXXX").string();
    // mkdtemp rewrites the X characters in place, so pattern holds the real path afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    ::setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
    m_previous
        = DataAccess::SetMessageHandler([this](const QString& text, const QString&) { m_messages << text; });
}

void TempFolderTest::TearDown()
{
    // The collecting handler captures this, so it has to go before the fixture is destroyed.
    DataAccess::SetMessageHandler(m_previous);
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
}

QString TempFolderTest::PathText(const std::string& relative) const
{
    return QString::fromStdString(At(relative).string());
}

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

void WriteFile(const std::filesystem::path& path, const std::string& content)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
