// The roles of the pipes for the descriptor sets the cameras and their minidrivers give.

#include "drivers/bulkcamdrv/classlayer/PipeRoles.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using classlayer::kNoPipe;
using classlayer::kNoStream;
using classlayer::PipeDescription;

constexpr USBD_PIPE_TYPE kIso = UsbdPipeTypeIsochronous;
constexpr USBD_PIPE_TYPE kBulk = UsbdPipeTypeBulk;
constexpr USBD_PIPE_TYPE kInterrupt = UsbdPipeTypeInterrupt;

struct RolesCase {
    const char* name;
    std::vector<PipeDescription> pipes;
    NTSTATUS status;
    classlayer::PipeRoles roles;
};

TEST(PipeRoles, FollowTheTypesDirectionsAndTheMinidriversConfiguration)
{
    const RolesCase cases[] = {
        // The bulk camera: both bulk IN pipes declared video data pipes; the last one serves.
        {"bulk camera", {{kBulk, true, {1, 1}}, {kBulk, true, {1, 1}}}, STATUS_SUCCESS,
            {kNoPipe, kNoPipe, kNoStream, 1, 0, false, 2}},
        // The isochronous camera: its one endpoint a video data pipe, the second entry none.
        {"iso camera", {{kIso, true, {1, 1}}, {kBulk, true, {0, 0}}}, STATUS_SUCCESS,
            {kNoPipe, 0, 0, kNoPipe, kNoStream, false, 1}},
        {"multiplexed", {{kIso, true, {3, 2}}}, STATUS_SUCCESS, {kNoPipe, 0, 0, kNoPipe, kNoStream, true, 2}},
        {"video, still and sync",
            {{kInterrupt, true, {0, 4}}, {kIso, true, {1, 1}}, {kBulk, true, {2, 1}}, {kIso, true, {1, 8}}},
            STATUS_SUCCESS, {0, 1, 0, 2, 1, false, 2}},
        // Pipes that take no role: OUT data, a sync pipe that is bulk or OUT, don't-care, a
        // data pipe of both streams without the multiplexed flag.
        {"no role but one",
            {{kBulk, false, {1, 1}}, {kBulk, true, {0, 4}}, {kIso, false, {0, 4}}, {kBulk, true, {1, 9}},
                {kBulk, true, {3, 1}}, {kIso, true, {2, 1}}},
            STATUS_SUCCESS, {kNoPipe, 5, 1, kNoPipe, kNoStream, false, 1}},
        {"no data pipe", {{kInterrupt, true, {0, 4}}, {kBulk, false, {1, 1}}}, STATUS_INVALID_PARAMETER, {}},
        {"no pipes", {}, STATUS_INVALID_PARAMETER, {}},
        {"three streams", {{kIso, true, {3, 2}}, {kBulk, true, {1, 1}}}, STATUS_INVALID_PARAMETER, {}},
    };
    for (const RolesCase& c : cases) {
        classlayer::PipeRoles roles;
        ASSERT_EQ(classlayer::ChoosePipeRoles(c.pipes.data(), c.pipes.size(), roles), c.status) << c.name;
        if (!NT_SUCCESS(c.status))
            continue;
        EXPECT_EQ(roles.syncPipe, c.roles.syncPipe) << c.name;
        EXPECT_EQ(roles.isoDataPipe, c.roles.isoDataPipe) << c.name;
        EXPECT_EQ(roles.isoStream, c.roles.isoStream) << c.name;
        EXPECT_EQ(roles.bulkDataPipe, c.roles.bulkDataPipe) << c.name;
        EXPECT_EQ(roles.bulkStream, c.roles.bulkStream) << c.name;
        EXPECT_EQ(roles.multiplexed, c.roles.multiplexed) << c.name;
        EXPECT_EQ(roles.streams, c.roles.streams) << c.name;
    }
}

} // namespace
