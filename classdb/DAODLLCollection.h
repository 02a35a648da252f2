/*
 * Declares the access object that manages collections both as table rows and as library folders.
 * Unlike a pointer into a member list, the vector returned by Select belongs to the caller.
 */
#pragma once

#include "classdb/DAOCollectionBase.h"

#include <optional>

class CDbSQLite;

namespace DataAccess {

class CDAODLLCollection : public CDAOCollectionBase {
public:
    explicit CDAODLLCollection(CDbSQLite* db)
        : m_db(db)
    {
    }

    bool CreateTable() override;
    bool Delete(const CollectionRecord& record) override;
    int Insert(const CollectionRecord& record) override;
    bool Update(const CollectionRecord& record) override;
    std::vector<CollectionRecord> Select(const CollectionRecord& record) override;

private:
    std::optional<CollectionRecord> SelectByID(int id);
    bool DeleteRowsBelow(const QString& prefix);
    bool DeleteCollectionRows(int id);
    // Needs the row as it was before the rename, since its old title forms the prefix to search
    // for.
    bool RewriteDirectoriesBelow(
        const CollectionRecord& renamed, const QString& relativeParent, const QString& newTitle);

    CDbSQLite* m_db;
};

} // namespace DataAccess
