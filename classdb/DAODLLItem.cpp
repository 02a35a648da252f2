/*
 * Manages the Item table together with the files that the items stand for. Delete and Update
 * derive the collection's folder from its stored row through CollectionFolder and work on files
 * there, while Insert copies between the paths given in the record. Files are handled before the
 * row, so a failed file step leaves the table as it was. The record's fields change meaning by
 * method: Artist is the library root in Delete and Update, a search text in Select and stored data
 * in Insert.
 */
#include "classdb/DAODLLItem.h"

#include "classdb/DbSQLite.h"
#include "classdb/LibraryPath.h"
#include "classdb/RecycleBin.h"

#include <system_error>

namespace fs = std::filesystem;

namespace DataAccess {

namespace {
// Positions follow the column order of CreateTable. Column 0, the row's own ID, is not copied into
// the record.
ItemRecord readItem(CSqlStatement& statement)
{
    ItemRecord record;
    record.SetCollectionID(statement.ValueInt(1));
    record.SetType(statement.ValueInt(2));
    record.SetSize(statement.ValueString(3));
    record.SetArtist(statement.ValueString(4));
    record.SetTime(statement.ValueString(5));
    record.SetPage(statement.ValueString(6));
    record.SetTitle(statement.ValueString(7));
    return record;
}

std::vector<ItemRecord> readAll(CSqlStatement& statement)
{
    return statement.ReadRows(readItem);
}

bool existsOnDisk(const fs::path& path)
{
    std::error_code error;
    // The empty check lets callers pass an optional path without testing it first.
    return !path.empty() && fs::exists(fs::symlink_status(path, error));
}

// An empty path names nothing to remove; any other must lie below the folder.
bool insideFolder(const fs::path& path, const std::optional<fs::path>& folder)
{
    if (path.empty())
        return true;
    if (!folder || folder->empty())
        return false;
    // Works on the path text alone. For the folder "lib/a", "lib/a/x.png" gives "x.png" and
    // passes; "lib/b/x.png" gives "../b/x.png" and is refused, as is the folder itself, which
    // gives ".".
    const fs::path relative = path.lexically_normal().lexically_relative(folder->lexically_normal());
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// A whiteboard document's thumbnail is named after the document without its extension,
// any other item's after the whole file name.
QString thumbnailName(const QString& title, bool isDocument)
{
    // "notes.kbx" gives "notes", while "photo.jpg" gives "photo.jpg.png".
    return isDocument ? QString(title).remove(QStringLiteral(".kbx")) : title + QStringLiteral(".png");
}

// Takes the paths in the order of the forward rename and swaps them itself. With moved false it
// does nothing, so callers need no test of their own.
void renameBack(bool moved, const fs::path& from, const fs::path& to)
{
    if (moved)
        LibraryPath::RenameWithoutReplacing(to, from);
}
} // namespace

bool CDAODLLItem::CreateTable()
{
    return m_db->Execute(u"CREATE TABLE Item (ID INTEGER PRIMARY KEY, CollectionID NUMERIC, Type NUMERIC, "
                         u"Size, Artist, Time, Page, Title)");
}

bool CDAODLLItem::Delete(const ItemRecord& record)
{
    const fs::path libraryFile = LibraryPath::ToPath(record.GetLibraryPath());
    const fs::path sourceFile = LibraryPath::ToPath(record.GetSourcePath());
    // Only files of the item's own collection folder go to the recycle bin, whatever paths the
    // record names.
    const std::optional<fs::path> folder = CollectionFolder(record.GetCollectionID(), record.GetArtist());
    // Both paths are checked before either file is touched, so a refused source path leaves the
    // library file in place.
    if (!insideFolder(libraryFile, folder) || !insideFolder(sourceFile, folder))
        return false;
    if (existsOnDisk(libraryFile) && !MoveToRecycleBin(libraryFile))
        return false;
    // The result is ignored: a source file that cannot be recycled does not stop the row from
    // being deleted.
    if (existsOnDisk(sourceFile))
        MoveToRecycleBin(sourceFile);
    return m_db->Execute(u"DELETE FROM Item WHERE CollectionID = ? AND Title = ?",
        {record.GetCollectionID(), record.GetTitle()});
}

bool CDAODLLItem::Insert(const ItemRecord& record)
{
    // An empty source path means there is nothing to copy and only the row is written. Otherwise
    // an existing library file is overwritten, and a failed copy adds no row.
    if (!record.GetSourcePath().isEmpty()) {
        std::error_code error;
        fs::copy_file(LibraryPath::ToPath(record.GetSourcePath()),
            LibraryPath::ToPath(record.GetLibraryPath()), fs::copy_options::overwrite_existing, error);
        if (error)
            return false;
    }
    return m_db->Execute(u"INSERT INTO Item (CollectionID, Type, Size, Artist, Time, Page, Title) VALUES (?, "
                         u"?, ?, ?, ?, ?, ?)",
        {record.GetCollectionID(), record.GetType(), record.GetSize(), record.GetArtist(), record.GetTime(),
            record.GetPage(), record.GetTitle()});
}

bool CDAODLLItem::Update(const ItemRecord& record)
{
    // Here Artist holds the library root, SourcePath the old title and LibraryPath the new one;
    // neither title is a full path, which IsSafeName checks.
    const QString& root = record.GetArtist();
    const QString& oldTitle = record.GetSourcePath();
    const QString& newTitle = record.GetLibraryPath();
    if (root.isEmpty() || !LibraryPath::IsSafeName(oldTitle) || !LibraryPath::IsSafeName(newTitle))
        return false;
    const std::optional<fs::path> folder = CollectionFolder(record.GetCollectionID(), root);
    if (!folder)
        return false;
    const fs::path oldFile = *folder / LibraryPath::ToPath(oldTitle);
    const fs::path newFile = *folder / LibraryPath::ToPath(newTitle);

    // Decided by the old title alone and used for both names, so the two thumbnails follow the
    // same naming rule.
    const bool isDocument = oldTitle.endsWith(QStringLiteral(".kbx"));
    const QString oldThumbnailName = thumbnailName(oldTitle, isDocument);
    const QString newThumbnailName = thumbnailName(newTitle, isDocument);
    const fs::path thumbnails = *folder / "Zel_thumbnail_tmp";
    const fs::path oldThumbnail = thumbnails / LibraryPath::ToPath(oldThumbnailName);
    const fs::path newThumbnail = thumbnails / LibraryPath::ToPath(newThumbnailName);
    // A missing or unmovable thumbnail does not stop the rename. The flag records whether it
    // really moved, so that only a completed move is undone later.
    const bool thumbnailMoved = LibraryPath::IsSafeName(oldThumbnailName)
        && LibraryPath::IsSafeName(newThumbnailName) && existsOnDisk(oldThumbnail)
        && LibraryPath::RenameWithoutReplacing(oldThumbnail, newThumbnail);

    if (!LibraryPath::RenameWithoutReplacing(oldFile, newFile)) {
        renameBack(thumbnailMoved, oldThumbnail, newThumbnail);
        return false;
    }
    if (!m_db->Execute(u"UPDATE Item SET Title = ? WHERE CollectionID = ? AND Title = ?",
            {newTitle, record.GetCollectionID(), oldTitle})) {
        // The file has certainly been renamed at this point, hence the fixed true. Undoing runs in
        // reverse order: file first, then thumbnail.
        renameBack(true, oldFile, newFile);
        renameBack(thumbnailMoved, oldThumbnail, newThumbnail);
        return false;
    }
    return true;
}

std::vector<ItemRecord> CDAODLLItem::Select(const ItemRecord& record)
{
    // Only listing within one collection is supported: the ID must be -1 and the collection ID not
    // negative.
    if (record.GetID() != -1 || record.GetCollectionID() < 0)
        return {};
    // Artist carries the search text and takes precedence over Title. Matching is done here
    // because toLower also folds non-ASCII letters, which SQLite's built-in LIKE does not.
    const QString search = record.GetArtist().toLower();
    if (!search.isEmpty()) {
        std::unique_ptr<CSqlStatement> statement
            = m_db->Prepare(u"SELECT * FROM Item WHERE CollectionID = ?");
        statement->BindAll({record.GetCollectionID()});
        std::vector<ItemRecord> found;
        for (ItemRecord& item : readAll(*statement)) {
            if (item.GetTitle().toLower().contains(search))
                found.push_back(std::move(item));
        }
        return found;
    }
    if (!record.GetTitle().isEmpty()) {
        std::unique_ptr<CSqlStatement> statement
            = m_db->Prepare(u"SELECT * FROM Item WHERE CollectionID = ? AND Title LIKE ?");
        // The title serves as the LIKE pattern, so ASCII case is ignored and % or _ act as
        // wildcards.
        statement->BindAll({record.GetCollectionID(), record.GetTitle()});
        return readAll(*statement);
    }
    std::unique_ptr<CSqlStatement> statement = m_db->Prepare(u"SELECT * FROM Item WHERE CollectionID = ?");
    statement->BindAll({record.GetCollectionID()});
    return readAll(*statement);
}

// The collection's folder from its stored row, or nothing when the row is missing or would
// lead outside the library.
std::optional<fs::path> CDAODLLItem::CollectionFolder(int collectionID, const QString& root)
{
    std::unique_ptr<CSqlStatement> statement = m_db->Prepare(u"SELECT * FROM Collection WHERE ID = ?");
    statement->BindAll({collectionID});
    if (!statement->Step())
        return std::nullopt;
    // Columns 2 and 3 are Title and Directory of the Collection table. Directory names the parent
    // folder relative to the root, so the title is added last.
    const QString title = statement->ValueString(2);
    const std::optional<fs::path> parent = LibraryPath::FolderOnDisk(root, statement->ValueString(3));
    if (!parent || !LibraryPath::IsSafeName(title))
        return std::nullopt;
    return *parent / LibraryPath::ToPath(title);
}

} // namespace DataAccess
