/*
 * Runs the item store against real files and rows: inserting copies a file, renaming changes file,
 * thumbnail and row together, and deleting moves the files to the trash and drops the row. Each
 * test starts from the library of LibraryTest plus one collection, "Animals". An ItemRecord is
 * both data and argument, and its fields change meaning with the call: column values for Insert,
 * filters for Select, names or paths and the library root for Update and Delete. Tests of refused
 * calls also check that files and rows stayed as they were.
 */
#include "classdb/DbSQLite.h"
#include "classdb/tests/LibraryTest.h"

namespace fs = std::filesystem;

namespace {
class ItemTest : public LibraryTest {
protected:
    void SetUp() override
    {
        // Must come first: it sets m_root and creates m_collections, which AddCollection uses on
        // the next line.
        LibraryTest::SetUp();
        m_animals = AddCollection("", "Animals", 0);
    }

    // Sets neither a source nor a library path, so the insert stores a row without copying a file;
    // tests that need the file write it themselves. A negative collectionID stands for m_animals.
    bool AddItem(const QString& title, int collectionID = -1)
    {
        ItemRecord item;
        item.SetCollectionID(collectionID < 0 ? m_animals : collectionID);
        item.SetType(2);
        item.SetTitle(title);
        return m_items->Insert(item);
    }

    // Sorted, so expectations don't depend on the row order of Select. The sort is case-sensitive:
    // "Cats.png" comes before "bobcat.jpg", and expected lists must follow that.
    QStringList Titles(const ItemRecord& query)
    {
        QStringList titles;
        for (const ItemRecord& item : m_items->Select(query))
            titles << item.GetTitle();
        titles.sort();
        return titles;
    }

    // Builds the argument of Update, where Artist carries the library root, SourcePath the old
    // title and LibraryPath the new title. Both are bare titles here, not full paths as in Insert
    // and Delete.
    ItemRecord Rename(const QString& oldTitle, const QString& newTitle) const
    {
        ItemRecord record;
        record.SetArtist(m_root);
        record.SetSourcePath(oldTitle);
        record.SetLibraryPath(newTitle);
        record.SetCollectionID(m_animals);
        return record;
    }

    int m_animals = -1;
};
} // namespace

TEST_F(ItemTest, InsertCopiesTheSourceFileAndStoresEveryColumn)
{
    WriteFile(At("camera/cat.jpg"), "jpeg");
    ItemRecord item;
    item.SetSourcePath(PathText("camera/cat.jpg"));
    // For Insert this is the full target path of the copy, file name included.
    item.SetLibraryPath(PathText("Library/Animals/cat.jpg"));
    item.SetCollectionID(m_animals);
    item.SetType(3);
    item.SetSize("4 B");
    item.SetArtist("Ann");
    item.SetTime("0:00");
    item.SetPage("1");
    item.SetTitle("cat.jpg");
    ASSERT_TRUE(m_items->Insert(item));
    EXPECT_EQ(ReadFile(Folder("Animals/cat.jpg")), "jpeg");

    ItemRecord query;
    query.SetCollectionID(m_animals);
    const std::vector<ItemRecord> stored = m_items->Select(query);
    ASSERT_EQ(stored.size(), 1u);
    // Select leaves the ID at -1 even for a stored row, so a caller can't take the row's ID from
    // its result.
    EXPECT_EQ(stored[0].GetID(), -1);
    EXPECT_EQ(stored[0].GetCollectionID(), m_animals);
    EXPECT_EQ(stored[0].GetType(), 3);
    EXPECT_EQ(QStringList({stored[0].GetSize(), stored[0].GetArtist(), stored[0].GetTime(),
                  stored[0].GetPage(), stored[0].GetTitle()}),
        (QStringList{"4 B", "Ann", "0:00", "1", "cat.jpg"}));
    EXPECT_TRUE(stored[0].GetSourcePath().isEmpty());

    // With a source that does not exist, Insert returns false and adds no row, so the count stays
    // at one.
    item.SetSourcePath(PathText("camera/missing.jpg"));
    EXPECT_FALSE(m_items->Insert(item));
    EXPECT_EQ(m_items->Select(query).size(), 1u);
}

