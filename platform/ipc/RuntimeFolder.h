#pragma once
// The folder where this user's suite processes meet: endpoints of findable windows and the
// lock files of named mutexes. Only the user may enter it (mode 0700).

#include <filesystem>

// $XDG_RUNTIME_DIR/boardapp-suite, or /tmp/boardapp-suite-<uid> when XDG_RUNTIME_DIR is unset.
// Created on first use. Empty when the folder cannot be made private: it is not a
// directory, is a symbolic link, belongs to another user or others may enter it.
std::filesystem::path ipcRuntimeFolder();
