#pragma once
// The folder that holds the suite's registry files: $SUITE_SETTINGS_ROOT when set (tests
// point it at a folder of their own), else $XDG_CONFIG_HOME/boardapp-suite, else
// ~/.config/boardapp-suite. Read at every call, so a change of the variable takes effect.

#include <filesystem>

std::filesystem::path settingsRoot();

// The folder Windows shares between the machine's users as its common documents folder: here a
// folder of the user's own ("Common Documents" in settingsRoot()), as HKLM's file is.
std::filesystem::path commonDocumentsFolder();
