#pragma once
// The start-up every program of the suite repeats, so that no program copies the whiteboard's:
// the fonts of the install image, the Qt application under the program's name, message boxes
// through the window layer, the modal-dialog log of the end-to-end tests, the install folder
// from "Location" and the program's string file. The skinned pictures need no step: they are
// found beside the library that draws them.

#include "whiteboard/shell/common/LanguageTable.h"

#include <QApplication>
#include <QString>
#include <filesystem>
#include <functional>

struct ProgramSetup {
    QString name;
    // Null: the program picks its string file itself, later in its own start-up.
    const LanguageTable* languages = nullptr;
    // The companions that speak the whiteboard's language use the string file it names in
    // LangPath.ini; without that file they fall back to their own table.
    bool readLangPath = false;
};

struct ProgramContext {
    QApplication& application;
    // "Location", else the folder of the running program.
    std::filesystem::path installFolder;
};

// Runs run inside the set-up application and returns its exit code.
int suite_program_main(
    int argc, char** argv, const ProgramSetup& setup, const std::function<int(ProgramContext&)>& run);

// Makes the string file LangPath.ini in documentsFolder names current; false (and nothing
// changed) when the file is missing, empty or names no readable file.
bool UseLangPathFile(const std::filesystem::path& documentsFolder);

// For the tests that drive a program from outside: with SUITE_DIALOG_LOG set, each modal
// dialog shown is named in that file and closed a moment later, as its close box would.
void LogModalDialogs(QApplication& application);
