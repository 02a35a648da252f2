/*
 * Decodes a message and lets the command itself find out which handler suits it. The command dies
 * on return, so a handler must not keep a reference to it.
 */
#include "whiteboard/camera/sharing/CmdDispatch.h"

#include "whiteboard/camera/sharing/BinaryDecoder.h"
#include "whiteboard/camera/sharing/LxObject.h"

namespace LxTelmir {

void DispatchMessage(
    const BYTE* bytes, size_t length, int socket, CmdHandlerBase& cameraHandler, CmdHandlerBase& pageHandler)
{
    std::unique_ptr<Object> object = DecodeMessage(bytes, length);
    auto* command = dynamic_cast<Cmd*>(object.get());
    if (!command)
        return;
    command->Handle(cameraHandler, socket);
    command->Handle(pageHandler, socket);
}

} // namespace LxTelmir
