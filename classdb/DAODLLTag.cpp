/*
 * Creates the Tag table with a single statement on the borrowed connection.
 */
#include "classdb/DAODLLTag.h"

#include "classdb/DbSQLite.h"

namespace DataAccess {

bool CDAODLLTag::CreateTable()
{
    return m_db->Execute(u"CREATE TABLE Tag (ItemID NUMERIC, Tag)");
}

} // namespace DataAccess
