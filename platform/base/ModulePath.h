#pragma once
// Where the running program and its libraries lie on disk.

#include <filesystem>

// The full path of the running executable.
std::filesystem::path executablePath();

// The full path of the executable or shared library that holds the given address (pass the
// address of a function of the module); the executable's path when it cannot be told.
std::filesystem::path modulePathOf(const void* addressInModule);
