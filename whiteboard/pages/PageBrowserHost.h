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
    virtual void LeaveDesktopMode() = 0;
    // The teacher kept desktop mode: the first two drawing layers painted opaque white again.
    virtual void WhitenDesktopLayers() = 0;
    // The menu panel's buttons follow the page shown.
    virtual void RefreshMenuPanel() = 0;
    // A command of the program's registry (page turns, page sharing).
    virtual void RunCommand(UINT id) = 0;
    virtual bool VoteRunning() = 0;
    // The view is held on its page by a running vote.
    virtual bool VoteLocked(const CQuorNoteView& view) = 0;
    // The page mirrors another computer's shared page.
    virtual bool ClientPage(Canvas* page) = 0;
    virtual bool DnsSdInstalled() = 0;
    virtual void ClearOcrRanges() = 0;
    virtual void ReleasePageMedia(int pageIndex) = 0;
    virtual void HideVideoControlPanel() = 0;
    // An in-place text edit of the view is ended before a menu opens.
    virtual void EndTextEditing() = 0;
    // Closed by its own button: it stays closed at the next start.
    virtual void BrowserClosed() = 0;
    virtual uint32_t LanguageId() = 0;
};
