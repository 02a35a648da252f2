#pragma once
// The roles the class layer gives the pipes of the selected interface, from each pipe's
// transfer type and direction and the configuration the camera's minidriver gave it:
//
// - a pipe the minidriver does not care about (kPipeDontCare) has no role;
// - a data pipe (kPipeData) that is IN and not associated with both streams is the
//   isochronous data pipe (isochronous or interrupt) or the bulk data pipe (bulk), serving the
//   still stream (1) when associated with it, else the video stream (0); the last such pipe
//   of a kind wins; it counts one stream;
// - a multiplexed pipe (kPipeMultiplexed), IN, is the data pipe of its kind for both streams
//   (served from stream 0's frames) and counts two;
// - a sync pipe (kPipeSync) that is IN and isochronous or interrupt is the sync pipe.
// No stream at all, or more than two, is a configuration the class layer cannot run.

#include "platform/usbd/Usbd.h"
#include "platform/wdm/NtStatus.h"

#include <cstddef>

namespace classlayer {

// Stream association bits of a pipe's configuration.
inline constexpr UCHAR kStreamVideo = 1;
inline constexpr UCHAR kStreamStill = 2;
// Pipe flags of a pipe's configuration.
inline constexpr UCHAR kPipeData = 1;
inline constexpr UCHAR kPipeMultiplexed = 2;
inline constexpr UCHAR kPipeSync = 4;
inline constexpr UCHAR kPipeDontCare = 8;

// What the minidriver's configure operation says of one pipe.
struct PipeConfig {
    UCHAR StreamAssociation;
    UCHAR PipeFlags;
};

struct PipeDescription {
    USBD_PIPE_TYPE type;
    bool in;
    PipeConfig config;
};

inline constexpr LONG kNoPipe = -1;
inline constexpr UCHAR kNoStream = 0xFF;

struct PipeRoles {
    LONG syncPipe = kNoPipe;
    LONG isoDataPipe = kNoPipe;
    UCHAR isoStream = kNoStream;
    LONG bulkDataPipe = kNoPipe;
    UCHAR bulkStream = kNoStream;
    bool multiplexed = false;
    ULONG streams = 0;
};

// STATUS_INVALID_PARAMETER when the pipes give no stream or more than two.
NTSTATUS ChoosePipeRoles(const PipeDescription* pipes, size_t count, PipeRoles& roles);

} // namespace classlayer
