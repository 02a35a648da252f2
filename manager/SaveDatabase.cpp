/*
 * Replaces the students, class folders and memberships of a database file with those of a working
 * copy, then deletes the votes that have lost their class or member. CopyClassTables has to run
 * before PruneVotes, which judges the votes by the tables just copied. A step that fails returns
 * before Commit, leaving the transaction uncommitted.
 */
#include "manager/SaveDatabase.h"

#include "classdb/DAODLLAnswerInfo.h"
#include "classdb/DAODLLClassFolderInfo.h"
#include "classdb/DAODLLClassInfo.h"
#include "classdb/DAODLLQuizInfo.h"
#include "classdb/DAODLLStudentInfo.h"
#include "classdb/DBException.h"
#include "classdb/DbSQLite.h"
#include "classdb/Transaction.h"
#include "manager/ClassDatabaseFiles.h"

namespace {

using namespace DataAccess;

// Turns the exception of a failed open into false, so the caller has one kind of failure to
// handle.
bool OpenExisting(CDbSQLite& db, const QString& path)
{
    try {
        return db.Open(path, QString::fromUtf16(kClassConnectionName));
    } catch (const DBException&) {
        return false;
    }
}

bool CopyClassTables(CDbSQLite& work, CDbSQLite& file)
{
    CDAODLLStudentInfo workStudents(&work);
    CDAODLLStudentInfo fileStudents(&file);
    // Emptied first, so that students deleted in the working copy also vanish from the file.
    if (!fileStudents.DeleteAll())
        return false;
    for (const StudentRecord& student : *workStudents.SelectAll())
        if (!fileStudents.Insert(student))
            return false;

    CDAODLLClassFolderInfo workClasses(&work);
    CDAODLLClassFolderInfo fileClasses(&file);
    if (!fileClasses.DeleteAll())
        return false;
    for (const ClassFolderRecord& folder : *workClasses.SelectAll())
        if (!fileClasses.Insert(folder))
            return false;

    CDAODLLClassInfo workMembers(&work);
    CDAODLLClassInfo fileMembers(&file);
    if (!fileMembers.DeleteAll())
        return false;
    for (const ClassInfoRecord& member : *workMembers.SelectAll())
        if (!fileMembers.Insert(member))
            return false;
    return true;
}

bool PruneVotes(CDbSQLite& file)
{
    CDAODLLAnswerInfo answers(&file);
    CDAODLLAnswerInfo answersOfDate(&file);
    CDAODLLQuizInfo quizzes(&file);
    CDAODLLClassFolderInfo classes(&file);
    CDAODLLClassInfo members(&file);
    // A copy: the deletions below must not change the rows being walked.
    const AnswerList walked = *answers.SelectAll();
    for (const AnswerRecord& answer : walked) {
        ClassFolderRecord folder;
        folder.SetClassID(answer.GetClassID());
        ClassInfoRecord member;
        member.SetClassID(answer.GetClassID());
        member.SetPenID(answer.GetPenID());
        // A vote stays when its class exists and the voting pen still belongs to a member of it.
        const bool classGone = classes.SelectByClassID(folder)->empty();
        if (!classGone && !members.SelectByClassAndPen(member)->empty())
            continue;
        if (!answers.DeleteByDateClassPen(answer))
            return false;
        // The quiz goes with its class, or once the deletion above has taken the last vote of its
        // date.
        if (classGone || answersOfDate.SelectByDate(answer)->empty()) {
            QuizRecord quiz;
            quiz.SetDate(answer.GetDate());
            if (!quizzes.DeleteByDate(quiz))
                return false;
        }
    }
    return true;
}

} // namespace

bool SaveDatabase(const QString& workingCopyPath, const QString& databasePath)
{
    CDbSQLite work;
    CDbSQLite file;
    if (!OpenExisting(work, workingCopyPath) || !OpenExisting(file, databasePath))
        return false;
    // Declared after file and therefore destroyed before it, while the connection still exists.
    CTransaction transaction(file);
    if (!transaction.Begin())
        return false;
    if (!CopyClassTables(work, file) || !PruneVotes(file))
        return false;
    return transaction.Commit();
}
