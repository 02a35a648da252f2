#pragma once
// What the menu panel's inter-process entry and pen buttons ask of the parts that own the pen
// receiver, the class database, the capture, recording and video panels, the documents and the
// display modes. The
// program installs its peers at start (shell/app/BoardMenuPanelPeers). Every call but the
// receiver's runs on the UI thread.

#include "platform/base/WinTypes.h"
#include "whiteboard/response/receiver/ReceiverCommands.h"

#include <QString>

enum class VideoPanelCommand { PlayPause, Stop, VolumeUp, VolumeDown, Mute };

// What the foreground application is, for the second pen model's buttons.
enum ForegroundAppKind {
    kForegroundOther = 0,
    kForegroundWhiteboard = 1,
    kForegroundOtherWhiteboard = 2,
    kForegroundSlideShow = 3,
    kForegroundMediaPlayer = 4,
    kForegroundDeviceManager = 5,
};

class MenuPanelPeers {
public:
    virtual ~MenuPanelPeers() = default;

    // Normal mode, then the transparency sub-panel hidden when it shows.
    virtual void EnterNormalMode() = 0;
    virtual void ShowCapturePanel() = 0;
    // The start words another program sends: desktop mode (with all its questions, as the
    // panel's button asks them), the screen recording panel and the tool bar's camera tool.
    virtual void EnterDesktopMode() = 0;
    virtual void ShowScreenRecordPanel() = 0;
    virtual void SelectCameraTool() = 0;
    // What another program hands over, each a readable file: a document opened, a picture or
    // a video on the main frame's current page; a new document for them when none is shown.
    virtual void OpenDocument(const QString& path) = 0;
    virtual void NewDocument() = 0;
    virtual void InsertPicture(const QString& path) = 0;
    virtual void InsertVideo(const QString& path) = 0;

    // The pen-receiver dialog: its connection flag, its commands (a synchronous send) and the
    // receiver's pointer speed of a pen; any thread.
    virtual bool ReceiverConnected() = 0;
    virtual void SendReceiverCommand(UINT id) = 0;
    // The pen's pointer-speed level as the receiver answers it (1, 2 or 3), -1 when it does
    // not answer; and the receiver's mouse speed of the pen set (3, 10 or 14).
    virtual int GetMouseSpeed(int pen) = 0;
    virtual void SetMouseSpeed(int pen, int speed) = 0;
    // Lets the dialog try to open the receiver now.
    virtual void OpenReceiver() = 0;

    // The class database: another one was opened (path: an existing file), the open one was
    // saved and released, or its classes and students changed.
    virtual void OpenManagementDatabase(const QString& path) = 0;
    virtual void ReloadManagementDatabase() = 0;
    virtual void ClassesChanged() = 0;

    // What the pen buttons act on.
    virtual bool MediaPlayerActive() = 0;
    virtual bool VideoPanelVisible() = 0;
    virtual void RunVideoPanelCommand(VideoPanelCommand command) = 0;
    virtual int ForegroundApp() = 0;
};
