/*
 * Holds one process-wide map of dialog templates behind a mutex, so that registering, finding and
 * removing may come from different threads.
 */
#include "platform/ui/DialogTemplates.h"

#include <map>
#include <mutex>

namespace DialogTemplates {

namespace {

struct Table {
    std::mutex lock;
    std::map<UINT, DialogTemplate> entries;
};

Table& table()
{
    static Table t;
    return t;
}

} // namespace

void Register(UINT id, DialogTemplate dialogTemplate)
{
    std::lock_guard<std::mutex> guard(table().lock);
    table().entries[id] = std::move(dialogTemplate);
}

std::optional<DialogTemplate> Find(UINT id)
{
    std::lock_guard<std::mutex> guard(table().lock);
    const auto found = table().entries.find(id);
    if (found == table().entries.end())
        return std::nullopt;
    // Copied while the lock is still held, so a concurrent Register or Remove cannot alter the
    // entry midway.
    return found->second;
}

void Remove(UINT id)
{
    std::lock_guard<std::mutex> guard(table().lock);
    table().entries.erase(id);
}

} // namespace DialogTemplates
