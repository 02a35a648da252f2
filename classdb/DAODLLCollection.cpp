/*
 * Keeps the Collection table and the library's folders on disk in step. A record from a caller
 * carries an absolute parent folder, which collectionFolder checks and converts to the relative
 * form kept in the Directory column. Delete and Update change the disk and the rows within a
 * transaction and commit last, so a failure on disk stops the commit. Nested collections are found
 * by their stored folder prefix, not by ParentID.
 */
#include "classdb/DAODLLCollection.h"

#include "classdb/DbSQLite.h"
#include "classdb/LibraryPath.h"
#include "classdb/RecycleBin.h"
#include "classdb/Transaction.h"

#include <system_error>

namespace fs = std::filesystem;

namespace DataAccess {

namespace {
// Reads by the column order of CreateTable. The Directory set here is the stored one, relative to
// the library root, unlike the absolute one in records from callers.
CollectionRecord readCollection(CSqlStatement& statement)
{
    CollectionRecord record;
    record.SetID(statement.ValueInt(0));
    record.SetParentID(statement.ValueInt(1));
    record.SetTitle(statement.ValueString(2));
    record.SetDirectory(statement.ValueString(3));
    return record;
}

std::vector<CollectionRecord> readAll(CSqlStatement& statement)
{
    return statement.ReadRows(readCollection);
}

// A LIKE pattern that matches the text literally; '^' is the escape character because the
// stored folders use backslashes.
QString likeLiteral(const QString& text)
{
    QString pattern;
    for (QChar c : text) {
        // For example, "50%_a" becomes "50^%^_a", which matches only that text.
        if (c == u'%' || c == u'_' || c == u'^')
            pattern += u'^';
        pattern += c;
    }
    return pattern;
}

bool existsOnDisk(const fs::path& path)
{
    // symlink_status looks at the link itself, so a link with a missing target still counts as
    // present. The error_code overload keeps a failed lookup from throwing.
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The folder of the record's collection: the absolute parent folder and the title, checked to
// lie inside the library root.
struct CollectionFolder {
    // The value for the Directory column. It ends with a separator, since callers append the title
    // to it directly.
    QString relativeParent;
    // The parent only; callers add the title, which lets Update build the old and the new path
    // from it.
    fs::path parentOnDisk;
};

std::optional<CollectionFolder> collectionFolder(const CollectionRecord& record)
{
    // The title becomes a single path component below the parent, so it is checked before any path
    // is built.
    if (!LibraryPath::IsSafeName(record.GetTitle()))
        return std::nullopt;
    const std::optional<QString> relative
        = LibraryPath::RelativeFolder(record.GetDirectory(), record.GetLibraryRoot());
    if (!relative)
        return std::nullopt;
    const std::optional<fs::path> parent = LibraryPath::FolderOnDisk(record.GetLibraryRoot(), *relative);
    if (!parent)
        return std::nullopt;
    return CollectionFolder{*relative, *parent};
}
} // namespace

bool CDAODLLCollection::CreateTable()
{
    return m_db->Execute(
        u"CREATE TABLE Collection (ID INTEGER PRIMARY KEY, ParentID NUMERIC, Title, Directory)");
}

bool CDAODLLCollection::Delete(const CollectionRecord& record)
{
    const std::optional<CollectionFolder> location = collectionFolder(record);
    if (!location)
        return false;
    CTransaction transaction(*m_db);
    if (!transaction.Begin())
        return false;
    // The trailing backslash limits the match to real descendants: "Math\Old\" does not match
    // "Math\Older\".
    if (!DeleteRowsBelow(location->relativeParent + record.GetTitle() + u'\\'))
        return false;
    if (!DeleteCollectionRows(record.GetID()))
        return false;
    const fs::path folder = location->parentOnDisk / LibraryPath::ToPath(record.GetTitle());
    // A folder that is already gone does not block removing the rows. If moving it fails, the
    // method returns before the commit.
    if (existsOnDisk(folder) && !MoveToRecycleBin(folder))
        return false;
    return transaction.Commit();
}

int CDAODLLCollection::Insert(const CollectionRecord& record)
{
    const std::optional<CollectionFolder> location = collectionFolder(record);
    if (!location)
        return -1;
    const fs::path folder = location->parentOnDisk / LibraryPath::ToPath(record.GetTitle());
    std::error_code error;
    // An existing folder is not an error for create_directory, so it is taken over as it is. The
    // parent must exist, because only one level is created.
    fs::create_directory(folder, error);
    if (!error)
        fs::create_directory(folder / "Zel_thumbnail_tmp", error);
    if (error)
        return -1;
    if (!m_db->Execute(u"INSERT INTO Collection (ParentID, Title, Directory) VALUES (?, ?, ?)",
            {record.GetParentID(), record.GetTitle(), location->relativeParent}))
        return -1;
    // Looks the new row up again to learn the ID that SQLite assigned. If several rows share
    // parent and title, the last one returned wins; with none the result is -1.
    std::unique_ptr<CSqlStatement> statement
        = m_db->Prepare(u"SELECT * FROM Collection WHERE ParentID = ? AND Title = ?");
    statement->BindAll({record.GetParentID(), record.GetTitle()});
    int id = -1;
    while (statement->Step())
        id = statement->ValueInt(0);
    return id;
}

bool CDAODLLCollection::Update(const CollectionRecord& record)
{
    const std::optional<CollectionFolder> location = collectionFolder(record);
    if (!location)
        return false;
    CTransaction transaction(*m_db);
    if (!transaction.Begin())
        return false;
    // The record holds the new title, so the old one has to come from the stored row.
    const std::optional<CollectionRecord> stored = SelectByID(record.GetID());
    if (!stored || !LibraryPath::IsSafeName(stored->GetTitle()))
        return false;
    const fs::path oldFolder = location->parentOnDisk / LibraryPath::ToPath(stored->GetTitle());
    const fs::path newFolder = location->parentOnDisk / LibraryPath::ToPath(record.GetTitle());
    // The folder is renamed before the rows are written, so a refused rename leaves the table
    // untouched.
    if (!LibraryPath::RenameWithoutReplacing(oldFolder, newFolder))
        return false;
    // The && chain stops at the first failure, so the commit is reached only after the title and
    // all nested folders are updated.
    const bool written
        = m_db->Execute(u"UPDATE Collection SET Title = ? WHERE ID = ?", {record.GetTitle(), record.GetID()})
        && RewriteDirectoriesBelow(*stored, location->relativeParent, record.GetTitle())
        && transaction.Commit();
    // Gives the folder its old name back, to match rows that were not committed.
    if (!written)
        LibraryPath::RenameWithoutReplacing(newFolder, oldFolder);
    return written;
}

std::vector<CollectionRecord> CDAODLLCollection::Select(const CollectionRecord& record)
{
    // Lookup by ID or parent is not offered: both fields must be -1, otherwise the result is
    // empty.
    if (record.GetID() != -1 || record.GetParentID() != -1)
        return {};
    // Without both a folder and a title there is nothing to match, so all collections are
    // returned, ordered by parent ID.
    if (record.GetDirectory().isEmpty() || record.GetTitle().isEmpty()) {
        std::unique_ptr<CSqlStatement> statement
            = m_db->Prepare(u"SELECT * FROM Collection ORDER BY ParentID");
        return readAll(*statement);
    }
    const std::optional<QString> relative
        = LibraryPath::RelativeFolder(record.GetDirectory(), record.GetLibraryRoot());
    if (!relative)
        return {};
    std::unique_ptr<CSqlStatement> statement
        = m_db->Prepare(u"SELECT * FROM Collection WHERE Directory = ? AND Title = ?");
    statement->BindAll({*relative, record.GetTitle()});
    return readAll(*statement);
}

std::optional<CollectionRecord> CDAODLLCollection::SelectByID(int id)
{
    std::unique_ptr<CSqlStatement> statement = m_db->Prepare(u"SELECT * FROM Collection WHERE ID = ?");
    statement->BindAll({id});
    if (!statement->Step())
        return std::nullopt;
    return readCollection(*statement);
}

// Removes every collection whose stored folder begins with the prefix, and their items.
bool CDAODLLCollection::DeleteRowsBelow(const QString& prefix)
{
    std::unique_ptr<CSqlStatement> statement = m_db->Prepare(u"SELECT * FROM Collection ORDER BY ParentID");
    const std::vector<CollectionRecord> rows = readAll(*statement);
    // Reading also ends on an error, so Failed is needed to tell a complete list from a cut-off
    // one before anything is deleted.
    if (statement->Failed())
        return false;
    for (const CollectionRecord& row : rows) {
        if (row.GetDirectory().startsWith(prefix) && !DeleteCollectionRows(row.GetID()))
            return false;
    }
    return true;
}

bool CDAODLLCollection::DeleteCollectionRows(int id)
{
    // Items go first, so no item row is left pointing to a collection that has been removed.
    return m_db->Execute(u"DELETE FROM Item WHERE CollectionID = ?", {id})
        && m_db->Execute(u"DELETE FROM Collection WHERE ID = ?", {id});
}

bool CDAODLLCollection::RewriteDirectoriesBelow(
    const CollectionRecord& renamed, const QString& relativeParent, const QString& newTitle)
{
    const QString oldPrefix = relativeParent + renamed.GetTitle() + u'\\';
    std::unique_ptr<CSqlStatement> statement
        = m_db->Prepare(u"SELECT * FROM Collection WHERE Directory LIKE ? ESCAPE '^'");
    statement->BindAll({likeLiteral(oldPrefix) + u'%'});
    const std::vector<CollectionRecord> below = readAll(*statement);
    if (statement->Failed())
        return false;
    for (const CollectionRecord& row : below) {
        // LIKE ignores case, folder names on disk do not.
        if (!row.GetDirectory().startsWith(oldPrefix))
            continue;
        // mid keeps the text from the prefix's final backslash on. With parent "Math\", old title
        // "Old" and new title "New", the prefix has 9 characters; "Math\Old\Sub\" leaves "\Sub\"
        // and becomes "Math\New\Sub\".
        const QString directory
            = renamed.GetDirectory() + newTitle + row.GetDirectory().mid(oldPrefix.size() - 1);
        if (!m_db->Execute(u"UPDATE Collection SET Directory = ? WHERE ID = ?", {directory, row.GetID()}))
            return false;
    }
    return true;
}

} // namespace DataAccess
