// Writes the empty button profile database that the image ships: the program creates no
// tables, so the template brings them. A row read with all columns gives IndexCount before ID
// and BtnFunctionID before ButtonNum, as the program reads them.
#include "classdb/DbSQLite.h"

#include <QString>
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: profiletemplate <database file>\n");
        return 2;
    }
    const std::filesystem::path path(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::remove(path, error);
    CDbSQLite db;
    if (!db.Create(QString::fromLocal8Bit(argv[1])))
        return 1;
    const bool made
        = db.Execute(u"CREATE TABLE Profile (IndexCount INTEGER PRIMARY KEY AUTOINCREMENT, ID TEXT)")
        && db.Execute(u"CREATE TABLE ButtonFunction (BtnFunctionID INTEGER, ButtonNum INTEGER, "
                      u"ProfileIndexCount INTEGER)");
    return made ? 0 : 1;
}
