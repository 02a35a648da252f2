// The names the document commands make, and the recent-file list.
#include "whiteboard/shell/app/DocumentFileNames.h"

#include "platform/settings/AppProfile.h"
#include "whiteboard/shell/app/RecentFileList.h"
#include "whiteboard/shell/app/tests/AppFixture.h"

#include <QStringList>
#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

TEST(DocumentFileNames, KbxIsAppendedOnlyWhenTheNameDoesNotEndInItInAnyCase)
{
    // The dot is part of the test: "/a/kbx" ends in the right letters but still gains ".kbx". A
    // match in another case keeps its spelling, and a foreign extension such as ".txt" is kept and
    // added to.
    const std::pair<const char*, const char*> cases[] = {{"/a/lesson", "/a/lesson.kbx"},
        {"/a/lesson.kbx", "/a/lesson.kbx"}, {"/a/Lesson.KBX", "/a/Lesson.KBX"},
        {"/a/notes.txt", "/a/notes.txt.kbx"}, {"/a/kbx", "/a/kbx.kbx"}};
    for (const auto& [chosen, saved] : cases)
        EXPECT_EQ(WithKbxExtension(QString::fromUtf8(chosen)), QString::fromUtf8(saved)) << chosen;
}

TEST(DocumentFileNames, TheSavedCopyAndTheMailedPdfChangeOnlyTheExtension)
{
    EXPECT_EQ(SaveBackupPath("/u", "lesson.kbx"), "/u/lesson_backup.kbx");
    // Just the last extension is split off, so "a.b" survives whole in front of "_backup".
    EXPECT_EQ(SaveBackupPath("/u", "a.b.kbx"), "/u/a.b_backup.kbx");
    EXPECT_EQ(MailPdfName("lesson.kbx", "ignored"), "lesson.pdf");
    EXPECT_EQ(MailPdfName("kbxnotes.kbx", "ignored"), "kbxnotes.pdf") << "a kbx inside the name stays";
    // The second argument supplies the name only when the first is empty.
    EXPECT_EQ(MailPdfName("", "Project 3"), "Project 3.pdf");
}

TEST(DocumentFileNames, ABackupNameTakesKbxAgainPastUnusableFilesButNotWithoutEnd)
{
    QStringList asked;
    // Accepts a path once more than `first` have been asked about, counting through the shared
    // `asked`, which therefore has to be cleared before each new call.
    const auto usableFrom = [&](int first) {
        return [&asked, first](const QString& path) {
            asked << path;
            return asked.size() > first;
        };
    };
    EXPECT_EQ(BackupCopyPath("/b", "lesson.kbx", usableFrom(0)), "/b/lesson.kbx.kbx");
    asked.clear();
    // The first candidate is refused and the second accepted, so ".kbx" appears twice.
    EXPECT_EQ(BackupCopyPath("/b", "Project 2", usableFrom(1)), "/b/Project 2.kbx.kbx");
    asked.clear();
    EXPECT_EQ(BackupCopyPath("/b", "x",
                  [&](const QString& path) {
                      asked << path;
                      return false;
                  }),
        std::nullopt);
    // With every candidate refused, the search gives up after ten probes and returns nullopt.
    EXPECT_EQ(asked.size(), 10);
}

class RecentFileListTest : public AppFixture { };

TEST_F(RecentFileListTest, KeepsFourMostRecentFirstAndComesBackFromTheProfile)
{
    RecentFileList list;
    for (const char* path : {"/a.kbx", "/b.kbx", "/c.kbx", "/d.kbx", "/e.kbx", "/c.kbx"})
        list.Add(QString::fromUtf8(path));
    // Adding e pushes out a, leaving e, d, c, b; adding c again moves it to the front without
    // duplicating it.
    EXPECT_THAT(list.Entries(), ElementsAre("/c.kbx", "/e.kbx", "/d.kbx", "/b.kbx"));
    EXPECT_FALSE(list.Remove("/a.kbx"));
    EXPECT_TRUE(list.Remove("/e.kbx"));
    // Removal closes the gap and pads the end with an empty string, so there are still four
    // entries.
    EXPECT_THAT(list.Entries(), ElementsAre("/c.kbx", "/d.kbx", "/b.kbx", ""));

    const AppProfile profile(u"test", u"boardapp");
    list.Write(profile);
    // Starting from a fresh list means the entries compared below can only have come from the
    // profile.
    RecentFileList read;
    read.Read(profile);
    EXPECT_EQ(read.Entries(), list.Entries());
    EXPECT_EQ(profile.GetProfileString(u"Recent File List", u"File1"), u"/c.kbx");
}

} // namespace
