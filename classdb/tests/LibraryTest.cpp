/*
 * Sets up the library folder, database and tables that derived tests start from, and helps them
 * add collections and read them back. SetUp must finish before the helpers are used, as they rely
 * on m_root and m_collections.
 */
#include "classdb/tests/LibraryTest.h"

#include <algorithm>

void LibraryTest::SetUp()
{
    TempFolderTest::SetUp();
    std::filesystem::create_directories(At("Library"));
    // Ends in a slash so that Located can append a parent such as "A/B/" directly.
    m_root = PathText("Library") + '/';
    ASSERT_TRUE(m_factory->CreateDatabase(PathText("LibraryDB.db")));
    m_collections = m_factory->CreateCollectionDAO();
    m_items = m_factory->CreateItemDAO();
    ASSERT_TRUE(m_collections->CreateTable());
    ASSERT_TRUE(m_items->CreateTable());
}

CollectionRecord LibraryTest::Located(const QString& parent, const QString& title, int id) const
{
    CollectionRecord record;
    record.SetDirectory(m_root + parent);
    record.SetTitle(title);
    record.SetLibraryRoot(m_root);
    record.SetID(id);
    return record;
}

int LibraryTest::AddCollection(const QString& parent, const QString& title, int parentID)
{
    CollectionRecord record = Located(parent, title);
    record.SetParentID(parentID);
    // Passes on the result of Insert, which callers use as the new collection's ID.
    return m_collections->Insert(record);
}

QStringList LibraryTest::StoredCollections()
{
    // A record with nothing set asks for every collection.
    std::vector<CollectionRecord> rows = m_collections->Select(CollectionRecord());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.GetID() < b.GetID(); });
    QStringList stored;
    for (const CollectionRecord& row : rows)
        stored << row.GetDirectory() + '|' + row.GetTitle();
    return stored;
}
