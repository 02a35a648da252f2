/*
 * Keeps one entry per command id and answers from it, counting an entry without a handler as no
 * command at all. Run checks the handler and the enabling rule, then hands over to RunDecided,
 * which looks the entry up afresh, so a rule that changed the map leaves no stale iterator behind.
 */
#include "whiteboard/shell/common/CommandRegistry.h"

void CommandRegistry::Add(UINT id, Handler handler, Rule enabled, Rule checked)
{
    // Creates the entry when the id is new; otherwise rules set earlier through SetRules survive
    // an Add without rules.
    Entry& entry = entries_[id];
    entry.handler = std::move(handler);
    if (enabled)
        entry.enabled = std::move(enabled);
    if (checked)
        entry.checked = std::move(checked);
}

void CommandRegistry::SetRules(UINT id, Rule enabled, Rule checked)
{
    // Unlike in Add, an empty rule here clears the old one. Rules set before any handler wait in
    // the entry, and the command stays disabled until Add supplies one.
    Entry& entry = entries_[id];
    entry.enabled = std::move(enabled);
    entry.checked = std::move(checked);
}

bool CommandRegistry::HasHandler(UINT id) const
{
    const auto entry = entries_.find(id);
    return entry != entries_.end() && entry->second.handler;
}

bool CommandRegistry::IsEnabled(UINT id) const
{
    const auto entry = entries_.find(id);
    if (entry == entries_.end() || !entry->second.handler)
        return false;
    return !entry->second.enabled || entry->second.enabled();
}

bool CommandRegistry::IsChecked(UINT id) const
{
    const auto entry = entries_.find(id);
    if (entry == entries_.end() || !entry->second.handler)
        return false;
    return entry->second.checked && entry->second.checked();
}

std::vector<UINT> CommandRegistry::Ids() const
{
    std::vector<UINT> ids;
    for (const auto& [id, entry] : entries_)
        if (entry.handler)
            ids.push_back(id);
    return ids;
}

CommandRegistry::Outcome CommandRegistry::Run(UINT id)
{
    if (!HasHandler(id))
        return Outcome::NoHandler;
    if (!IsEnabled(id))
        return Outcome::Disabled;
    return RunDecided(id);
}

CommandRegistry::Outcome CommandRegistry::RunDecided(UINT id)
{
    const auto entry = entries_.find(id);
    if (entry == entries_.end() || !entry->second.handler)
        return Outcome::NoHandler;
    // A copy: the handler may replace or remove its own entry while it runs.
    const Handler handler = entry->second.handler;
    handler();
    return Outcome::Ran;
}
