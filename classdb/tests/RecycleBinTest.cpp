/*
 * Checks that files and folders move to the trash in the freedesktop.org layout: the item goes
 * into one folder, and a text file with its original path and deletion date goes into "info"
 * beside it. Name clashes, whole folders and failed moves are covered too.
 */
#include "classdb/RecycleBin.h"

#include "classdb/tests/TempFolderTest.h"

namespace fs = std::filesystem;
using DataAccess::MoveToRecycleBin;

namespace {
class RecycleBinTest : public TempFolderTest {
protected:
    // The suffix follows the full trashed name, extension included, as in "cat.2.jpg.trashinfo".
    fs::path TrashInfo(const std::string& name) const
    {
        return TrashFiles().parent_path() / "info" / (name + ".trashinfo");
    }
};
} // namespace

TEST_F(RecycleBinTest, AFileMovesIntoTheTrashWithItsOriginalPlace)
{
    WriteFile(At("my lesson/50% done.kbx"), "pages");
    ASSERT_TRUE(MoveToRecycleBin(At("my lesson/50% done.kbx")));

    EXPECT_FALSE(fs::exists(At("my lesson/50% done.kbx")));
    EXPECT_EQ(ReadFile(TrashFiles() / "50% done.kbx"), "pages");
    const std::string text = ReadFile(TrashInfo("50% done.kbx"));
    // The path is percent-encoded except for its slashes: a space becomes %20 and the percent sign
    // %25, while the trashed file keeps its plain name.
    const std::string head
        = "[Trash Info]\nPath=" + At("my%20lesson").string() + "/50%25%20done.kbx\nDeletionDate=";
    ASSERT_EQ(text.substr(0, head.size()), head);
    const std::string date = text.substr(head.size());
    // 19 characters for a date and time such as 2000-01-02T03:04:05, plus the newline. The moment
    // itself can't be known, so only the shape is checked.
    ASSERT_EQ(date.size(), 20u) << date;
    EXPECT_EQ(date.substr(10, 1), "T");
    EXPECT_EQ(
        date.substr(4, 1) + date.substr(7, 1) + date.substr(13, 1) + date.substr(16, 1) + date.substr(19),
        "--::\n");
}

TEST_F(RecycleBinTest, ANameAlreadyInTheTrashGetsAnotherAndKeepsBoth)
{
    for (const char* content : {"first", "second"}) {
        WriteFile(At("a/cat.jpg"), content);
        ASSERT_TRUE(MoveToRecycleBin(At("a/cat.jpg")));
    }
    EXPECT_EQ(ReadFile(TrashFiles() / "cat.jpg"), "first");
    // The number goes before the extension, so the file keeps its type.
    EXPECT_EQ(ReadFile(TrashFiles() / "cat.2.jpg"), "second");
    EXPECT_TRUE(fs::exists(TrashInfo("cat.2.jpg")));
}

TEST_F(RecycleBinTest, AFolderMovesWithEverythingInIt)
{
    WriteFile(At("Animals/Zel_thumbnail_tmp/dog.jpg.png"), "thumb");
    // With the trailing slash, filename() of this path is empty, so the folder's name has to be
    // found another way.
    ASSERT_TRUE(MoveToRecycleBin(At("Animals/")));
    EXPECT_FALSE(fs::exists(At("Animals")));
    EXPECT_EQ(ReadFile(TrashFiles() / "Animals/Zel_thumbnail_tmp/dog.jpg.png"), "thumb");
}

TEST_F(RecycleBinTest, AMissingItemFailsAndLeavesNoInfoBehind)
{
    EXPECT_FALSE(MoveToRecycleBin(At("nothing.png")));
    EXPECT_FALSE(fs::exists(TrashInfo("nothing.png")));
}
