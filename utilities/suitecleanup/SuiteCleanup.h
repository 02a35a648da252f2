#pragma once
// What suitecleanup does: it records whether the whiteboard or the tray launcher runs and, when
// neither does, removes the working files the whiteboard leaves in the suite's folder of the
// common documents folder. A program counts when it runs in this user's session (the suite's
// idea of one running copy), since the folder and the settings are the user's own here.

#include <filesystem>
#include <string_view>
#include <vector>

// "boardapp" or "traylauncher", without regard to case and with or without ".exe".
bool IsSuiteProgram(std::string_view programName);

// The suite's folder in the common documents folder: "Quor+".
std::filesystem::path SuiteDataFolder();

// The working files below folder, in the order they are deleted.
std::vector<std::filesystem::path> WorkingFiles(const std::filesystem::path& folder);

// Deletes the working files (missing ones are passed over), then the "Template" folder and
// folder itself, each only when it is empty by then. Never follows a link.
void RemoveWorkingFiles(const std::filesystem::path& folder);

// The whole check: without a process list nothing happens; with a suite program running
// "bIsAPRunning" becomes "1"; else it becomes "0", "bIsBonjourIst" goes and the working files
// are removed. Every failure is silent.
void CheckSuiteProcesses();
