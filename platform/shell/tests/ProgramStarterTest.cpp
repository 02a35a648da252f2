/*
 * Runs the search and both ways of starting against small shell scripts in a temporary folder, so
 * no installed desktop program is needed. The scripts report through the file named by the
 * environment variable OUT, which a test sets before it starts one. The detached start has to be
 * polled for its result, while RunProgram's result can be read at once.
 */
#include "platform/shell/ProgramStarter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Two folders of a fake search path: "plain" holds files that are no programs, "bin" the
// programs, and the current folder a program that only a relative folder would find.
class ProgramStarter : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // Makes "plain", the folder in it and a folder called "kbd" inside that, so the search
        // meets the right name on something that is no file.
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("plain/folder-named-kbd/kbd")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("bin")));
        Write(QStringLiteral("plain/kbd"), "#!/bin/sh\n", false);
        // Writes its arguments one a line, so the test sees what reached it.
        Write(
            QStringLiteral("bin/kbd"), "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$OUT\"\n", true);
        Write(QStringLiteral("bin/calc"), "#!/bin/sh\n", true);
        Write(QStringLiteral("here"), "#!/bin/sh\n", true);
    }
    void Write(const QString& name, const char* text, bool executable)
    {
        QFile file(root.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        // Opening for writing creates a file without execute permission, so the "kbd" in "plain"
        // stays a file that cannot be run.
        if (executable)
            file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
    QString Folder(const char* name) const { return root.filePath(QString::fromLatin1(name)); }

    QTemporaryDir root;
};

TEST_F(ProgramStarter, FindsTheFirstExecutableOfTheNamesOnThePath)
{
    // In order: a "kbd" that is not executable, a "kbd" that is a folder, an empty entry between
    // two colons, and last the folder with the real program.
    const QString path = Folder("plain") + ":" + Folder("plain/folder-named-kbd") + "::" + Folder("bin");
    struct Case {
        const char* name;
        std::initializer_list<const char*> names;
        QString searchPath;
        QString found; // empty when nothing is found
    } cases[] = {
        {"a plain file and a folder of that name are passed over", {"kbd"}, path, Folder("bin/kbd")},
        {"the first name that exists wins", {"missing", "calc", "kbd"}, path, Folder("bin/calc")},
        {"no name is installed", {"missing", "other"}, path, {}},
        {"an empty path finds nothing", {"kbd"}, QString(), {}},
        {"a relative folder is never searched", {"here"}, QStringLiteral(".:") + Folder("plain"), {}},
        {"a name with a slash is refused", {"../bin/kbd"}, Folder("plain"), {}},
    };
    // Puts the executable "here" into the current folder. Without this the case with "." would
    // find nothing even if relative folders were searched.
    QDir::setCurrent(root.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path found = shell::FindProgramOnPath(c.names, c.searchPath);
        EXPECT_EQ(QString::fromStdString(found.string()), c.found);
    }
}

TEST_F(ProgramStarter, StartsTheProgramWithItsArgumentsAndNoShell)
{
    const QString out = root.filePath(QStringLiteral("arguments.txt"));
    qputenv("OUT", out.toLocal8Bit());
    const std::filesystem::path program = shell::FindProgramOnPath({"kbd"}, Folder("bin"));
    ASSERT_FALSE(program.empty());
    // A shell would split the first argument at its blank and run the second as a command; the
    // script must receive exactly two arguments.
    ASSERT_TRUE(shell::StartDetached(program, {QStringLiteral("a b"), QStringLiteral("; touch pwned")}));

    QFile file(out);
    // The start does not wait for the script, so the file is looked at every 20 ms until it has
    // content or 5 seconds have passed.
    for (QDeadlineTimer deadline(5000); !deadline.hasExpired() && file.size() == 0;)
        QThread::msleep(20);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("a b\n; touch pwned\n"));
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("pwned"))));
}

TEST_F(ProgramStarter, NothingStartsWithoutAProgram)
{
    EXPECT_FALSE(shell::StartDetached({}));
    // The path is well formed but no such script was written, so the failure comes from the start
    // and not from the check for an empty path.
    EXPECT_FALSE(shell::StartDetached(Folder("bin/missing").toStdString()));
    EXPECT_FALSE(shell::RunProgram({}));
    EXPECT_FALSE(shell::RunProgram(Folder("bin/missing").toStdString()));
}

TEST_F(ProgramStarter, RunWaitsForTheProgramAndGivesItsExitCode)
{
    Write(QStringLiteral("bin/status"), "#!/bin/sh\necho \"$1\" > \"$OUT\"\nexit $2\n", true);
    // $$ is the number of the script's own process, so it ends by a signal and has no exit code.
    Write(QStringLiteral("bin/killed"), "#!/bin/sh\nkill -9 $$\n", true);
    const QString out = root.filePath(QStringLiteral("run.txt"));
    qputenv("OUT", out.toLocal8Bit());
    const std::string status = Folder("bin/status").toStdString();
    EXPECT_EQ(shell::RunProgram(status, {"a b; c", "3"}), 3);
    // Written before the call returned: it waited.
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("a b; c\n"));
    // Zero is a real result here: an empty optional would not compare equal to it.
    EXPECT_EQ(shell::RunProgram(status, {"x", "0"}), 0);
    EXPECT_FALSE(shell::RunProgram(Folder("bin/killed").toStdString())) << "a signal is no exit code";
}

} // namespace
