#include "manager/ReportSelector.h"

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
