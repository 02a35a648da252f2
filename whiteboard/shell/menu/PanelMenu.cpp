/*
 * Builds the panel menu in code, one function for each pop-up, and then translates its texts.
 * LoadPanelMenu gives a tree with fixed English texts; LocalizeMenu uses those texts as look-up
 * keys, so it belongs after loading and before anything else rewrites a text. The order of the
 * entries matters as well as their ids, since other code addresses the sub-menus, and the end of
 * the Window menu, by position.
 */
#include "whiteboard/shell/menu/PanelMenu.h"

#include "support/strings/Langtable.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"

namespace {

using namespace MenuId;

// Append chains on the menu it is called on, while AppendPopup hands back the new pop-up. A chain
// begun with AppendPopup therefore fills the pop-up, and the next statement has to start from m
// again.
void fileMenu(MenuTree& m)
{
    m.Append(New, "New").Append(Open, "Open");
    // Four entries with consecutive ids, as many as the recent files that
    // PendingMenuPanelBoard::RecentFiles returns.
    m.AppendPopup("Open Recent Files")
        .Append(RecentPlaceholderFirst, "TEST1")
        .Append(RecentPlaceholderFirst + 1, "TEST2")
        .Append(RecentPlaceholderFirst + 2, "TEST3")
        .Append(RecentPlaceholderFirst + 3, "TEST4");
    m.Append(Close, "Close").AppendSeparator().Append(Save, "Save").Append(SaveAs, "Save As ...");
    m.AppendSeparator().Append(Import, "Import...");
    m.AppendPopup("Export")
        .Append(ExportImage, "Image Files...")
        .Append(ExportPdf, "PDF...")
        .Append(ExportWebPage, "Web Page");
    m.AppendSeparator().Append(Print, "Print...").AppendSeparator();
    m.AppendPopup("Send To")
        .Append(MailRecipient, "Mail Recipient")
        .Append(MailRecipientPdf, "Mail Recipient (As PDF)");
    m.AppendSeparator().Append(Exit, "Exit");
}

void editMenu(MenuTree& m)
{
    m.Append(Undo, "Undo").Append(Redo, "Redo").AppendSeparator().Append(Clone, "Clone");
    m.AppendPopup("Infinite Clone").Append(InfiniteCloneOn, "On").Append(InfiniteCloneOff, "Off");
    m.Append(Cut, "Cut").Append(Copy, "Copy").Append(Paste, "Paste").Append(Delete, "Delete");
    m.Append(SelectAll, "Select All").Append(SelectAllLocked, "Select All Locked Objects").AppendSeparator();
    m.Append(Group, "Group").Append(Ungroup, "Ungroup");
    m.AppendPopup("Lock")
        .Append(Unlock, "Unlock")
        .Append(LockAll, "Lock All")
        .Append(LockAspect, "Lock Aspect");
    m.AppendSeparator().Append(Flip, "Flip").Append(Mirror, "Mirror");
    // The two spaces in "Rotate Left  90" belong to the look-up key in LocalizeMenu; closing them
    // up would ask for a different key.
    m.AppendPopup("Rotate")
        .Append(FreeRotate, "Free Rotate")
        .Append(RotateLeft45, "Rotate Left 45")
        .Append(RotateRight45, "Rotate Right 45")
        .Append(RotateLeft90, "Rotate Left  90")
        .Append(RotateRight90, "Rotate Right 90");
    m.AppendPopup("Order")
        .Append(BringToFront, "Bring to Front")
        .Append(SendToBack, "Send to Back")
        .Append(BringForward, "Bring Forward")
        .Append(SendBackward, "Send Backward");
    m.AppendSeparator().Append(EditText, "Text").AppendSeparator();
    MenuTree& transparency = m.AppendPopup("Transparency");
    // The label is worked out from the distance to the first id: Transparency20 gives (0 + 1) * 20
    // = 20%, the next id (1 + 1) * 20 = 40%. The ids must stay consecutive and in rising order for
    // labels and commands to agree.
    for (UINT id = Transparency20; id <= Transparency100; ++id)
        transparency.Append(id, QStringLiteral("%1%").arg((id - Transparency20 + 1) * 20));
    m.AppendSeparator()
        .Append(ClearPage, "Clear Page")
        .Append(DeletePage, "Delete Page")
        .Append(SharePage, "Share This Page...");
}

void viewMenu(MenuTree& m)
{
    m.Append(NextPage, "Next Page").Append(PreviousPage, "Previous Page").AppendSeparator();
    m.Append(ScreenVisor, "Screen Visor").Append(Spotlight, "Spotlight").AppendSeparator();
    m.Append(SinglePage, "Single Page")
        .Append(SplitWindow, "Split Window...")
        .Append(FullScreen, "Full Screen");
    MenuTree& zoom = m.AppendPopup("Zoom");
    const char* percents[] = {"25%", "50%", "75%", "100%", "125%", "150%", "200%", "400%"};
    // Ids run in step with the table: "100%" stands at index 3 and gets ZoomFirst + 3. The bound 8
    // is the length of percents, so a new step needs both changed.
    for (UINT i = 0; i < 8; ++i)
        zoom.Append(ZoomFirst + i, percents[i]);
    zoom.AppendSeparator()
        .Append(6580, "Page Width")
        .Append(6581, "Page Height")
        .Append(6582, "Fit to Screen");
}

// The closing separator is an item too: it stands at position 10, behind the ten entries.
void insertMenu(MenuTree& m)
{
    m.Append(BlankPage, "Blank Page").Append(InsertText, "Text").Append(SharedPage, "Shared Page...");
    m.Append(PictureFile, "Picture File").Append(CameraPicture, "Camviewer").Append(VideoFile, "Video File");
    m.Append(FlashFiles, "Flash Files...").Append(Link, "Link").Append(Sound, "Sound");
    m.Append(BackgroundImage, "Background Image").AppendSeparator();
}

// "Text" is also an entry of the Edit and Insert menus. LocalizeMenu looks up by text alone,
// without the id, so all three share one translation.
void toolsMenu(MenuTree& m)
{
    m.Append(704, "Move Tool").AppendSeparator().Append(706, "Freehand").AppendSeparator();
    m.Append(709, "Line").AppendSeparator().Append(708, "Eraser").AppendSeparator();
    m.Append(710, "Shape").AppendSeparator().Append(712, "Text").AppendSeparator();
    m.Append(4080, "OCR").AppendSeparator().Append(705, "Quor+ Capture...").Append(6593, "Quor+ Record...");
    m.AppendSeparator().Append(4021, "Special Tools...").AppendSeparator();
    m.Append(MultipleInputs, "Multiple Inputs...").AppendSeparator();
}

// The space at the end of "Start " is part of its translation key and must stay.
void voteMenu(MenuTree& m)
{
    m.Append(EditVotePage, "Edit Vote Page").Append(RemoveQuestions, "Remove Questions").AppendSeparator();
    m.Append(VotePanel, "Vote Panel").Append(StartVote, "Start ").Append(StopVote, "Stop");
}

// "Rotate" is a plain command here but opens a pop-up in the Edit menu; both use the same
// translation key.
void cameraMenu(MenuTree& m)
{
    m.Append(CameraZoomIn, "Zoom In").Append(CameraZoomOut, "Zoom Out").Append(CameraZoomReset, "Zoom Reset");
    m.AppendSeparator().Append(AutoFocus, "Auto Focus").AppendSeparator().Append(Freeze, "Freeze");
    m.AppendSeparator()
        .Append(Rotate, "Rotate")
        .AppendSeparator()
        .Append(ImageAdjustment, "Image Adjustment...");
    m.AppendSeparator()
        .Append(CameraCapture, "Camviewer Capture...")
        .Append(CameraRecord, "Camviewer Record...");
    m.AppendSeparator().Append(LiveVideoSharing, "Live Video Sharing...").AppendSeparator();
    m.Append(CaptureSetting, "Capture setting...");
}

// PendingMenuPanelBoard::PrepareWindowMenu keeps the first seven positions, these six entries and
// the separator, and rebuilds what follows. An entry added or removed here needs its kOwnItems
// changed too. It also ticks 4027, 4023, 4024 and 4025 by id.
void windowMenu(MenuTree& m)
{
    m.Append(4027, "Options Panel").Append(4023, "Page Browser").Append(4024, "Property Panel");
    m.Append(7525, "Resource Library").Append(4025, "Toolbar").Append(4026, "Reset Panel Locations");
    m.AppendSeparator();
}

void settingMenu(MenuTree& m)
{
    m.Append(ClassManagement, "Class Management").Append(DeviceManagement, "Device Management");
    m.AppendPopup("Auto Select").Append(AutoSelectOn, "On").Append(AutoSelectOff, "Off");
    MenuTree& language = m.AppendPopup("Language");
    // Each name carries its own id because the ids do not follow the display order: Dutch is 4082
    // and Turkish, at the end, 4083.
    const std::pair<UINT, const char*> languages[]
        = {{4084, "Arabic"}, {4085, "Chinese"}, {4086, "Czech"}, {4082, "Dutch"}, {4087, "English US"},
            {4088, "English UK"}, {4089, "English"}, {4090, "Finnish"}, {4091, "French"}, {4092, "German"},
            {4093, "Italian"}, {4094, "Japanese"}, {4095, "Polish"}, {4096, "Portuguese"}, {4097, "Russian"},
            {4098, "Spanish"}, {4099, "Spanish Mexican"}, {4100, "Thai"}, {4083, "Turkish"}};
    for (const auto& [id, name] : languages)
        language.Append(id, name);
    m.AppendSeparator().Append(DataBase, "DataBase");
}

void helpMenu(MenuTree& m)
{
    m.Append(6613, "Quor+ Help").Append(6470, "Quor+ Online").AppendSeparator();
    m.Append(6615, "Check for Update").AppendSeparator().Append(6617, "About Quor+");
}

} // namespace

