#pragma once
// Starting a program of the desktop (an on-screen keyboard, a calculator) that is found on the
// search path rather than at a known place. The program is named, never a command line: it
// starts detached with an argument list and no shell in between, and the caller never waits.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// The first of the names that is an executable regular file in a folder of searchPath (the
// form of PATH: folders joined by ':'; empty and relative folders are skipped). Names with a
// '/' are refused. Empty when none is found.
std::filesystem::path FindProgramOnPath(std::initializer_list<const char*> names, const QString& searchPath);

// PATH of this process.
QString ProcessSearchPath();

// Starts the program detached; false when it could not be started.
bool StartDetached(const std::filesystem::path& program, const QStringList& arguments = {});

// Runs the program with the arguments and this process's standard files and waits for its end:
// its exit code, or nothing when it could not be started or a signal ended it. The arguments
// go as bytes, so a file name in any encoding arrives as it is.
std::optional<int> RunProgram(
    const std::filesystem::path& program, const std::vector<std::string>& arguments = {});

} // namespace shell
