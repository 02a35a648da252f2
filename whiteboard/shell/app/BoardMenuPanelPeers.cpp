/*
 * Carries out the menu panel's requests on the rest of the program, mostly by handing each one to
 * the part that owns the work. Targets that start-up makes later are fetched as pointers and
 * tested, so a request that comes too early does nothing or gives a default. Calls to the pen
 * receiver are sent to its dialog's thread and wait at most kReceiverWaitMs. Changes to the class
 * database go through the vote panels once those exist, otherwise straight to the database.
 */
#include "whiteboard/shell/app/BoardMenuPanelPeers.h"

#include "platform/ipc/WindowLookup.h"
#include "whiteboard/response/database/CManagementDB.h"
#include "whiteboard/response/receiver/CHID_DIALOG.h"
#include "whiteboard/response/receiver/ForegroundAppKind.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/RecordingPanels.h"
#include "whiteboard/shell/app/VideoControlPanel.h"
#include "whiteboard/shell/app/VotePanels.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"

#include <QApplication>
#include <atomic>
#include <memory>

void BoardMenuPanelPeers::EnterNormalMode()
{
    if (CMenuDialog* menu = app_.GetMenuDialog())
        menu->OnNormalMode();
    // Runs even without a menu dialog, so the transparency panel is put away in either case.
    if (CWnd* transparent = app_.m_panels.transparentDialog; transparent && transparent->IsWindowVisible())
        transparent->ShowWindow(SW_HIDE);
}

void BoardMenuPanelPeers::ShowCapturePanel()
{
    CWnd* panel = app_.m_panels.capturePanel;
    if (!panel || !panel->GetSafeHwnd())
        return;
    panel->ShowWindow(SW_SHOW);
    // Showing a panel that is already visible does not repaint it, so the repaint is asked for
    // explicitly.
    panel->Invalidate(true);
}

void BoardMenuPanelPeers::EnterDesktopMode()
{
    if (CMenuDialog* menu = app_.GetMenuDialog())
        menu->OnDesktopMode();
}

void BoardMenuPanelPeers::ShowScreenRecordPanel()
{
    if (RecordingPanels* panels = app_.GetRecordingPanels())
        panels->OpenScreenRecordPanel();
}

void BoardMenuPanelPeers::SelectCameraTool()
{
    if (CDYNTOOLVIEW* bar = app_.GetToolBar())
        bar->SelectCamera();
}

void BoardMenuPanelPeers::OpenDocument(const QString& path)
{
    app_.OpenDocumentByPath(path);
}

void BoardMenuPanelPeers::NewDocument()
{
    // The services are made in the application's constructor, so no null test is needed here.
    app_.Services().NewDocument();
}

void BoardMenuPanelPeers::InsertPicture(const QString& path)
{
    app_.Services().InsertPictureFile(path);
}

void BoardMenuPanelPeers::InsertVideo(const QString& path)
{
    // An empty name would open the file dialog; a handed file is named.
    if (CMenuDialog* menu = app_.GetMenuDialog(); menu && !path.isEmpty())
        menu->InsertVideoFile(path);
}

bool BoardMenuPanelPeers::ReceiverConnected()
{
    // Reads the atomic flag directly, without a round trip to the receiver's thread.
    return g_bReceiverOpen != 0;
}

// The receiver object lives on the dialog's thread; the work given it holds nothing of the
// caller's by reference, as it may run after the caller stopped waiting.
void BoardMenuPanelPeers::SendReceiverCommand(UINT id)
{
    if (CHID_DIALOG* dialog = app_.GetReceiverDialog())
        dialog->Send([dialog, id] { dialog->OnCommand(id); }, kReceiverWaitMs);
}

// The result is -1 when there is no dialog, when the receiver cannot be read, or when the work has
// not finished by the end of the wait.
int BoardMenuPanelPeers::GetMouseSpeed(int pen)
{
    CHID_DIALOG* dialog = app_.GetReceiverDialog();
    if (!dialog)
        return -1;
    // Shared with the lambda because the work may still run after Send gave up waiting: a late
    // write then lands in memory the lambda keeps alive, not in this call's ended stack frame. It
    // is atomic since two threads touch it.
    auto level = std::make_shared<std::atomic<int>>(-1);
    dialog->Send(
        [dialog, pen, level] {
            BYTE speed = 0;
            if (dialog->Receiver().HIDGetMouseSpeed(BYTE(pen), &speed))
                *level = PointerSpeedLevelOf(speed);
        },
        kReceiverWaitMs);
    return *level;
}

void BoardMenuPanelPeers::SetMouseSpeed(int pen, int speed)
{
    // BYTE() keeps only the low eight bits, so pen and speed must lie within 0 to 255; 256 would
    // go out as 0. Unlike the reading side, the speed is passed on without conversion to or from a
    // level.
    if (CHID_DIALOG* dialog = app_.GetReceiverDialog())
        dialog->Send([dialog, pen, speed] { dialog->Receiver().HIDSetMouseSpeed(BYTE(pen), BYTE(speed)); },
            kReceiverWaitMs);
}

void BoardMenuPanelPeers::OpenReceiver()
{
    if (CHID_DIALOG* dialog = app_.GetReceiverDialog())
        dialog->Send([dialog] { dialog->OpenReceiver(); }, kReceiverWaitMs);
}

bool BoardMenuPanelPeers::MediaPlayerActive()
{
    return FindWindowEndpoint(std::nullopt, u"Windows Media Player").has_value();
}

int BoardMenuPanelPeers::ForegroundApp()
{
    if (const std::optional<ForegroundWindowInfo> window = ForegroundWindow())
        return ForegroundAppKindOf(window, app_.m_strMainFrameClass.toStdU16String());
    // Qt reports an active window only when it belongs to this program, so a null here means that
    // another program is in front.
    return QApplication::activeWindow() ? kForegroundWhiteboard : kForegroundOther;
}

void BoardMenuPanelPeers::OpenManagementDatabase(const QString& path)
{
    CManagementDB* database = app_.GetManagementDB();
    // A failed open ends here: no classes are loaded and the vote panels are not told of a change.
    if (!database || database->Open(path) != CManagementDB::OpenResult::Opened)
        return;
    // The classes are loaded before the panels hear of the change, so that they find the new ones.
    database->LoadClasses();
    if (BoardVotePanels* panels = app_.GetVotePanels())
        panels->DatabaseChanged();
}

void BoardMenuPanelPeers::ReloadManagementDatabase()
{
    // One path or the other, never both: the panels take the whole request when they exist, and
    // the database is reloaded directly only without them.
    if (BoardVotePanels* panels = app_.GetVotePanels())
        panels->ReloadManagementDatabase();
    else if (CManagementDB* database = app_.GetManagementDB())
        database->Reload();
}

void BoardMenuPanelPeers::ClassesChanged()
{
    if (BoardVotePanels* panels = app_.GetVotePanels())
        panels->ClassesChanged();
    else if (CManagementDB* database = app_.GetManagementDB())
        database->LoadClasses();
}

bool BoardMenuPanelPeers::VideoPanelVisible()
{
    return ShellPanels::Visible(app_.m_panels.videoControlPanel);
}

void BoardMenuPanelPeers::RunVideoPanelCommand(VideoPanelCommand command)
{
    app_.VideoPanel().Run(command);
}
