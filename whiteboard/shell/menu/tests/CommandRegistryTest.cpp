// The program's command registry in a started whiteboard: the menus' item rules and the panel's
// button rules as the commands' enabling and check rules, every command of the menus, the context
// menus and the tool bar with its handler, and the keys, the context menu and the menu panel
// reaching one and the same handler.
#include "whiteboard/shell/common/CommandRegistry.h"

#include "canvas/graphics/ImageGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/ui/KeyState.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/PanelMenu.h"
#include "whiteboard/shell/menu/tests/BoardCommandsFixture.h"
#include "whiteboard/shell/toolbar/ToolButtonRecord.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/ViewContextMenus.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using Outcome = CommandRegistry::Outcome;

class CommandRegistryBoardTest : public BoardCommandsFixture {
protected:
    CommandRegistry& Commands() const { return app_->Commands(); }
    Graphic* Picture(float x)
    {
        auto* g = new ImageGraphic(x, 10, 40, 30, new paint::Bitmap(4, 4));
        Page().rootGraphic->AddSubgraphic(g);
        return g;
    }
};

TEST_F(CommandRegistryBoardTest, TheMenusItemRulesAreTheCommandsRules)
{
    using namespace MenuId;
    struct Case {
        const char* name;
        std::function<void()> board;
        UINT id;
        bool enabled;
        bool checked;
    } const cases[] = {
        {"four pages: a page may go", [] {}, DeletePage, true, false},
        {"the last page stays",
            [this] {
                while (Model().count > 1)
                    Document().DeleteCurrentPage();
            },
            DeletePage, false, false},
        {"nothing selected: nothing to copy", [] { SelectedGraphics.clear(); }, Copy, false, false},
        {"nothing selected: nothing to group", [] { SelectedGraphics.clear(); }, Group, false, false},
        {"a selection is copied", [this] { SelectedGraphics = {Picture(10)}; }, Copy, true, false},
        {"a selection turns", [this] { SelectedGraphics = {Picture(10)}; }, RotateLeft90, true, false},
        {"nothing selected: no infinite clone", [] { SelectedGraphics.clear(); }, InfiniteCloneOff, false,
            true},
        {"the board takes a zoom", [] {}, ZoomInButton, true, false},
        {"a command's dialog is open: no zoom", [this] { Frame().m_bBusyDialog = 1; }, ZoomInButton, false,
            false},
    };
    for (const Case& c : cases) {
        c.board();
        EXPECT_EQ(Commands().IsEnabled(c.id), c.enabled) << c.name;
        EXPECT_EQ(Commands().IsChecked(c.id), c.checked) << c.name;
        // A disabled command runs from no caller that asks the rules.
        if (!c.enabled) {
            EXPECT_EQ(Commands().Run(c.id), Outcome::Disabled) << c.name;
        }
        SelectedGraphics.clear();
        Frame().m_bBusyDialog = 0;
    }
}

TEST_F(CommandRegistryBoardTest, EveryCommandOfTheMenusTheContextMenusAndTheToolBarHasAHandler)
{
    std::set<UINT> missing;
    const auto need = [&](UINT id, const char* where) {
        if (!Commands().HasHandler(id))
            missing.insert(id);
        (void)where;
    };
    // The drop-down menus; the recent files, the frame list and the languages are ranges the
    // panel runs itself.
    const auto ranged = [](UINT id) {
        using namespace MenuId;
        return (id >= RecentPlaceholderFirst && id < RecentPlaceholderFirst + 4)
            || (id >= RecentFileFirst && id <= RecentFileLast)
            || (id >= WindowItemFirst && id <= WindowItemLast) || (id >= LanguageFirst && id <= LanguageLast);
    };
    MenuTree panelMenu = LoadPanelMenu();
    panelMenu.ForEachItem([&](const MenuItem& item) {
        if (!item.popup && !item.IsSeparator() && !ranged(item.id))
            need(item.id, "menu");
    });
    // The context menus: their items that are program commands.
    ViewContextMenus contextMenus;
    for (const ContextMenuKind kind :
        {ContextMenuKind::Object, ContextMenuKind::Page, ContextMenuKind::InfiniteCloner,
            ContextMenuKind::MoveLocked, ContextMenuKind::Spotlight, ContextMenuKind::Visor}) {
        contextMenus.Menu(kind).ForEachItem([&](const MenuItem& item) {
            if (item.popup || item.IsSeparator())
                return;
            if (const UINT command = CQuorNoteView::ProgramCommandOfContextItem(item.id))
                need(command, "context menu");
        });
    }
    // The tool bar's tools, each a command of the Tools menu.
    for (int tool = 0; tool < kToolIndexCount; ++tool)
        if (const UINT command = ToolCommandOf(tool))
            need(command, "tool bar");
    std::string ids;
    for (const UINT id : missing)
        ids += " " + std::to_string(id);
    EXPECT_TRUE(missing.empty()) << "without a handler:" << ids;
}

TEST_F(CommandRegistryBoardTest, KeysContextMenuAndMenuPanelRunTheOneHandler)
{
    int copies = 0;
    Commands().Add(MenuId::Copy, [&] { ++copies; });
    // The menu panel's item.
    Command(MenuId::Copy);
    // The view's context menu item Copy, as its choice arrives.
    View()->SendMessage(WM_COMMAND, ViewCommand::Copy, 0);
    // Ctrl+C on the view.
    KeyState::Remember(Qt::ControlModifier);
    MSG key{View(), WM_KEYDOWN, 'C', 0, 0, {}};
    View()->PreTranslateMessage(&key);
    KeyState::Remember(Qt::NoModifier);
    EXPECT_EQ(copies, 3);
}

} // namespace
