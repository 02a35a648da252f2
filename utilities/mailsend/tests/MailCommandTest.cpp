#include "utilities/mailsend/MailCommand.h"

#include "platform/testing/ProgramProcess.h"
#include "utilities/testing/UtilityTestRoot.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Action = MailCommand::Action;
using Strings = std::vector<std::string>;

TEST(MailCommand, EachSwitchInAnyCaseGivesItsCommandLine)
{
    // The relative "lesson.pdf" is expected below the current folder, so that folder is taken at
    // run time.
    const std::string here = fs::current_path().string();
    struct Case {
        Strings line;
        Action action;
        Strings arguments;
    } cases[] = {
        {{"-SendMail", "/tmp/lesson.pdf"}, Action::Compose, {"--attach", "/tmp/lesson.pdf"}},
        {{"-sendmail", "/tmp/a b.pdf"}, Action::Compose, {"--attach", "/tmp/a b.pdf"}},
        {{"-SENDMAIL", "lesson.pdf"}, Action::Compose, {"--attach", here + "/lesson.pdf"}},
        {{"-SendMail"}, Action::Refused, {}},
        {{"-SendMail", ""}, Action::Refused, {}},
        {{"-CustomerExp", "help@example.org", "Feedback; rm -rf"}, Action::Compose,
            {"--subject", "Feedback; rm -rf", "help@example.org"}},
        {{"-customerexp", "help@example.org", "Hi"}, Action::Compose,
            {"--subject", "Hi", "help@example.org"}},
        {{"-CustomerExp", "help@example.org"}, Action::Compose, {"help@example.org"}},
        {{"-CustomerExp"}, Action::Compose, {}},
        {{}, Action::None, {}},
        {{"-Send", "x"}, Action::None, {}},
        {{"SendMail", "x"}, Action::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        const MailCommand command = MailCommandFor(c.line);
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.arguments, c.arguments);
        // An error text must be there for Refused and for no other action.
        EXPECT_EQ(command.error.empty(), c.action != Action::Refused);
    }
}

// mailsend from the install image, with a recording xdg-email of the test first on its search path.
class MailsendProgram : public testing::Test {
protected:
    // Writes a script that puts each argument on a line of its own in the record file, then exits
    // with exitCode. The stream is a temporary, closed at the end of its statement, so the script
    // is complete before it is made executable.
    void Stub(int exitCode)
    {
        fs::create_directories(Bin());
        std::ofstream(Bin() / "xdg-email")
            << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << Record().string()
            << "\"\nexit " << exitCode << "\n";
        fs::permissions(Bin() / "xdg-email", fs::perms::owner_all);
    }
    fs::path Bin() const { return root.Path() / "bin"; }
    fs::path Record() const { return root.Path() / "arguments.txt"; }
    // Gives an empty string when the script has not run, as the file can't be opened then.
    std::string Recorded() const
    {
        std::ifstream file(Record());
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    struct Result {
        int code = -1;
        std::string error;
    };
    Result Run(const Strings& arguments, const std::string& path)
    {
        ProgramOptions options;
        options.arguments = arguments;
        options.environment = {{"PATH", path}};
        ProgramProcess mailsend("mailsend", options);
        EXPECT_TRUE(mailsend.Started());
        // Braces evaluate from left to right, so the error output is fetched after the wait. A
        // code of -1 means that no exit code came within 20 seconds.
        return {mailsend.WaitForExit(20000).value_or(-1), mailsend.ErrorOutput()};
    }

    utilitytest::TestRoot root;
};

// The relative folder at the head of the path must not stop the search from reaching the script.
// The space in the file name shows that the path arrives as one argument, since the record would
// otherwise hold an extra line.
TEST_F(MailsendProgram, TheFileReachesXdgEmailAsTheAttachment)
{
    Stub(0);
    const fs::path file = root.Path() / "lesson one.pdf";
    std::ofstream(file) << "%PDF";
    const Result result
        = Run({"-sendMAIL", file.string()}, "relative/bin:" + Bin().string() + ":/usr/bin:/bin");
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(Recorded(), "--attach\n" + file.string() + "\n");
}

// Takes the three ways to fail in turn: xdg-email ends with 3, xdg-email is not on the path, and
// the switch lacks its file.
TEST_F(MailsendProgram, AFailureIsSaidAndEndsWithOne)
{
    Stub(3);
    Result result = Run({"-CustomerExp", "help@example.org", "Feedback"}, Bin().string() + ":/usr/bin:/bin");
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.error.find("exit code 3"), std::string::npos) << result.error;
    EXPECT_EQ(Recorded(), "--subject\nFeedback\nhelp@example.org\n");

    // The folder "empty" is not created, so the search has nowhere to find xdg-email.
    result = Run({"-SendMail", "/tmp/x.pdf"}, (root.Path() / "empty").string());
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.error.find("xdg-email was not found"), std::string::npos) << result.error;

    // The script can be found here, so the failure comes from the arguments alone.
    result = Run({"-SendMail"}, Bin().string());
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.error.find("needs the file"), std::string::npos) << result.error;
}

// The script is in place, so a missing record means that mailsend did not run it.
TEST_F(MailsendProgram, AnUnknownSwitchDoesNothing)
{
    Stub(0);
    const Result result = Run({"-Other", "x"}, Bin().string());
    EXPECT_EQ(result.code, 0);
    EXPECT_FALSE(fs::exists(Record()));
}

} // namespace
