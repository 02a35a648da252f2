#pragma once
// The learning reports' selector and folder rules without a window: which of the four
// navigation buttons are enabled, where each one leads, and the export folders remembered
// since the program started.

#include <QString>
#include <QStringList>

namespace ReportSelector {

enum class Step { First, Previous, Next, Last };

struct Enabled {
    bool first = false;
    bool previous = false;
    bool next = false;
    bool last = false;
    bool operator==(const Enabled&) const = default;
};

// The navigation buttons for count items with current (-1: none).
Enabled NavigationEnabled(int count, int current);
// The item a step leads to; current itself when the step goes nowhere.
int Navigate(Step step, int count, int current);

// Where a scroll code moves a bar of range min .. max with page: between min and the last
// page's start.
int ScrollTarget(int min, int max, int page, int position, unsigned code, int thumb);
// The line steps of one wheel turn of delta with the system's lines (at least one).
int WheelSteps(int delta, int lines);

// The history as handed to the export dialog: at most seven, the oldest dropped first.
void TrimFolderHistory(QStringList& history);
// Appends a chosen folder unless it is empty or already there (exact comparison).
void RememberFolder(QStringList& history, const QString& folder);

} // namespace ReportSelector
