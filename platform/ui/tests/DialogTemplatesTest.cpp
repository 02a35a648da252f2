/*
 * Follows one DialogTemplates entry from unknown id through registration and replacement to
 * removal.
 */
#include "platform/ui/DialogTemplates.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogTemplates, EntriesAreFoundByIdAndReplaced)
{
    constexpr UINT id = 64470;
    EXPECT_FALSE(DialogTemplates::Find(id));

    DialogTemplate first;
    first.title = "first";
    // One control here makes the later empty list meaningful: registering an id again replaces the
    // whole entry instead of merging into it.
    first.controls = {{7, ControlKind::Edit, RECT{0, 0, 10, 10}, "", "", ""}};
    DialogTemplates::Register(id, first);
    DialogTemplate second;
    second.title = "second";
    DialogTemplates::Register(id, second);

    const auto found = DialogTemplates::Find(id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title, "second");
    EXPECT_TRUE(found->controls.empty());
    EXPECT_FALSE(DialogTemplates::Find(id + 1));

    DialogTemplates::Remove(id);
    EXPECT_FALSE(DialogTemplates::Find(id));
}

} // namespace
