#pragma once
// The stored button profiles: QuorPen_DongleCustomizedBtnSetting.db in
// <Documents>/boardapp/boardapp/QuorPen DataBase (the suite folder twice, where the
// profiles have always lived), brought into place from the install folder's template. Its
// tables: Profile (IndexCount, ID) and ButtonFunction (BtnFunctionID, ButtonNum,
// ProfileIndexCount). Every value is bound; failing statements show the statement wrapper's
// messages and the next statement runs all the same.

#include "classdb/DbSQLite.h"
#include "pentools/buttonsetup/CustomizedSetting.h"
#include "pentools/common/PenToolFolders.h"

#include <filesystem>
#include <memory>
#include <vector>

inline constexpr const char* kProfileDatabaseFile = "QuorPen_DongleCustomizedBtnSetting.db";

class ProfileDatabase {
public:
    enum class ProfileAction { Insert, Delete, Update };

    static std::filesystem::path DatabasePath(const PenToolFolders& folders);
    static std::filesystem::path TemplatePath(const PenToolFolders& folders);

    // Uses the database file when it can be read; else copies the template over it, making its
    // folders; without either there is no connection. A file SQLite cannot open shows
    // "Could not open <path>" and leaves no connection.
    bool OpenProfileDatabase(const PenToolFolders& folders);
    bool IsOpen() const { return db_.IsOpen(); }

    // One profile per Profile row, in table order, with its numbers from ButtonFunction (at most
    // six rows; a button outside 0 to 5 is skipped, a button without a row keeps 0).
    std::vector<CustomizedSetting> LoadStoredProfiles();

    // Carries out the pending action of every entry from index 2 on; answers the entry count.
    int SaveProfileChanges(const std::vector<std::unique_ptr<CustomizedSetting>>& profiles);

    // The statements of one action. An insert takes the new profile's key from the row it
    // inserted; an update creates the ButtonFunction rows the profile lacks.
    void WriteProfile(
        ProfileAction action, int32_t key, const QString& name, const ButtonAssignment& functions);

private:
    // Prepares, binds and runs a statement that gives no rows; a statement that did not compile
    // counts as failed without running.
    bool Run(const char16_t* sql, std::initializer_list<SqlValue> values);

    CDbSQLite db_;
};
