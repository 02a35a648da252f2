#pragma once
// A fixture with a fresh folder per test, the trash inside it, and the layer's messages
// collected instead of shown.

#include "classdb/DbMessage.h"

#include <QString>
#include <QStringList>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path inside the test's folder.
    std::filesystem::path At(const std::string& relative) const { return m_folder / relative; }
    QString PathText(const std::string& relative) const;
    std::filesystem::path TrashFiles() const { return m_folder / "data" / "Trash" / "files"; }

    QStringList m_messages;

private:
    std::filesystem::path m_folder;
    DataAccess::MessageHandler m_previous;
};

// Readable failure output for texts.
void PrintTo(const QString& text, std::ostream* out);

void WriteFile(const std::filesystem::path& path, const std::string& content);
std::string ReadFile(const std::filesystem::path& path);
