/*
 * Tracks an open transaction with a flag set by a successful Begin, so Rollback and the destructor
 * do nothing after a Commit.
 */
#include "classdb/Transaction.h"

#include "classdb/DbSQLite.h"

#include <sqlite3.h>

CTransaction::~CTransaction()
{
    Rollback();
}

bool CTransaction::Begin()
{
    m_active = m_db.Execute(u"BEGIN IMMEDIATE");
    return m_active;
}

bool CTransaction::Commit()
{
    if (!m_active)
        return false;
    if (!m_db.Execute(u"COMMIT")) {
        // A failed COMMIT can leave the transaction open, so it is ended here and the write lock
        // released.
        Rollback();
        return false;
    }
    m_active = false;
    return true;
}

void CTransaction::Rollback()
{
    if (!m_active)
        return;
    m_active = false;
    // Some errors end the transaction inside SQLite already.
    if (m_db.Handle() && !sqlite3_get_autocommit(m_db.Handle()))
        m_db.Execute(u"ROLLBACK");
}
