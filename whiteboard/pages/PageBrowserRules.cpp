/*
 * Computes the page browser's scroll position, page moves and refused menu commands from plain
 * values, without keeping state.
 */
#include "whiteboard/pages/PageBrowserRules.h"

#include <algorithm>

namespace PageBrowserRules {

int VisibleSlots(int pageCount)
{
    return std::clamp(pageCount, 1, kSlots);
}

int TopAfterRefresh(int pageCount, int currentPage)
{
    if (pageCount <= kSlots)
        return 0;
    return ClampTop(pageCount, currentPage);
}

int ClampTop(int pageCount, int position)
{
    // The inner max keeps the upper bound from falling below 0 with fewer than five pages, which
    // std::clamp does not allow.
    return std::clamp(position, 0, std::max(0, pageCount - kSlots));
}

PageMove MoveForDrop(int source, int top, int slot)
{
    // Dragging page 3 onto slot 3 with top 2 gives t = 6: insert before 6, remove 3, land at 5.
    // Moving up, the insertion shifts the source by one, hence source + 1.
    const int t = top + slot + 1;
    if (source < t)
        return {t, source, t - 1};
    return {t - 1, source + 1, t - 1};
}

std::set<UINT> DisabledMenuItems(const MenuSituation& s)
{
    std::set<UINT> off;
    if (s.voteLocked || s.pageCount <= 1)
        off.insert(kDeletePage);
    if (s.clientPage)
        off.insert(kSharePage);
    if (s.desktopMode)
        off.insert({kInsertSharedPage, kSharePage});
    if (s.voteRunning)
        off.insert({kDeletePage, kClearPage});
    if (!s.mayChange)
        off.insert({kDeletePage, kClearPage, kInsertBlankPage, kInsertSharedPage, kSharePage, kClonePage});
    if (!s.dnsSdInstalled)
        off.insert({kInsertSharedPage, kSharePage});
    return off;
}

} // namespace PageBrowserRules
