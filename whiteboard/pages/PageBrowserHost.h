#pragma once
// What the page browser asks of the running whiteboard: the main window's current pane view,
// the main window's answers, desktop mode, the menu panel's commands and the panels that follow
// a page change. The program gives the one real implementation.

#include "platform/base/WinTypes.h"

#include <cstdint>

class Canvas;
class CQuorNoteView;

class PageBrowserHost {
public:
    virtual ~PageBrowserHost() = default;

    // The view of the main window's current pane; null without a main window or pane.
    virtual CQuorNoteView* CurrentView() = 0;
    virtual bool MainWindowEnabled() = 0;
    // The main window's close probe: false while it may not change (a vote, a closing frame).
    virtual bool MainWindowMayChange() = 0;
    virtual bool DesktopMode() = 0;
    // Whether the "Capture Background" window is open.
    virtual bool CaptureBackgroundShown() = 0;
    virtual void AskCaptureScreenAsBackground() = 0;
    // Before another page shows in desktop mode: the screen offered as the page's background and,
    // for a page with a background picture, the question whether to go to normal mode. False
    // when the teacher stays in desktop mode on this page.
    virtual bool LeaveDesktopPage(bool targetHasBackground) = 0;
    // The menu panel's buttons follow the page shown.
    virtual void RefreshMenuPanel() = 0;
    // A command of the program: the page turns (676, 677) and the page sharing of the page
    // menu (3074 share this page, 3075 insert a shared page).
    virtual void RunCommand(UINT id) = 0;
    virtual bool VoteRunning() = 0;
    // The view is held on its page by a running vote.
    virtual bool VoteLocked(const CQuorNoteView& view) = 0;
    // The page mirrors another computer's shared page.
    virtual bool ClientPage(Canvas* page) = 0;
    virtual bool DnsSdInstalled() = 0;
    // The page at index is shared with other computers now (served or mirrored).
    virtual bool SharingActive(int pageIndex) = 0;
    virtual void ReleasePageMedia(int pageIndex) = 0;
    virtual void HideVideoControlPanel() = 0;
    // An in-place text edit of the view is ended before a menu opens.
    virtual void EndTextEditing() = 0;
    // Closed by its own button: it stays closed at the next start.
    virtual void BrowserClosed() = 0;
    virtual uint32_t LanguageId() = 0;
};
