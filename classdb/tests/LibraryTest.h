#pragma once
// A library folder with an empty "LibraryDB.db" beside it.

#include "classdb/FactoryResource.h"
#include "classdb/tests/TempFolderTest.h"

class LibraryTest : public TempFolderTest {
protected:
    void SetUp() override;

    // Adds a collection under the parent folder given relative to the root ("" or "A/B/").
    int AddCollection(const QString& parent, const QString& title, int parentID);
    CollectionRecord Located(const QString& parent, const QString& title, int id = -1) const;
    // "Directory|Title" of every collection, in ID order.
    QStringList StoredCollections();
    std::filesystem::path Folder(const std::string& relative) const { return At("Library/" + relative); }

    QString m_root;
    std::unique_ptr<DataAccess::CFactoryResource> m_factory = DataAccess::NewFactoryDLLSQLite();
    std::unique_ptr<DataAccess::CDAOCollectionBase> m_collections;
    std::unique_ptr<DataAccess::CDAOItemBase> m_items;
};
