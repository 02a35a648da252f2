#pragma once
// Where the view's screen overlays lie, in scrolled display pixels: the page-extension arrows,
// the ping-mode and vote icons at the top right of the page or of the visible area, and on a
// shared page the status box, its text and the sharing icon left of the ping-mode icon.

#include "platform/base/WinTypes.h"

enum class PageSharing { None, Server, Client };

struct StatusIconInput {
    SIZE client{0, 0};
    SIZE scrollRange{0, 0}; // the page at the zoom
    POINT origin{0, 0};
    POINT scroll{0, 0};
    SIZE rightArrow{0, 0}, downArrow{0, 0}, pingIcon{0, 0}, voteIcon{0, 0}, sharingIcon{0, 0};
    PageSharing sharing = PageSharing::None;
    int languageId = 1033;
};

struct StatusIconPlaces {
    RECT rightArrow{}, downArrow{}, ping{}, vote{}, sharingIcon{}, box{}, text{};
};

// The marks a press or a hover can hit, in the order a press tests them.
enum class PageHotSpot { None, ExtendRight, ExtendDown, StopSharing, LeaveSharing, VoteResult, PingMode };

struct HotSpotState {
    bool arrows = false; // the extension arrows are offered
    PageSharing sharing = PageSharing::None;
    bool questionPage = false;
};

class StatusIconLayout {
public:
    static constexpr int Margin = 20;
    static StatusIconPlaces Place(const StatusIconInput& in);
    // The first mark under the point (scrolled display pixels; edges inclusive).
    static PageHotSpot HotSpotAt(const StatusIconPlaces& places, POINT point, const HotSpotState& state);
    // The status box of a shared page; a client page's box fits its language's longer text.
    static SIZE BoxSize(PageSharing sharing, int languageId);
};
