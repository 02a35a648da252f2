#pragma once
// Answers that a file names in advance for the dialogs of a program run without a person: the
// environment variable names a file of one answer per line, taken in order, one per dialog.

#include <QString>
#include <optional>

struct ScriptedAnswer {
    // The variable is set (and not empty): the dialog is not shown.
    bool scripted = false;
    // The next line; nothing when the file has no line left (or cannot be read).
    std::optional<QString> answer;
};

// Takes the next answer of the file named by variable. The file is read again each time, so
// a test may add lines while the program runs; the count of answers taken from
// each file is the process's.
ScriptedAnswer NextScriptedAnswer(const char* variable);
