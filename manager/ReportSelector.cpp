/*
 * Works out positions and button states from the caller's numbers and keeps nothing between calls.
 * Navigate and ScrollTarget return the new position for the caller to store, while the folder
 * history is changed in place.
 */
#include "manager/ReportSelector.h"

#include <algorithm>
#include <cstdlib>

namespace ReportSelector {

Enabled NavigationEnabled(int count, int current)
{
    if (count < 2)
        return {};
    if (current == 0)
        return {false, false, true, true};
    const bool notLast = current != count - 1;
    return {true, true, notLast, notLast};
}

int Navigate(Step step, int count, int current)
{
    switch (step) {
    case Step::First:
        return current > 0 ? 0 : current;
    case Step::Previous:
        return current > 0 ? current - 1 : current;
    case Step::Next:
        return current < count - 1 ? current + 1 : current;
    case Step::Last:
        return current < count - 1 ? count - 1 : current;
    }
    return current;
}

int ScrollTarget(int min, int max, int page, int position, unsigned code, int thumb)
{
    // The last page starts at max - page + 1: a range of 0 to 99 with page 10 stops at 90. A page
    // of 0 or 1 allows max itself.
    const int limit = std::max(min, max - std::max(page - 1, 0));
    int next = position;
    switch (code) {
    case 0: // line up
        next -= 1;
        break;
    case 1: // line down
        next += 1;
        break;
    case 2: // page up
        next -= page;
        break;
    case 3: // page down
        next += page;
        break;
    case 4: // thumb position
    case 5: // thumb track
        next = thumb;
        break;
    case 6: // top
        next = min;
        break;
    case 7: // bottom
        next = limit;
        break;
    default:
        break;
    }
    return std::clamp(next, min, limit);
}

int WheelSteps(int delta, int lines)
{
    // One wheel notch is 120: a delta of -240 with 3 lines gives 2 steps, the direction being left
    // to the caller. Smaller turns divide to 0 and are raised to 1.
    return std::max(1, (std::abs(delta) / 120) * lines / 3);
}

void TrimFolderHistory(QStringList& history)
{
    while (history.size() > 6)
        history.removeFirst();
}

void RememberFolder(QStringList& history, const QString& folder)
{
    if (!folder.isEmpty() && !history.contains(folder, Qt::CaseSensitive))
        history.append(folder);
}

} // namespace ReportSelector
