#pragma once
// Changes of several statements that stand or fall together. The write lock is taken at
// Begin, so a database held by the other program fails before any folder on disk is touched.
// A transaction not committed is rolled back when it goes out of scope.

class CDbSQLite;

class CTransaction {
public:
    explicit CTransaction(CDbSQLite& db)
        : m_db(db)
    {
    }
    ~CTransaction();
    CTransaction(const CTransaction&) = delete;
    CTransaction& operator=(const CTransaction&) = delete;

    bool Begin();
    bool Commit();
    void Rollback();

private:
    CDbSQLite& m_db;
    bool m_active = false;
};
