#pragma once
// What waits for the voting and page-browser work to come goes through one stand-in
// each: it answers as a program without that part does and, for each feature the user asks
// for, says on standard error that the feature is not built yet, so a feature that waits is told
// from one that was forgotten. What only follows the board waits silently. Nothing else of the
// program says "not built yet".

#include "platform/base/WinTypes.h"
#include "whiteboard/view/tools/ToolHost.h"

#include <optional>
#include <string_view>

class SubsystemStandIn {
public:
    // The note of one feature: "boardapp: <feature> is not built yet (<part>)".
    void NotBuilt(std::string_view feature);
    const char* Part() const { return part_; }

protected:
    explicit SubsystemStandIn(const char* part)
        : part_(part)
    {
    }

private:
    const char* part_;
};

// Voting, several student pens at once, the class chooser and the clock
// and counter panel.
class VoteStandIn : public SubsystemStandIn {
public:
    static VoteStandIn& Get();
    // No vote started over a background; no vote panel follows a page's votes.
    bool VoteStartedWithBackground() const { return false; }
    void VotePageChanged() { }

private:
    VoteStandIn()
        : SubsystemStandIn("voting")
    {
    }
};