TEST_F(ItemTest, SelectFiltersBySearchTextOrTitlePattern)
{
    for (const char* title : {"Cats.png", "bobcat.jpg", "dog.jpg"})
        ASSERT_TRUE(AddItem(title));
    // This title would match both "cat" and "%.jpg", so its absence from every result below shows
    // that Select keeps to the collection asked for.
    ASSERT_TRUE(AddItem("wildcat.jpg", AddCollection("", "Other", 0)));

    struct Case {
        const char* search;
        const char* pattern;
        QStringList titles;
    };
    // The search text matches anywhere in the title and ignores case, while the pattern works like
    // SQL LIKE. When both are set the search text wins: "cat" with "%.jpg" still finds "Cats.png",
    // which the pattern alone would drop. With both empty the whole collection comes back.
    const Case cases[] = {
        {"CAT", "", {"Cats.png", "bobcat.jpg"}},
        {"", "%.jpg", {"bobcat.jpg", "dog.jpg"}},
        {"cat", "%.jpg", {"Cats.png", "bobcat.jpg"}},
        {"", "", {"Cats.png", "bobcat.jpg", "dog.jpg"}},
        {"horse", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.search) + "|" + c.pattern);
        ItemRecord query;
        query.SetCollectionID(m_animals);
        // In a query Artist holds the search text and Title the pattern; neither is compared with
        // the artist column.
        query.SetArtist(c.search);
        query.SetTitle(c.pattern);
        EXPECT_EQ(Titles(query), c.titles);
    }
    // Without the ID this query would list three items; with it the result is empty. A query for a
    // collection must therefore leave the ID unset.
    ItemRecord withID;
    withID.SetID(1);
    withID.SetCollectionID(m_animals);
    EXPECT_TRUE(m_items->Select(withID).empty());
}

TEST_F(ItemTest, UpdateRenamesTheFileItsThumbnailAndTheRow)
{
    struct Case {
        const char* oldTitle;
        const char* newTitle;
        const char* oldThumbnail;
        const char* newThumbnail;
    };
    // The thumbnail's name depends on the extension: "lesson.kbx" drops it and has the thumbnail
    // "lesson", while "dog.jpg" keeps it and gains ".png", giving "dog.jpg.png". Both rules must
    // apply to the old and the new title.
    const Case cases[] = {
        {"lesson.kbx", "unit1.kbx", "lesson", "unit1"},
        {"dog.jpg", "puppy.jpg", "dog.jpg.png", "puppy.jpg.png"},
    };
    const fs::path thumbnails = Folder("Animals/Zel_thumbnail_tmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldTitle);
        WriteFile(Folder("Animals") / c.oldTitle, "file");
        WriteFile(thumbnails / c.oldThumbnail, "thumb");
        ASSERT_TRUE(AddItem(c.oldTitle));

        EXPECT_TRUE(m_items->Update(Rename(c.oldTitle, c.newTitle)));

        EXPECT_EQ(ReadFile(Folder("Animals") / c.newTitle), "file");
        EXPECT_EQ(ReadFile(thumbnails / c.newThumbnail), "thumb");
        EXPECT_FALSE(fs::exists(Folder("Animals") / c.oldTitle));
        EXPECT_FALSE(fs::exists(thumbnails / c.oldThumbnail));
        ItemRecord query;
        query.SetCollectionID(m_animals);
        // The new title contains no % or _, so as a pattern it matches just that title.
        query.SetTitle(c.newTitle);
        EXPECT_EQ(Titles(query), QStringList{c.newTitle});
    }
}

TEST_F(ItemTest, UpdateRefusesWhatWouldReplaceOrLeaveTheCollection)
{
    WriteFile(Folder("Animals/dog.jpg"), "dog");
    WriteFile(Folder("Animals/Zel_thumbnail_tmp/dog.jpg.png"), "thumb");
    WriteFile(Folder("Animals/cat.jpg"), "cat");
    WriteFile(At("outside.jpg"), "outside");
    ASSERT_TRUE(AddItem("dog.jpg"));
    ASSERT_TRUE(AddItem("cat.jpg"));

    // The target exists, both as a file and as a row, and must not be overwritten.
    EXPECT_FALSE(m_items->Update(Rename("dog.jpg", "cat.jpg")));
    EXPECT_FALSE(m_items->Update(Rename("dog.jpg", "../../outside.jpg")));
    // The old name is checked too. From Library/Animals, "../../outside.jpg" reaches the file
    // written above, and a rename would pull it into the collection.
    EXPECT_FALSE(m_items->Update(Rename("../../outside.jpg", "x.jpg")));
    EXPECT_FALSE(m_items->Update(Rename("dog.jpg", "")));
    ItemRecord noRoot = Rename("dog.jpg", "puppy.jpg");
    // Without the root in Artist the collection's folder can't be located on disk, so nothing may
    // be renamed.
    noRoot.SetArtist("");
    EXPECT_FALSE(m_items->Update(noRoot));
    ItemRecord noCollection = Rename("dog.jpg", "puppy.jpg");
    // No collection has the ID 99, so there is no stored folder to work in.
    noCollection.SetCollectionID(99);
    EXPECT_FALSE(m_items->Update(noCollection));

    // After six refused calls, the files, the thumbnail and both rows must be as they were at the
    // start.
    EXPECT_EQ(ReadFile(Folder("Animals/dog.jpg")), "dog");
    EXPECT_EQ(ReadFile(Folder("Animals/cat.jpg")), "cat");
    EXPECT_EQ(ReadFile(Folder("Animals/Zel_thumbnail_tmp/dog.jpg.png")), "thumb");
    EXPECT_EQ(ReadFile(At("outside.jpg")), "outside");
    ItemRecord query;
    query.SetCollectionID(m_animals);
    EXPECT_EQ(Titles(query), (QStringList{"cat.jpg", "dog.jpg"}));
}

