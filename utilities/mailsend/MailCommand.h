#pragma once
// mailsend's command line turned into the arguments of xdg-email, the desktop's way to open its
// mail program's compose window: "-SendMail <file>" attaches the file, "-CustomerExp
// <recipient> <subject>" addresses a mail with a subject. The switch ignores case.

#include <span>
#include <string>
#include <vector>

struct MailCommand {
    enum class Action {
        None, // no switch, or one of no meaning: the program does nothing
        Compose, // run xdg-email with arguments
        Refused, // the switch lacks what it needs: error says what
    };
    Action action = Action::None;
    std::vector<std::string> arguments;
    std::string error;
};

// arguments: the command line after the program's name. A file to attach is given to xdg-email
// as an absolute path, so the mail program finds it from any folder.
MailCommand MailCommandFor(std::span<const std::string> arguments);
