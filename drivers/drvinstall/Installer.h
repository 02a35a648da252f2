#pragma once
// drvinstall's command line and what each mode does with the driver store:
//
//   drvinstall <set-up file> <hardware id> [<mode>]
//
// The set-up file is taken from the program's own folder: that folder, "/", and the argument
// as given. Without a mode the file is copied into the store and the devices of the hardware
// id are brought up to date; a mode whose first character is "P" only brings them up to date;
// any other mode removes the package: its driver file ("2kw9684" for a set-up file whose name
// begins with an upper-case "U", else the file's name without its extension), then its copy
// in the store. The exit code is 0 when everything succeeded, 1 when not, 2 for a bad command
// line.

#include "drivers/drvinstall/DriverStore.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace drvinstall {

enum class Mode { Install, Update, Remove };

// Nothing for an absent mode is Install.
Mode ModeOf(const std::vector<std::string>& arguments);
std::filesystem::path SetupFilePath(const std::filesystem::path& program, const std::string& setupArgument);
std::string DriverName(const std::string& setupArgument);

// arguments: those after the program's name.
int RunInstaller(const std::filesystem::path& program, const std::vector<std::string>& arguments,
    DriverStore& store, std::ostream& out, std::ostream& err);

} // namespace drvinstall
