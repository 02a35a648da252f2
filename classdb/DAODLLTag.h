#pragma once

#include <memory>

class CDbSQLite;

namespace DataAccess {

// The library's table of item tags (ItemID, Tag); the whiteboard only makes it with a new
// library.
class CDAODLLTag {
public:
    explicit CDAODLLTag(CDbSQLite* db)
        : m_db(db)
    {
    }

    bool CreateTable();

private:
    CDbSQLite* m_db;
};

} // namespace DataAccess
