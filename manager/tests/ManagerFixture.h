/*
 * Gives each test a new temporary directory and deletes it with its contents afterwards. SetUp has
 * to run before the path helpers are used, since they build on the root it creates; a derived
 * fixture therefore calls the base SetUp first and the base TearDown last. Databases are filled by
 * one static helper and read back by others that return sets or multisets, so expectations do not
 * depend on the order of rows. Those helpers work on the path they are given and touch none of the
 * fixture's members.
 */
#pragma once
// A test of the class manager in a folder of its own: the documents folder "boardapp" inside
// it, the data layer's messages collected, and class databases filled through the data-access
// objects.

#include "classdb/DAODLLAnswerInfo.h"
#include "classdb/DAODLLClassFolderInfo.h"
#include "classdb/DAODLLClassInfo.h"
#include "classdb/DAODLLQuizInfo.h"
#include "classdb/DAODLLStudentInfo.h"
#include "classdb/DbMessage.h"
#include "classdb/DbSQLite.h"
#include "manager/ClassDatabaseFiles.h"

#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

// GoogleTest finds this overload by the argument's type and uses it to print a QString in a
// failure message, also inside the pairs and sets compared by the tests.
void PrintTo(const QString& text, std::ostream* out);

class ManagerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the six X's, so this must be a writable array and
        // not a pointer to a literal. The root is read from it after the call.
        char pattern[] = "/tmp/classmgrXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        std::filesystem::create_directories(m_root / "boardapp");
        // The handler it replaces is kept so that TearDown can put it back. Only the first string
        // of a message is collected.
        m_previous = DataAccess::SetMessageHandler(
            [this](const QString& text, const QString&) { m_messages << text; });
    }
    void TearDown() override
    {
        // The collecting handler captures this, so it has to be replaced before the fixture is
        // destroyed.
        DataAccess::SetMessageHandler(m_previous);
        // With an error_code, remove_all reports a failure there and does not throw out of
        // TearDown.
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    // The path has no trailing slash; callers add "/" before a file name.
    QString Data() const { return Text(m_root / "boardapp"); }
    // The argument must not start with a slash, because joining an absolute path would discard the
    // root.
    QString At(const std::string& relative) const { return Text(m_root / relative); }
    static QString Text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before the function returns. An existing file is replaced.
    static void WriteFile(const QString& path, const std::string& bytes)
    {
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    }
    // A file that can't be opened yields an empty string, the same as an empty file.
    static std::string ReadFile(const QString& path)
    {
        std::ifstream in(path.toStdString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A new class database at path with the given rows.
    struct Student {
        int id;
        const char* first;
        const char* last;
        const char* mark;
    };
    struct Member {
        int classID;
        int studentID;
        int pen;
    };
    struct Answer {
        const char* date;
        int classID;
        int pen;
    };
    // Returns void because the ASSERT macros need it. A failed assertion leaves this function
    // alone, and the calling test goes on unless it checks for the failure.
    static void MakeDatabase(const QString& path, const std::vector<std::pair<int, const char*>>& classes,
        const std::vector<Student>& students, const std::vector<Member>& members,
        const std::vector<Answer>& answers = {}, const std::vector<const char*>& quizzes = {})
    {
        ASSERT_TRUE(CreateClassDatabase(path));
        CDbSQLite db;
        ASSERT_TRUE(db.Open(path));
        DataAccess::CDAODLLClassFolderInfo folders(&db);
        // IDs come from the caller, so memberships and answers can refer to classes and students
        // by numbers known in advance.
        for (const auto& [id, name] : classes) {
            ClassFolderRecord record;
            record.SetClassID(id);
            record.SetClassName(QString::fromUtf8(name));
            ASSERT_TRUE(folders.Insert(record));
        }
        DataAccess::CDAODLLStudentInfo studentInfo(&db);
        for (const Student& s : students) {
            StudentRecord record;
            record.SetStudentID(s.id);
            record.SetFirstName(QString::fromUtf8(s.first));
            record.SetLastName(QString::fromUtf8(s.last));
            record.SetMark(QString::fromUtf8(s.mark));
            ASSERT_TRUE(studentInfo.Insert(record));
        }
        DataAccess::CDAODLLClassInfo classInfo(&db);
        for (const Member& m : members) {
            ClassInfoRecord record;
            record.SetClassID(m.classID);
            record.SetStudentID(m.studentID);
            record.SetPenID(m.pen);
            ASSERT_TRUE(classInfo.Insert(record));
        }
        DataAccess::CDAODLLAnswerInfo answerInfo(&db);
        for (const Answer& a : answers) {
            AnswerRecord record;
            record.SetDate(QString::fromUtf8(a.date));
            record.SetClassID(a.classID);
            record.SetPenID(a.pen);
            // Every answer is "A"; Answers() doesn't read this column back, so its value has no
            // effect on comparisons made through it.
            record.SetAnswer(QStringLiteral("A"));
            ASSERT_TRUE(answerInfo.Insert(record));
        }
        DataAccess::CDAODLLQuizInfo quizInfo(&db);
        for (const char* date : quizzes) {
            QuizRecord record;
            record.SetDate(QString::fromUtf8(date));
            ASSERT_TRUE(quizInfo.Insert(record));
        }
    }

    using ClassRows = std::set<std::pair<int, QString>>;
    using StudentRows = std::set<std::tuple<int, QString, QString, QString>>;
    using MemberRows = std::multiset<std::tuple<int, int, int>>;
    // Every row of one table of the database at path, each read by read.
    template <typename Dao, typename Rows, typename Read> static Rows ReadAll(const QString& path, Read read)
    {
        // The caller's choice of Rows decides how duplicates count: a std::set merges equal rows,
        // a std::multiset keeps each. Memberships and answers use multisets, so a row stored twice
        // by mistake makes a comparison fail.
        CDbSQLite db;
        db.Open(path);
        Dao dao(&db);
        Rows rows;
        for (const auto& record : *dao.SelectAll())
            rows.insert(read(record));
        return rows;
    }
    static ClassRows Classes(const QString& path)
    {
        return ReadAll<DataAccess::CDAODLLClassFolderInfo, ClassRows>(
            path, [](const ClassFolderRecord& r) { return std::pair(r.GetClassID(), r.GetClassName()); });
    }
    static StudentRows Students(const QString& path)
    {
        return ReadAll<DataAccess::CDAODLLStudentInfo, StudentRows>(path, [](const StudentRecord& r) {
            return std::tuple(r.GetStudentID(), r.GetFirstName(), r.GetLastName(), r.GetMark());
        });
    }
    static MemberRows Members(const QString& path)
    {
        return ReadAll<DataAccess::CDAODLLClassInfo, MemberRows>(path, [](const ClassInfoRecord& r) {
            return std::tuple(r.GetClassID(), r.GetStudentID(), r.GetPenID());
        });
    }
    static std::multiset<std::tuple<QString, int, int>> Answers(const QString& path)
    {
        return ReadAll<DataAccess::CDAODLLAnswerInfo, std::multiset<std::tuple<QString, int, int>>>(path,
            [](const AnswerRecord& r) { return std::tuple(r.GetDate(), r.GetClassID(), r.GetPenID()); });
    }
    // Equal dates collapse into one entry, so the size of this set is the number of distinct
    // dates, not of rows.
    static std::set<QString> Quizzes(const QString& path)
    {
        return ReadAll<DataAccess::CDAODLLQuizInfo, std::set<QString>>(
            path, [](const QuizRecord& r) { return r.GetDate(); });
    }

    std::filesystem::path m_root;
    QStringList m_messages;

private:
    DataAccess::MessageHandler m_previous;
};
