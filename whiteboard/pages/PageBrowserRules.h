#pragma once
// The page browser's decisions, apart from its windows: which page its first slot shows, where
// a dragged page goes, and which context-menu items are open to the teacher.

#include "platform/base/WinTypes.h"

#include <set>

namespace PageBrowserRules {

inline constexpr int kSlots = 5;

// How many slots show for a document of pageCount pages (1 without pages).
int VisibleSlots(int pageCount);

// The first page shown after a refresh: with five pages or fewer the first page; otherwise the
// current page, unless it is among the last five, which then fill the slots.
int TopAfterRefresh(int pageCount, int currentPage);

// A scroll to position, kept within 0 .. pageCount - 5.
int ClampTop(int pageCount, int position);

// A page dragged from index source onto slot of a browser whose first page is top: the entry
// is inserted before insertAt and the one at removeAt (counted after the insertion) taken
// out; the page then lies at landing. Dropping onto its own slot leaves the order as it was.
struct PageMove {
    int insertAt;
    int removeAt;
    int landing;
};
PageMove MoveForDrop(int source, int top, int slot);

// The context menu's commands.
enum MenuCommand : UINT {
    kDeletePage = 2024,
    kClearPage = 2501,
    kInsertBlankPage = 2502,
    kInsertSharedPage = 3075,
    kSharePage = 3074,
    kClonePage = 7500,
    kRenamePage = 7501,
};

struct MenuSituation {
    bool voteLocked = false; // the view is locked by a vote
    int pageCount = 1;
    bool clientPage = false; // the current page mirrors another computer's page
    bool desktopMode = false;
    bool voteRunning = false;
    bool mayChange = true; // the main window answers that it may change
    bool dnsSdInstalled = true;
};
// The items shown greyed and refused.
std::set<UINT> DisabledMenuItems(const MenuSituation& situation);

} // namespace PageBrowserRules
