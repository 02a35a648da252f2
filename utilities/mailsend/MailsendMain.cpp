// mailsend: opens the desktop mail program's compose window through xdg-email and waits for it.
// A request it cannot carry out is said on standard error and ends with 1.
#include "platform/shell/ProgramStarter.h"
#include "utilities/mailsend/MailCommand.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const MailCommand command = MailCommandFor(arguments);
    switch (command.action) {
    case MailCommand::Action::None:
        return 0;
    case MailCommand::Action::Refused:
        std::fprintf(stderr, "mailsend: %s\n", command.error.c_str());
        return 1;
    case MailCommand::Action::Compose:
        break;
    }
    // By its absolute place on the search path, never through a shell.
    const auto program = shell::FindProgramOnPath({"xdg-email"}, shell::ProcessSearchPath());
    if (program.empty()) {
        std::fprintf(stderr, "mailsend: xdg-email was not found on the search path (package xdg-utils)\n");
        return 1;
    }
    const auto exitCode = shell::RunProgram(program, command.arguments);
    if (!exitCode || *exitCode != 0) {
        std::fprintf(stderr, "mailsend: xdg-email could not open the mail program (%s)\n",
            exitCode ? ("exit code " + std::to_string(*exitCode)).c_str() : "it did not run to its end");
        return 1;
    }
    return 0;
}
