/*
 * Turns the pipe descriptions into roles in one pass in index order, so a later pipe takes a role
 * over from an earlier one while the stream count keeps growing.
 */
#include "drivers/bulkcamdrv/classlayer/PipeRoles.h"

namespace classlayer {

NTSTATUS ChoosePipeRoles(const PipeDescription* pipes, size_t count, PipeRoles& roles)
{
    roles = PipeRoles{};
    for (size_t i = 0; i < count; ++i) {
        const PipeDescription& pipe = pipes[i];
        const UCHAR flags = pipe.config.PipeFlags;
        if ((flags & kPipeDontCare) || !pipe.in)
            continue;
        const bool periodic = pipe.type == UsbdPipeTypeIsochronous || pipe.type == UsbdPipeTypeInterrupt;
        const bool bulk = pipe.type == UsbdPipeTypeBulk;
        const LONG index = LONG(i);
        const UCHAR both = kStreamVideo | kStreamStill;
        if (flags & kPipeMultiplexed) {
            if (periodic) {
                roles.isoDataPipe = index;
                roles.isoStream = 0;
            } else if (bulk) {
                roles.bulkDataPipe = index;
                roles.bulkStream = 0;
            }
            roles.multiplexed = true;
            roles.streams += 2;
        } else if ((flags & kPipeData) && (pipe.config.StreamAssociation & both) != both) {
            // An association of 0 also lands here and serves the video stream.
            const UCHAR stream = pipe.config.StreamAssociation == kStreamStill ? 1 : 0;
            if (periodic) {
                roles.isoDataPipe = index;
                roles.isoStream = stream;
            } else if (bulk) {
                roles.bulkDataPipe = index;
                roles.bulkStream = stream;
            }
            roles.streams += 1;
        }
        // Tested apart from the data branches, so one pipe can be both a data pipe and the sync
        // pipe.
        if ((flags & kPipeSync) && periodic)
            roles.syncPipe = index;
    }
    // Two bulk IN video pipes count 1 + 1 = 2 and pass. The roles are already written when this
    // fails, so the caller must go by the status.
    if (roles.streams == 0 || roles.streams > 2)
        return STATUS_INVALID_PARAMETER;
    return STATUS_SUCCESS;
}

} // namespace classlayer
