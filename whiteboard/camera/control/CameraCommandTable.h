#pragma once
// The camera commands in one table: each row one operation of the camera controller with every
// name it goes by, the menu command, the code a DocCamCmd carries, the operation a sharing
// client asks for and the camera panels' operation, and the camera panel's button the menu
// command presses.

#include "platform/base/WinTypes.h"
#include "whiteboard/camera/network/CameraCapability.h"
#include "whiteboard/camera/panels/CameraPanelsHost.h"

#include <optional>
#include <span>

class CameraController;
class CDoccamPanel;

struct CameraCommandEntry {
    const char* name;
    // The controller's operation; null for a command only the camera panel carries out.
    void (*run)(CameraController& camera);
    UINT menuId = 0; // 0: no menu command
    // The camera panel's button handler the menu command runs (it routes to a remote camera
    // itself); null: the menu runs the operation.
    void (CDoccamPanel::*button)() = nullptr;
    BYTE code = 0; // the DocCamCmd code; 0: none of its own
    CameraOperation sharing = CameraOperation::None;
    std::optional<CameraOp> panel;
};

std::span<const CameraCommandEntry> CameraCommands();
// The row of each name; null without one.
const CameraCommandEntry* CameraCommandForCode(BYTE code);
const CameraCommandEntry* CameraCommandForSharing(CameraOperation operation);
const CameraCommandEntry* CameraCommandForPanel(CameraOp operation);
