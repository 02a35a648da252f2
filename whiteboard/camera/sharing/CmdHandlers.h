#pragma once
// The interfaces a received command is handed to. A command checks that the handler it is
// given implements the interface it needs and does nothing otherwise, so one dispatch to a
// camera handler and one to a page handler reaches exactly one of them. Handlers write any
// reply straight to the socket they are given (see Replies.h).

#include "platform/base/WinTypes.h"

#include <cstddef>

namespace LxTelmir {

class Graphic;
class SnapshotCmd;
class HighQualitySnapshotCmd;
class GetContentCmd;
class CmdServer;

class CmdHandlerBase {
public:
    virtual void OnQueryMulticastAddress(int socket) = 0;

protected:
    virtual ~CmdHandlerBase() = default;
};

class DocCamCmdHandler : public CmdHandlerBase {
public:
    virtual void OnDocCamCmd(BYTE code, BYTE argument1, BYTE argument2, BYTE argument3) = 0;
    virtual void OnAnnotation(Graphic& graphic) = 0;
    virtual void OnQueryCapability(int socket) = 0;
    virtual void OnEraseAllAnnotation() = 0;
    virtual void OnSnapshot(SnapshotCmd& command, float width, float height, BYTE flag) = 0;
};

class DocCamCmdHandlerV2 : public DocCamCmdHandler {
public:
    virtual void OnQueryCapabilityV2(int socket) = 0;
    virtual void OnHighQualitySnapshot(HighQualitySnapshotCmd& command) = 0;
};

class GDNetworkSharingCmdHandler : public CmdHandlerBase {
public:
    virtual void OnGetContent(GetContentCmd& command, float width, float height) = 0;
    virtual void OnSendGraphic(const BYTE* bytes, size_t length) = 0;
    virtual void OnErase(int kind) = 0;
    virtual void OnEraser(const BYTE* bytes, size_t length) = 0;
};

class CmdServerCallBack {
public:
    // Runs on the server thread; the bytes live until the call returns.
    virtual void OnCommandReceived(CmdServer& server, int socket, const BYTE* bytes, size_t length) = 0;

protected:
    virtual ~CmdServerCallBack() = default;
};

} // namespace LxTelmir