TEST_F(ItemTest, UpdateTrustsNoStoredFolderThatLeadsOutside)
{
    // A second connection writes the row straight into the table, because the collection DAO is
    // not the way to get such a folder stored.
    CDbSQLite db;
    ASSERT_TRUE(db.Open(PathText("LibraryDB.db")));
    // The stored folder "..\" followed by the title "Library" leads to Library/../Library, which
    // is the root itself. The dog.jpg written there therefore exists, and a missing file can't be
    // what makes Update refuse.
    ASSERT_TRUE(db.Execute(u"INSERT INTO Collection (ID, ParentID, Title, Directory) VALUES (50, 0, ?, ?)",
        {QStringLiteral("Library"), QStringLiteral("..\\")}));
    WriteFile(At("Library/dog.jpg"), "dog");
    ItemRecord rename = Rename("dog.jpg", "puppy.jpg");
    rename.SetCollectionID(50);
    EXPECT_FALSE(m_items->Update(rename));
    EXPECT_TRUE(fs::exists(At("Library/dog.jpg")));
}

TEST_F(ItemTest, DeleteMovesBothFilesToTheRecycleBinAndRemovesTheRow)
{
    WriteFile(Folder("Animals/dog.jpg"), "dog");
    WriteFile(Folder("Animals/Zel_thumbnail_tmp/dog.jpg.png"), "thumb");
    ASSERT_TRUE(AddItem("dog.jpg"));
    ASSERT_TRUE(AddItem("cat.jpg"));

    ItemRecord item;
    // Delete takes full paths: LibraryPath for the file and SourcePath for its thumbnail. Title
    // and collection pick the row, and Artist carries the library root again.
    item.SetLibraryPath(QString::fromStdString(Folder("Animals/dog.jpg").string()));
    item.SetSourcePath(QString::fromStdString(Folder("Animals/Zel_thumbnail_tmp/dog.jpg.png").string()));
    item.SetCollectionID(m_animals);
    item.SetTitle("dog.jpg");
    item.SetArtist(m_root);
    EXPECT_TRUE(m_items->Delete(item));

    EXPECT_EQ(ReadFile(TrashFiles() / "dog.jpg"), "dog");
    EXPECT_EQ(ReadFile(TrashFiles() / "dog.jpg.png"), "thumb");
    EXPECT_FALSE(fs::exists(Folder("Animals/dog.jpg")));
    ItemRecord query;
    query.SetCollectionID(m_animals);
    // The other row of the same collection stays, so the row is picked by title and not by
    // collection alone.
    EXPECT_EQ(Titles(query), QStringList{"cat.jpg"});
}

TEST_F(ItemTest, DeleteTrashesNothingOutsideTheItemsCollectionFolder)
{
    WriteFile(At("elsewhere/notes.txt"), "notes");
    WriteFile(Folder("Animals/Zel_thumbnail_tmp/dog.jpg.png"), "thumb");
    ASSERT_TRUE(AddItem("dog.jpg"));
    const QString animals = QString::fromStdString(Folder("Animals").string());
    struct Case {
        QString libraryPath;
        QString root;
    } cases[] = {
        {PathText("elsewhere/notes.txt"), m_root}, // another folder
        {animals + "/../../elsewhere/notes.txt", m_root}, // led out by ".."
        {animals, m_root}, // the collection folder itself
        {animals + "/Zel_thumbnail_tmp/dog.jpg.png", QString()}, // no library root to check by
    };
    for (const Case& c : cases) {
        // SourcePath stays unset, so each case turns on LibraryPath and the root alone.
        ItemRecord item;
        item.SetLibraryPath(c.libraryPath);
        item.SetCollectionID(m_animals);
        item.SetTitle("dog.jpg");
        item.SetArtist(c.root);
        EXPECT_FALSE(m_items->Delete(item)) << c.libraryPath.toStdString();
    }
    EXPECT_EQ(ReadFile(At("elsewhere/notes.txt")), "notes");
    // The file of the last case lies inside the collection's folder and still stays, because the
    // call named no root.
    EXPECT_TRUE(fs::exists(Folder("Animals/Zel_thumbnail_tmp/dog.jpg.png")));
    ItemRecord query;
    query.SetCollectionID(m_animals);
    EXPECT_EQ(Titles(query), QStringList{"dog.jpg"}) << "the row stays too";
}
