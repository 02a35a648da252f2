/*
 * Computes the rectangles of the view's overlay marks and finds which mark a point hits. Place
 * derives them from the window, page and scroll sizes, and HotSpotAt tests a point against that
 * result. Place fills in every rectangle whatever the page's state, so the state given to
 * HotSpotAt decides which marks can be hit.
 */
#include "whiteboard/view/view/StatusIconLayout.h"

#include <algorithm>

namespace {

RECT At(LONG x, LONG y, SIZE size)
{
    return {x, y, x + size.cx, y + size.cy};
}

// The width test matters because the edges are inclusive: without it a mark of zero width would
// still be hit along its left edge.
bool Inside(const RECT& r, POINT p)
{
    return r.right > r.left && p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace

// Where marks overlap the earlier test wins, so the extension arrows come before the sharing, vote
// and ping icons. The sharing icon has one rectangle with two meanings, chosen by the page's role.
PageHotSpot StatusIconLayout::HotSpotAt(
    const StatusIconPlaces& places, POINT point, const HotSpotState& state)
{
    if (state.arrows && Inside(places.rightArrow, point))
        return PageHotSpot::ExtendRight;
    if (state.arrows && Inside(places.downArrow, point))
        return PageHotSpot::ExtendDown;
    if (state.sharing == PageSharing::Server && Inside(places.sharingIcon, point))
        return PageHotSpot::StopSharing;
    if (state.sharing == PageSharing::Client && Inside(places.sharingIcon, point))
        return PageHotSpot::LeaveSharing;
    if (state.questionPage && Inside(places.vote, point))
        return PageHotSpot::VoteResult;
    if (Inside(places.ping, point))
        return PageHotSpot::PingMode;
    return PageHotSpot::None;
}

SIZE StatusIconLayout::BoxSize(PageSharing sharing, int languageId)
{
    // A server's box has one size for all languages; the language only matters below.
    if (sharing == PageSharing::Server)
        return {250, 95};
    switch (languageId) {
    case 1035:
    case 1036:
    case 1031:
    case 1045:
    case 2070:
        return {300, 120};
    case 1040:
    case 1041:
    case 1049:
    case 3082:
    case 2058:
        return {300, 150};
    default:
        return {250, 100};
    }
}

StatusIconPlaces StatusIconLayout::Place(const StatusIconInput& in)
{
    StatusIconPlaces out;
    // The edges are the page's when it fills the window, the window's when it is smaller.
    const LONG right = in.scrollRange.cx >= in.client.cx ? in.scrollRange.cx : in.client.cx;
    const LONG bottom = in.scrollRange.cy >= in.client.cy ? in.scrollRange.cy : in.client.cy;
    // With a client width of 800, a page width of 1000, origin 0 and an arrow 30 wide, the left
    // edge is 1000 - 0 - 30 - 20 = 950.
    out.rightArrow
        = At(right - in.origin.x - in.rightArrow.cx - Margin, (bottom - in.rightArrow.cy) / 2, in.rightArrow);
    out.downArrow
        = At((right - in.downArrow.cx) / 2, bottom - in.origin.y - in.downArrow.cy - Margin, in.downArrow);

    // The nearer of the page's right edge and the visible area's.
    const LONG iconsRight
        = std::min<LONG>(in.origin.x + in.scrollRange.cx, in.scroll.x + in.client.cx) - Margin;
    // With origin 0, page width 1000, scroll 100 and client width 800, iconsRight is min(1000,
    // 900) - 20 = 880. Ping and vote icons both end there, whatever their widths.
    out.ping = At(iconsRight - in.pingIcon.cx, in.origin.y + Margin, in.pingIcon);
    out.vote = At(iconsRight - in.voteIcon.cx, in.origin.y + 2 * Margin, in.voteIcon);

    // Built from right to left: the sharing icon touches the ping icon, the text touches the
    // sharing icon, and the box has the text's size but lies 5 pixels further left and 2 higher.
    out.sharingIcon = At(out.ping.left - in.sharingIcon.cx, out.ping.top, in.sharingIcon);
    const SIZE box = BoxSize(in.sharing, in.languageId);
    out.text = At(out.sharingIcon.left - box.cx, out.ping.top + 2, box);
    out.box = At(out.text.left - 5, out.ping.top, box);
    return out;
}
