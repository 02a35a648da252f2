/*
 * Picks the action by the first argument and builds the argument list for it, without starting
 * anything. Each argument stays a separate string, so spaces and shell characters need no quoting.
 */
#include "utilities/mailsend/MailCommand.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace {

bool sameSwitch(std::string_view given, std::string_view wanted)
{
    return given.size() == wanted.size()
        && std::equal(given.begin(), given.end(), wanted.begin(), [](char a, char b) {
               // std::tolower is undefined for negative values other than EOF, which a plain char
               // above 127 can be.
               return std::tolower(static_cast<unsigned char>(a))
                   == std::tolower(static_cast<unsigned char>(b));
           });
}

MailCommand attachment(std::span<const std::string> arguments)
{
    if (arguments.size() < 2 || arguments[1].empty())
        return {MailCommand::Action::Refused, {}, "-SendMail needs the file to attach"};
    std::error_code error;
    std::filesystem::path file = std::filesystem::absolute(arguments[1], error);
    // If the absolute path can't be worked out, the path is passed on as given.
    if (error)
        file = arguments[1];
    return {MailCommand::Action::Compose, {"--attach", file.string()}, {}};
}

MailCommand addressedMail(std::span<const std::string> arguments)
{
    MailCommand command{MailCommand::Action::Compose, {}, {}};
    // Without a subject the compose window opens with none.
    if (arguments.size() >= 3 && !arguments[2].empty())
        command.arguments = {"--subject", arguments[2]};
    // The recipient goes last, after the option and its value. With neither given the list stays
    // empty and the action is still Compose.
    if (arguments.size() >= 2 && !arguments[1].empty())
        command.arguments.push_back(arguments[1]);
    return command;
}

} // namespace

MailCommand MailCommandFor(std::span<const std::string> arguments)
{
    if (arguments.empty())
        return {};
    if (sameSwitch(arguments[0], "-SendMail"))
        return attachment(arguments);
    if (sameSwitch(arguments[0], "-CustomerExp"))
        return addressedMail(arguments);
    return {};
}
