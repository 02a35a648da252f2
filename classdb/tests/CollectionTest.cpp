/*
 * Tests that collections stay the same in the database and on disk: each is a row with a parent
 * folder and a title, and also a real folder under the library root. The tests insert, rename and
 * delete, then compare the stored rows, written as "parent|title", with the folders that exist.
 * Most of the cases aim at paths that could touch the wrong rows or folders, and at failures that
 * must leave both sides unchanged.
 */
#include "classdb/DbSQLite.h"
#include "classdb/tests/LibraryTest.h"

namespace fs = std::filesystem;

namespace {
class CollectionTest : public LibraryTest { };
} // namespace

TEST_F(CollectionTest, InsertMakesTheFoldersAndStoresTheParentRelativeToTheRoot)
{
    const int maths = AddCollection("", "Maths", 0);
    // The parent is given twice, as a path ending in a slash and as an id. The path is stored with
    // backslashes, so "Maths/" reads back as "Maths\".
    const int shapes = AddCollection("Maths/", "Shapes", maths);
    EXPECT_EQ(maths, 1);
    EXPECT_EQ(shapes, 2);
    EXPECT_TRUE(fs::is_directory(Folder("Maths/Zel_thumbnail_tmp")));
    EXPECT_TRUE(fs::is_directory(Folder("Maths/Shapes/Zel_thumbnail_tmp")));
    EXPECT_EQ(StoredCollections(), (QStringList{"|Maths", "Maths\\|Shapes"}));

    const std::vector<CollectionRecord> found = m_collections->Select(Located("Maths/", "Shapes"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].GetID(), shapes);
    EXPECT_EQ(found[0].GetParentID(), maths);
    EXPECT_EQ(found[0].GetDirectory(), "Maths\\");
    // The root is not part of the stored row, so a selected record comes back without it.
    EXPECT_TRUE(found[0].GetLibraryRoot().isEmpty());
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(CollectionTest, NamesThatWouldLeadOutsideTheLibraryAreRefused)
{
    AddCollection("", "Maths", 0);
    // A real folder beside the library gives the paths that lead out something to hit; it must
    // still be there and empty at the end.
    fs::create_directory(At("Outside"));
    struct Case {
        const char* parent;
        const char* title;
    };
    // Covers dot names, an empty title, both kinds of slash in a title, and parents that climb
    // out, one of them by way of the existing Maths folder.
    const Case cases[] = {{"", ".."}, {"", "."}, {"", ""}, {"", "a/b"}, {"", "..\\Outside"},
        {"../", "Outside"}, {"Maths/../../", "x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parent) + "|" + c.title);
        EXPECT_EQ(AddCollection(c.parent, c.title, 0), -1);
        // Delete and Update get id 1, the id of the existing Maths row, so the refusal has to come
        // from the path and not from an unknown id.
        EXPECT_FALSE(m_collections->Delete(Located(c.parent, c.title, 1)));
        EXPECT_FALSE(m_collections->Update(Located(c.parent, c.title, 1)));
    }
    CollectionRecord elsewhere = Located("", "x");
    // An absolute parent folder must be refused as well, not only a relative one that climbs.
    elsewhere.SetDirectory(PathText("Outside") + '/');
    EXPECT_EQ(m_collections->Insert(elsewhere), -1);

    EXPECT_EQ(StoredCollections(), QStringList{"|Maths"});
    EXPECT_TRUE(fs::is_directory(Folder("Maths")));
    EXPECT_TRUE(fs::is_empty(At("Outside")));
}

TEST_F(CollectionTest, DeleteRemovesTheSubtreeAndItsItemsButNotASiblingWithALongerName)
{
    const int a = AddCollection("", "A", 0);
    const int b = AddCollection("A/", "B", a);
    const int c = AddCollection("A/B/", "C", b);
    // BC shares its first letter with B: the rows below it lie in "A\BC\", which a prefix test for
    // "A\B" without the closing backslash would also match.
    const int bc = AddCollection("A/", "BC", a);
    AddCollection("A/BC/", "D", bc);
    for (int id : {b, c, bc}) {
        ItemRecord item;
        item.SetCollectionID(id);
        item.SetTitle(QString("item%1.png").arg(id));
        ASSERT_TRUE(m_items->Insert(item));
    }

    EXPECT_TRUE(m_collections->Delete(Located("A/", "B", b)));

    EXPECT_EQ(StoredCollections(), (QStringList{"|A", "A\\|BC", "A\\BC\\|D"}));
    ItemRecord query;
    for (int id : {b, c}) {
        query.SetCollectionID(id);
        EXPECT_TRUE(m_items->Select(query).empty()) << id;
    }
    query.SetCollectionID(bc);
    EXPECT_EQ(m_items->Select(query).size(), 1u);
    EXPECT_FALSE(fs::exists(Folder("A/B")));
    // The folder goes to the trash as a whole, with C still inside it.
    EXPECT_TRUE(fs::is_directory(TrashFiles() / "B" / "C"));
    EXPECT_TRUE(fs::is_directory(Folder("A/BC/D")));
}

TEST_F(CollectionTest, RenameRewritesOnlyTheFoldersBelowTheRenamedCollection)
{
    struct Case {
        const char* renamed;
        const char* sibling; // would match an unescaped or case-blind pattern
    };
    // In an SQL LIKE pattern an underscore matches any one character and a percent sign any run,
    // and ASCII case is ignored, so a_b would match aXb and Maths would match maths. The last pair
    // also needs a file system that tells upper from lower case.
    const Case cases[] = {{"a_b", "aXb"}, {"50%", "50% off"}, {"x^_", "x_"}, {"Maths", "maths"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renamed);
        const int renamed = AddCollection("", c.renamed, 0);
        AddCollection(QString(c.renamed) + '/', "Inner", renamed);
        // The sibling gets an Inner folder of its own, because it is the rows below a collection
        // that a loose pattern would rewrite by mistake.
        const int sibling = AddCollection("", c.sibling, 0);
        AddCollection(QString(c.sibling) + '/', "Inner", sibling);

        EXPECT_TRUE(m_collections->Update(Located("", "Renamed", renamed)));

        EXPECT_EQ(StoredCollections(),
            (QStringList{
                "|Renamed", "Renamed\\|Inner", QString("|") + c.sibling, QString(c.sibling) + "\\|Inner"}));
        EXPECT_TRUE(fs::is_directory(Folder("Renamed/Inner")));
        EXPECT_TRUE(fs::is_directory(Folder(std::string(c.sibling) + "/Inner")));
        EXPECT_FALSE(fs::exists(Folder(c.renamed)));

        // Both trees are removed so that the next case finds an empty library and the name Renamed
        // unused.
        ASSERT_TRUE(m_collections->Delete(Located("", "Renamed", renamed)));
        ASSERT_TRUE(m_collections->Delete(Located("", c.sibling, sibling)));
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(CollectionTest, ACaseOnlyRenameRewritesEachFolderBelowOnce)
{
    const int top = AddCollection("", "Folder", 0);
    const int sub = AddCollection("Folder/", "Sub", top);
    AddCollection("Folder/Sub/", "Deep", sub);

    // Old and new name differ only in case, so a match that ignored case would find the rewritten
    // rows again. Deep shows that just the first part changes: "Folder\Sub\" becomes
    // "folder\Sub\".
    EXPECT_TRUE(m_collections->Update(Located("", "folder", top)));

    EXPECT_EQ(StoredCollections(), (QStringList{"|folder", "folder\\|Sub", "folder\\Sub\\|Deep"}));
    EXPECT_TRUE(fs::is_directory(Folder("folder/Sub/Deep")));
}

TEST_F(CollectionTest, ARenameThatFailsOnDiskReportsFailureAndChangesNoRow)
{
    const int a = AddCollection("", "A", 0);
    AddCollection("A/", "Inner", a);
    AddCollection("", "B", 0);

    // The row of A and that of Inner must both keep their old values, since the folder could not
    // be moved.
    EXPECT_FALSE(m_collections->Update(Located("", "B", a))) << "the folder B is there already";
    EXPECT_FALSE(m_collections->Update(Located("", "C", 99))) << "no such collection";

    EXPECT_EQ(StoredCollections(), (QStringList{"|A", "A\\|Inner", "|B"}));
    EXPECT_TRUE(fs::is_directory(Folder("A/Inner")));
    EXPECT_TRUE(fs::is_directory(Folder("B")));
}

TEST_F(CollectionTest, ADatabaseHeldByTheOtherProgramStopsRenameAndDeleteBeforeTheDiskChanges)
{
    const int a = AddCollection("", "A", 0);
    CDbSQLite other;
    ASSERT_TRUE(other.Open(PathText("LibraryDB.db")));
    // SQLite allows one writer at a time, so while this connection holds the write lock the rename
    // and the delete cannot begin their own transaction.
    ASSERT_TRUE(other.Execute(u"BEGIN IMMEDIATE"));

    EXPECT_FALSE(m_collections->Update(Located("", "Renamed", a)));
    EXPECT_FALSE(m_collections->Delete(Located("", "A", a)));

    EXPECT_TRUE(fs::is_directory(Folder("A")));
    EXPECT_FALSE(fs::exists(Folder("Renamed")));
    // One message for each refused call.
    EXPECT_EQ(m_messages, (QStringList{"Invalid Database!", "Invalid Database!"}));
    // Nothing was written on this connection; the COMMIT only gives the lock back.
    ASSERT_TRUE(other.Execute(u"COMMIT"));
    EXPECT_EQ(StoredCollections(), QStringList{"|A"});
}

TEST_F(CollectionTest, SelectWantsARecordAsConstructed)
{
    AddCollection("", "A", 0);
    // Only the id is set, and the select finds nothing although the library holds a collection; a
    // record left as constructed finds it.
    CollectionRecord withID;
    withID.SetID(1);
    EXPECT_TRUE(m_collections->Select(withID).empty());
    EXPECT_TRUE(m_collections->Select(Located("", "Missing")).empty());
    EXPECT_EQ(m_collections->Select(CollectionRecord()).size(), 1u);
}
