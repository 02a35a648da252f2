#pragma once
// The commands of one program: each command id with its handler and the rules that say whether
// it is enabled and checked now. Each part that owns commands adds its own; the menus, context
// menus, keys, tool bars and pen buttons run them by id. UI thread only.

#include "platform/base/WinTypes.h"

#include <functional>
#include <map>
#include <vector>

class CommandRegistry {
public:
    using Handler = std::function<void()>;
    using Rule = std::function<bool()>;

    // A later add of the same id replaces the handler; rules left empty keep the ones the id
    // has (a part may set the rules of a command another part carries out).
    void Add(UINT id, Handler handler, Rule enabled = {}, Rule checked = {});
    void SetRules(UINT id, Rule enabled, Rule checked = {});

    bool HasHandler(UINT id) const;
    // Without a rule a command with a handler is enabled and unchecked; one without a handler
    // is neither.
    bool IsEnabled(UINT id) const;
    bool IsChecked(UINT id) const;
    // The ids that have a handler, in ascending order.
    std::vector<UINT> Ids() const;

    enum class Outcome {
        Ran,
        Disabled, // its enabling rule says no: nothing ran
        NoHandler,
    };
    // Runs the handler when the command is enabled.
    Outcome Run(UINT id);
    // For a caller whose own rules decided already (a menu item drawn enabled, a shortcut key):
    // the handler runs without the enabling rule asked.
    Outcome RunDecided(UINT id);

private:
    struct Entry {
        Handler handler;
        Rule enabled;
        Rule checked;
    };
    std::map<UINT, Entry> entries_;
};
