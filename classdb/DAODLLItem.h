/*
 * Declares the access object for the items of a collection, which keeps rows and files together.
 */
#pragma once

#include "classdb/DAOItemBase.h"

#include <filesystem>
#include <optional>

class CDbSQLite;

namespace DataAccess {

class CDAODLLItem : public CDAOItemBase {
public:
    explicit CDAODLLItem(CDbSQLite* db)
        : m_db(db)
    {
    }

    bool CreateTable() override;
    bool Delete(const ItemRecord& record) override;
    bool Insert(const ItemRecord& record) override;
    bool Update(const ItemRecord& record) override;
    std::vector<ItemRecord> Select(const ItemRecord& record) override;

private:
    // root is the library root; the result is empty if the collection's folder cannot be
    // established.
    std::optional<std::filesystem::path> CollectionFolder(int collectionID, const QString& root);

    CDbSQLite* m_db;
};

} // namespace DataAccess
