#pragma once
// The tray icon's popup menu: its items in order with their string-file keys (section
// "Quor+Control") and English texts, what each command starts, and the rules of the pen
// button legend by the receiver's state and kind.

#include "platform/base/WinTypes.h"

#include <QString>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tray {

enum TrayCommand : UINT {
    ID_DEVICE_MANAGEMENT = 32771,
    ID_CLASS_MANAGEMENT = 32772,
    ID_CAMVIEWER = 32773,
    ID_TRANSPARENCY_MODE = 32774,
    ID_CAPTURE = 32775,
    ID_RECORD = 32776,
    ID_CALCULATOR = 32777,
    ID_KEYBOARD = 32778,
    ID_BUTTON_LEGEND = 32779,
    ID_UPDATE_CHECK = 32780,
    ID_EXIT = 32781,
    ID_WHITEBOARD = 32782,
};

// Command 0 is a separator.
struct TrayMenuItem {
    UINT command = 0;
    const char16_t* key = nullptr;
    const char16_t* text = nullptr;
};

std::span<const TrayMenuItem> TrayMenuItems();

// The item's text in the user's language.
QString LocalizedMenuText(const TrayMenuItem& item);

// A program of the install folder that a command starts, with its arguments.
struct ProgramOfCommand {
    std::string program;
    std::vector<std::string> arguments;
};
// Nothing for the commands that start no program of the install folder.
std::optional<ProgramOfCommand> ProgramStartedBy(UINT command);

// What "QuorPen buttonlegend" does by the receiver's state.
enum class LegendAction { Launch, PenNotDetected, ReceiverNotDetected };
LegendAction ButtonLegendAction(bool receiverOpen, bool teacherPenAlive);

// What LaunchButtonLegend does by the receiver kind: kind 1 tells a running "buttonlegend" or
// starts it hidden, kind 2 starts "penlegend", any other kind nothing.
enum class LegendLaunch { ButtonLegend, PenLegend, Nothing };
LegendLaunch LegendLaunchFor(int receiverKind);

} // namespace tray
