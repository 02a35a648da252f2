#pragma once
// What a sharing panel does with each received message: decode it and hand a command first
// to its camera handler, then to its page handler; a message that does not decode is dropped.

#include "platform/base/WinTypes.h"

#include <cstddef>

namespace LxTelmir {

class CmdHandlerBase;

void DispatchMessage(
    const BYTE* bytes, size_t length, int socket, CmdHandlerBase& cameraHandler, CmdHandlerBase& pageHandler);

} // namespace LxTelmir
