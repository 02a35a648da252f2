/*
 * Keeps the tray popup menu as one constant table and answers questions about it: an item's text,
 * the program a command starts, and what the button legend does. The functions hold no state and
 * start nothing themselves; a caller gets a value back and acts on it.
 */
#include "tray/TrayMenu.h"

#include "support/strings/Langtable.h"

namespace tray {

namespace {

// Static storage keeps the span from TrayMenuItems valid for the whole run.
constexpr TrayMenuItem kItems[] = {
    {ID_WHITEBOARD, u"Quor+", u"boardapp"},
    {},
    {ID_DEVICE_MANAGEMENT, u"DeviceManagement", u"Device Management"},
    {ID_CLASS_MANAGEMENT, u"ClassManagement", u"Class Management"},
    {},
    {ID_CAMVIEWER, u"Camviewer3", u"Camviewer3"},
    {ID_TRANSPARENCY_MODE, u"VirtualTransparencyMode", u"Virtual Transparency Mode"},
    {ID_CAPTURE, u"Capture", u"Capture"},
    {ID_RECORD, u"Record", u"Recorder"},
    {ID_CALCULATOR, u"Calculator", u"Calculator"},
    {ID_KEYBOARD, u"Keyboard", u"Keyboard"},
    {ID_BUTTON_LEGEND, u"LxPenBtnInfo", u"QuorPen buttonlegend"},
    {},
    {ID_UPDATE_CHECK, u"updatecheck", u"Check for Update..."},
    {ID_EXIT, u"Exit", u"Exit"},
};

} // namespace

std::span<const TrayMenuItem> TrayMenuItems()
{
    return kItems;
}

// Takes an item with a command: a separator's key and text are null and go on to zynGetString as
// they are.
QString LocalizedMenuText(const TrayMenuItem& item)
{
    return QString::fromUtf16(zynGetString(u"Quor+Control", item.key, item.text));
}

std::optional<ProgramOfCommand> ProgramStartedBy(UINT command)
{
    switch (command) {
    case ID_WHITEBOARD:
        return ProgramOfCommand{"boardapp", {"office"}};
    // The same program as ID_WHITEBOARD; only the argument tells the two modes apart.
    case ID_TRANSPARENCY_MODE:
        return ProgramOfCommand{"boardapp", {"desktop"}};
    case ID_DEVICE_MANAGEMENT:
        return ProgramOfCommand{"devicemanager", {}};
    case ID_CLASS_MANAGEMENT:
        return ProgramOfCommand{"classmanager", {}};
    case ID_CAMVIEWER:
        return ProgramOfCommand{"camviewer", {}};
    case ID_UPDATE_CHECK:
        return ProgramOfCommand{"updatecheck", {}};
    // Capture, record, calculator, keyboard, button legend and exit end here, as does a
    // separator's 0.
    default:
        return std::nullopt;
    }
}

LegendAction ButtonLegendAction(bool receiverOpen, bool teacherPenAlive)
{
    // The receiver is asked first, so a pen still counted alive does not matter once the receiver
    // is closed.
    if (!receiverOpen)
        return LegendAction::ReceiverNotDetected;
    return teacherPenAlive ? LegendAction::Launch : LegendAction::PenNotDetected;
}

LegendLaunch LegendLaunchFor(int receiverKind)
{
    switch (receiverKind) {
    case 1:
        return LegendLaunch::ButtonLegend;
    case 2:
        return LegendLaunch::PenLegend;
    default:
        return LegendLaunch::Nothing;
    }
}

} // namespace tray
