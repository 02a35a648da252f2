/*
 * Checks which texts and paths LinkOpener hands over, with a recording handler in place of the
 * desktop's. The fixture sets that handler before each test and removes it afterwards, and the
 * tests compare both the returned value and the URLs recorded.
 */
#include "platform/shell/LinkOpener.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

namespace {

class LinkOpener : public testing::Test {
protected:
    LinkOpener()
    {
        shell::SetLinkHandlerForTests([this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        });
    }
    // The handler holds a pointer to this fixture, so it must be gone before the fixture is.
    ~LinkOpener() override { shell::SetLinkHandlerForTests(nullptr); }

    std::vector<QString> opened;
};

TEST_F(LinkOpener, OnlyWebAddressesReachTheHandler)
{
    struct Case {
        const char* text;
        const char* opened; // null when refused
    };
    // Scheme and host come out in lower case because QUrl normalises them. Of the refused texts,
    // the ftp address is the one that has a host and so reaches the scheme check.
    const Case cases[] = {
        {"http://example.org/a?b=1", "http://example.org/a?b=1"},
        {"  https://example.org  \n", "https://example.org"},
        {"HTTPS://Example.org/x", "https://example.org/x"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"example.org", nullptr},
        {"http://", nullptr},
        {"http:///path-only", nullptr},
        {"ftp://example.org/file", nullptr},
        {"see http://example.org", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        opened.clear();
        const bool accepted = shell::OpenLink(QString::fromUtf8(c.text));
        EXPECT_EQ(accepted, c.opened != nullptr);
        EXPECT_EQ(shell::IsOpenableLink(QString::fromUtf8(c.text)), c.opened != nullptr);
        if (c.opened) {
            // Stops the test here on a wrong count, since opened[0] on an empty vector would be
            // undefined.
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], QString::fromUtf8(c.opened));
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
}

TEST_F(LinkOpener, AHandlerFailureIsReported)
{
    shell::SetLinkHandlerForTests([](const QUrl&) { return false; });
    EXPECT_FALSE(shell::OpenLink("https://example.org"));
}

TEST_F(LinkOpener, OnlyExistingRegularFilesOpenAsLocalFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString page = folder.filePath("page.htm");
    // Creates an empty file; the temporary QFile closes it at the end of the statement.
    QFile(page).open(QIODevice::WriteOnly);
    EXPECT_TRUE(shell::OpenLocalFile(page));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(page).toString());
    opened.clear();
    // A path with nothing there, a folder, which exists but is no regular file, and an empty path.
    for (const QString& refused : {folder.filePath("missing.htm"), folder.path(), QString()})
        EXPECT_FALSE(shell::OpenLocalFile(refused)) << refused.toStdString();
    EXPECT_TRUE(opened.empty());
}

} // namespace
