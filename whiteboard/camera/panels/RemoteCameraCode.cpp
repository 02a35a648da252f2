/*
 * Encodes one command byte and sends it over the host's command connection, or returns false with
 * nothing sent.
 */
#include "whiteboard/camera/panels/RemoteCameraCode.h"

#include "whiteboard/camera/panels/AdjustmentRules.h"
#include "whiteboard/camera/panels/CameraPanelsHost.h"
#include "whiteboard/camera/sharing/BinaryEncoder.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/LxCommands.h"

bool SendRemoteCameraCode(CameraPanelsHost& host, BYTE code)
{
    LxTelmir::CmdClient* client = host.CommandClient();
    const CameraSituation situation = host.Situation();
    // The client's presence is one of the rule's conditions: with no connection the function
    // returns here, so client is never dereferenced as null below.
    if (!adjustment::RoutesToRemote(
            host.ApplyingRemoteInput(), situation.localChosen, client != nullptr, situation.remoteStatus))
        return false;
    LxTelmir::DocCamCmd command;
    command.code = code;
    const LxTelmir::BinaryEncoder encoder(command);
    client->SendBuffer(encoder.Length(), encoder.Buffer());
    return true;
}
