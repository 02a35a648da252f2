#pragma once
// The dialog templates of the running program, by resource id: what a Windows program keeps in
// its resources. A program enters the templates it carries at start; a library that builds a
// dialog on a template id of the program looks it up here and falls back to its own copy.

#include "platform/ui/CDialog.h"

#include <optional>

namespace DialogTemplates {

// A later entry under the same id replaces the earlier one.
void Register(UINT id, DialogTemplate dialogTemplate);
// A copy of the template entered under id; none when the program entered nothing there.
std::optional<DialogTemplate> Find(UINT id);
// Forgets the entry under id (tests that enter their own).
void Remove(UINT id);

} // namespace DialogTemplates
