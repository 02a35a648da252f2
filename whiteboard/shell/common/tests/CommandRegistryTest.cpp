// The command registry on its own: what its rules let run, and what a later handler keeps.
#include "whiteboard/shell/common/CommandRegistry.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Outcome = CommandRegistry::Outcome;

TEST(CommandRegistryTest, RulesDecideWhatRunsAndSurviveALaterHandler)
{
    CommandRegistry commands;
    int runs = 0;
    bool enabled = false;
    commands.SetRules(
        7, [&] { return enabled; }, [] { return true; });
    EXPECT_FALSE(commands.HasHandler(7));
    EXPECT_FALSE(commands.IsEnabled(7));
    EXPECT_EQ(commands.Run(7), Outcome::NoHandler);

    // The handler comes from another part later; the rules stay.
    commands.Add(7, [&] { ++runs; });
    EXPECT_EQ(commands.Run(7), Outcome::Disabled);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(commands.IsChecked(7));
    // A caller whose own rules decided runs it all the same.
    EXPECT_EQ(commands.RunDecided(7), Outcome::Ran);
    enabled = true;
    EXPECT_EQ(commands.Run(7), Outcome::Ran);
    EXPECT_EQ(runs, 2);

    // Without rules: enabled, unchecked.
    commands.Add(8, [&] { runs += 10; });
    EXPECT_TRUE(commands.IsEnabled(8));
    EXPECT_FALSE(commands.IsChecked(8));
    EXPECT_EQ(commands.Ids(), (std::vector<UINT>{7, 8}));

    // A handler that replaces its own entry while it runs finishes on its own copy.
    commands.Add(9, [&] {
        commands.Add(9, [&] { runs += 100; });
        ++runs;
    });
    EXPECT_EQ(commands.Run(9), Outcome::Ran);
    EXPECT_EQ(commands.Run(9), Outcome::Ran);
    EXPECT_EQ(runs, 2 + 1 + 100);
}

} // namespace