// The order of the calls fixes each sub-menu's position and must match PanelSubMenu: File is 0,
// Window 7, Help 9. Each pop-up is a separate tree held by pointer in its item, so it stays in
// place when the list around it grows.
MenuTree LoadPanelMenu()
{
    MenuTree menu;
    fileMenu(menu.AppendPopup("File"));
    editMenu(menu.AppendPopup("Edit"));
    viewMenu(menu.AppendPopup("View"));
    insertMenu(menu.AppendPopup("Insert"));
    toolsMenu(menu.AppendPopup("Tools"));
    voteMenu(menu.AppendPopup("QuorVote"));
    cameraMenu(menu.AppendPopup("Camviewer"));
    windowMenu(menu.AppendPopup("Window"));
    settingMenu(menu.AppendPopup("Setting"));
    helpMenu(menu.AppendPopup("Help"));
    return menu;
}

// Works in place through all levels. A second run on the same tree would look up the translated
// texts instead of the resource texts.
void LocalizeMenu(MenuTree& menu)
{
    menu.ForEachItem([](MenuItem& item) {
        // Items without text, such as separators, have no key to look up.
        if (item.text.isEmpty())
            return;
        const std::u16string key = item.text.toStdU16String();
        // key is passed twice, as key and as default, so a text with no translation stays as it
        // is. The local string keeps both pointers valid during the call.
        item.text = QString::fromUtf16(zynGetString(u"MenuString", key.c_str(), key.c_str()));
    });
}
