/*
 * Moves button profiles between the SQLite file and the dialog's in-memory list. Opening must
 * succeed first: with no connection, loading gives an empty list and saving writes nothing.
 * Loading reads both tables by column position and yields entries marked as stored; the dialog
 * then changes only their state, and saving turns each state into one insert, delete or update.
 * The writes share one connection, whose last inserted row and change count steer the statement
 * that follows, so their order matters.
 */
#include "pentools/buttonsetup/ProfileDatabase.h"

#include "classdb/DBException.h"
#include "pentools/common/PenSettingsFiles.h"

#include <fstream>

namespace {

bool canRead(const std::filesystem::path& file)
{
    std::error_code error;
    // Opening a directory for reading can succeed on some platforms, so the file type is checked
    // before the trial open. The error code keeps a missing path from throwing.
    return std::filesystem::is_regular_file(file, error) && std::ifstream(file, std::ios::binary).good();
}

QString pathText(const std::filesystem::path& path)
{
    // UTF-16 carries non-ASCII folder names into Qt without depending on the locale's narrow
    // encoding.
    return QString::fromStdU16String(path.u16string());
}

} // namespace

std::filesystem::path ProfileDatabase::DatabasePath(const PenToolFolders& folders)
{
    return PenDatabaseFolder(folders.documents / "boardapp") / kProfileDatabaseFile;
}

std::filesystem::path ProfileDatabase::TemplatePath(const PenToolFolders& folders)
{
    return PenDatabaseFolder(folders.install) / kProfileDatabaseFile;
}

bool ProfileDatabase::OpenProfileDatabase(const PenToolFolders& folders)
{
    const auto database = DatabasePath(folders);
    if (!canRead(database)) {
        const auto source = TemplatePath(folders);
        if (!canRead(source))
            return false;
        std::error_code error;
        std::filesystem::create_directories(database.parent_path(), error);
        // The copy sets the error code anew, so a failure to make the folders counts only if the
        // copy then fails too.
        std::filesystem::copy_file(
            source, database, std::filesystem::copy_options::overwrite_existing, error);
        if (error)
            return false;
    }
    try {
        return db_.Open(pathText(database));
    } catch (const DataAccess::DBException&) {
        return false; // removed since the look above
    }
}

bool ProfileDatabase::Run(const char16_t* sql, std::initializer_list<SqlValue> values)
{
    auto statement = db_.Prepare(sql);
    if (!statement->IsValid())
        return false;
    statement->BindAll(values);
    return statement->Execute();
}

std::vector<CustomizedSetting> ProfileDatabase::LoadStoredProfiles()
{
    std::vector<CustomizedSetting> profiles;
    if (!db_.IsOpen())
        return profiles;
    auto rows = db_.Prepare(u"SELECT * FROM Profile");
    while (rows->IsValid() && rows->NextRow()) {
        // Column 0 is the key and column 1 the name. The entry starts unmodified and deletable,
        // and its state stays ProfileStored, so saving skips it until something changes it.
        CustomizedSetting profile(rows->ValueString(1), rows->ValueInt(0), 0, 1);
        auto buttons = db_.Prepare(u"SELECT * FROM ButtonFunction WHERE ProfileIndexCount = ?");
        buttons->BindAll({profile.indexCount});
        // The row limit is tested before NextRow, so a seventh row is not fetched. If two of the
        // rows name the same button, the later one wins.
        for (int row = 0; row < kPenButtonCount && buttons->IsValid() && buttons->NextRow(); ++row) {
            const int button = buttons->ValueInt(1);
            if (button >= 0 && button < kPenButtonCount)
                profile.functions[size_t(button)] = buttons->ValueInt(0);
        }
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

int ProfileDatabase::SaveProfileChanges(const std::vector<std::unique_ptr<CustomizedSetting>>& profiles)
{
    if (!db_.IsOpen())
        return int(profiles.size());
    // Entries 0 and 1 are the built-in Default and Current profiles, which have no row in the
    // database.
    for (size_t i = 2; i < profiles.size(); ++i) {
        const CustomizedSetting& profile = *profiles[i];
        switch (profile.state) {
        case ProfileNew:
            WriteProfile(ProfileAction::Insert, -1, profile.name, profile.functions);
            break;
        case ProfileDeleted:
            // Only the key matters for a delete; the name and functions are passed along but not
            // used.
            WriteProfile(ProfileAction::Delete, profile.indexCount, profile.name, profile.functions);
            break;
        case ProfileChanged:
            WriteProfile(ProfileAction::Update, profile.indexCount, profile.name, profile.functions);
            break;
        default:
            break;
        }
    }
    return int(profiles.size());
}

void ProfileDatabase::WriteProfile(
    ProfileAction action, int32_t key, const QString& name, const ButtonAssignment& functions)
{
    if (!db_.IsOpen())
        return;
    switch (action) {
    case ProfileAction::Insert: {
        // Without a new Profile row, the last inserted key would belong to some earlier insert,
        // and the button rows would attach to the wrong profile.
        if (!Run(u"INSERT INTO Profile (ID) VALUES (?)", {name}))
            return;
        // The key must be read before the loop, because each ButtonFunction insert moves the last
        // inserted row id.
        const int32_t newKey = int32_t(db_.LastInsertRowId());
        for (int button = 0; button < kPenButtonCount; ++button)
            Run(u"INSERT INTO ButtonFunction (ProfileIndexCount, ButtonNum, BtnFunctionID) VALUES (?, ?, ?)",
                {newKey, button, functions[size_t(button)]});
        return;
    }
    case ProfileAction::Delete:
        // The template's tables declare no foreign key, so deleting the Profile row alone would
        // leave its button rows behind.
        Run(u"DELETE FROM ButtonFunction WHERE ProfileIndexCount = ?", {key});
        Run(u"DELETE FROM Profile WHERE IndexCount = ?", {key});
        return;
    case ProfileAction::Update:
        Run(u"UPDATE Profile SET ID = ? WHERE IndexCount = ?", {name, key});
        for (int button = 0; button < kPenButtonCount; ++button) {
            const int32_t function = functions[size_t(button)];
            // SQLite counts a matched row as changed even if its value stays the same, so 0 means
            // the row is missing. For key 4 without a row for button 3, the update changes 0 rows
            // and the insert adds (4, 3, function). The count is read only after a successful
            // update, since a failed one would leave the count of an earlier statement.
            if (Run(u"UPDATE ButtonFunction SET BtnFunctionID = ? WHERE ProfileIndexCount = ? AND ButtonNum "
                    u"= ?",
                    {function, key, button})
                && db_.Changes() == 0)
                Run(u"INSERT INTO ButtonFunction (ProfileIndexCount, ButtonNum, BtnFunctionID) VALUES (?, ?, "
                    u"?)",
                    {key, button, function});
        }
        return;
    }
}
