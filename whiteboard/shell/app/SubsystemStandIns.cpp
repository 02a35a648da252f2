#include "whiteboard/shell/app/SubsystemStandIns.h"

#include <cstdio>

void SubsystemStandIn::NotBuilt(std::string_view feature)
{
    std::fprintf(
        stderr, "boardapp: %.*s is not built yet (%s)\n", int(feature.size()), feature.data(), part_);
}

VoteStandIn& VoteStandIn::Get()
{
    static VoteStandIn standIn;
    return standIn;
}
