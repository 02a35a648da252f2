/*
 * Checks the rules that turn absolute folders into the backslash-separated form kept in the
 * database and back again, that accept single names only, and that rename a file without
 * overwriting another. RelativeFolder and FolderOnDisk work in opposite directions, and both
 * answer nullopt when the root is empty or the path uses ".." to climb.
 */
#include "classdb/LibraryPath.h"

#include "classdb/tests/TempFolderTest.h"

#include <optional>

namespace LibraryPath = DataAccess::LibraryPath;

TEST(LibraryPathTest, AbsoluteFoldersUnderTheRootBecomeStoredFolders)
{
    struct Case {
        const char* folder;
        const char* root;
        std::optional<QString> stored;
    };
    // The root itself gives an empty text, which is a valid result and differs from nullopt.
    // "/library/A/" begins with the letters of "/lib" but is refused, so whole folder names are
    // compared. Stored folders end in a backslash, whichever separators came in.
    const Case cases[] = {
        {"/lib/", "/lib/", QString()},
        {"/lib", "/lib/", QString()},
        {"/lib/A/", "/lib/", "A\\"},
        {"/lib/A/B/", "/lib", "A\\B\\"},
        {"/lib//A\\B", "/lib/", "A\\B\\"},
        {"/library/A/", "/lib", std::nullopt},
        {"/other/A/", "/lib/", std::nullopt},
        {"/lib/../etc/", "/lib/", std::nullopt},
        {"/lib/A/./", "/lib/", std::nullopt},
        {"/lib/A/", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " under " + c.root);
        EXPECT_EQ(LibraryPath::RelativeFolder(c.folder, c.root), c.stored);
    }
}

TEST(LibraryPathTest, StoredFoldersLeadToFoldersInsideTheRoot)
{
    EXPECT_EQ(LibraryPath::FolderOnDisk("/lib/", ""), std::filesystem::path("/lib/"));
    EXPECT_EQ(
        LibraryPath::FolderOnDisk("/lib/", "Maths\\Shapes\\"), std::filesystem::path("/lib/Maths/Shapes"));
    // One ".." would return from Maths to the root; the second climbs above it.
    EXPECT_EQ(LibraryPath::FolderOnDisk("/lib/", "Maths\\..\\..\\"), std::nullopt);
    EXPECT_EQ(LibraryPath::FolderOnDisk("", "Maths\\"), std::nullopt);
}

TEST(LibraryPathTest, OnlySingleNamesAreSafe)
{
    // Dots are fine as part of a longer name; only "." and ".." as a whole name are refused.
    for (const char* name : {"Cats.png", "50% off", "a_b", "..x", "x.."})
        EXPECT_TRUE(LibraryPath::IsSafeName(name)) << name;
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "/"})
        EXPECT_FALSE(LibraryPath::IsSafeName(name)) << name;
    // C file functions end a name at a null character, so the name on disk would differ from the
    // one checked.
    EXPECT_FALSE(LibraryPath::IsSafeName(QString("a") + QChar(0)));
}

class RenameTest : public TempFolderTest { };

TEST_F(RenameTest, RenamingNeverReplacesAnotherItem)
{
    WriteFile(At("dog.jpg"), "dog");
    WriteFile(At("cat.jpg"), "cat");
    EXPECT_FALSE(LibraryPath::RenameWithoutReplacing(At("dog.jpg"), At("cat.jpg")));
    EXPECT_EQ(ReadFile(At("cat.jpg")), "cat");
    // Changing only the case must work, even where the file system treats both names as the same
    // file and the target seems to exist.
    EXPECT_TRUE(LibraryPath::RenameWithoutReplacing(At("dog.jpg"), At("Dog.jpg")));
    EXPECT_EQ(ReadFile(At("Dog.jpg")), "dog");
    EXPECT_FALSE(LibraryPath::RenameWithoutReplacing(At("missing.jpg"), At("other.jpg")));
}
