#pragma once
// What a whiteboard view reads of the running program beyond its document: the locks it
// shares with the sharing and camera code, the main frame's state and the panels that follow
// the page a view shows. The program fills it; the defaults stand for a program with a main
// frame in its normal mode and none of the panels.

#include "platform/base/CriticalSection.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/Clipboard.h"
#include "whiteboard/view/view/StatusIconLayout.h"

#include <QString>
#include <string>

class CNetWorkPanel;
class Canvas;
class CQuorNoteView;
class Graphic;
class MenuTree;

class ViewHost {
public:
    virtual ~ViewHost() = default;

    // Held for the whole of painting a page and while a received page is drawn into one.
    virtual CriticalSection& SharedPageLock() { return sharedPageLock_; }

    virtual bool HasMainFrame() { return true; }
    virtual bool PaintingSuspended() { return false; }
    // Whether the view is the main frame's current pane, and the frame shows one pane only.
    virtual bool IsCurrentView(const CQuorNoteView*) { return false; }
    virtual bool SinglePaneLayout() { return true; }
    // Set by the page browser only while it shows the page of a clicked thumbnail.
    virtual bool ThumbnailSwitch() { return false; }
    virtual bool VoteRunning() { return false; }

    // The menu panel's zoom path; a factor of 1.0 is 100 %.
    virtual void SetZoomScale(float) { }
    virtual void StoreActivePaneZoom(CQuorNoteView*) { }
    // The view now shows another page: the menu panel, vote and select panels follow it.
    virtual void PageShown(CQuorNoteView*) { }
    // The objects of the page changed: the page browser re-shows its thumbnail and the
    // property panel is refreshed for the selection.
    virtual void PageObjectsChanged(CQuorNoteView*) { }
    // A page was painted (read by the live-frame callback).
    virtual void Painted() { }
    // Before the view scrolls: a text box being edited ends its edit, the video control
    // panel goes away.
    virtual void EndTextEditing() { }
    virtual void HideVideoControlPanel() { }

    // What the status icons read: the install folder of the pictures, how the view's page is
    // shared, the frame's mode, whether the recorder lets the page grow, the interface language.
    virtual QString InstallFolder() { return QString(); }
    virtual PageSharing SharingOf(const CQuorNoteView*) { return PageSharing::None; }
    virtual bool DesktopAnnotationMode() { return false; }
    virtual bool ExtensionArrowsAllowed() { return true; }
    virtual int LanguageId() { return 1033; }

    // Input. While the tool bar is customised the view ignores presses.
    virtual bool ToolBarCustomizing() { return false; }
    // A press makes its view the frame's current pane; false when the press ends there (a
    // Ctrl press on a pane that is not the current one).
    virtual bool ActivateView(CQuorNoteView*, UINT /*flags*/) { return true; }
    // The eraser's width from the eraser panel.
    virtual float EraserWidth() { return 30; }
    // Sharing a page: whether the page server lets this client draw, the eraser path sent to
    // it, a new graphic of a shared client page sent to it (true when it went, and the local
    // copy is then dropped), and the page servers of this program told that a page changed.
    virtual bool RemoteAnnotationAllowed(CNetWorkPanel*) { return false; }
    virtual void SendEraserCommand(CNetWorkPanel*, const std::string& /*path*/) { }
    virtual bool SendGraphicToServer(CNetWorkPanel*, Graphic*) { return false; }
    virtual void PageSharingChanged() { }
    // A page client's clearing of the shared page (16 strokes, 17 shapes and lines, 18 the
    // background, 19 everything), done by the eraser panel's remote clearing.
    virtual void RemoteClearing(Canvas*, UINT /*command*/) { }
    // Held while a graphic is added to a page's root graphic.
    virtual CriticalSection& GraphicListLock() { return graphicListLock_; }

    // The edit commands: the desktop clipboard, the main frame brought to the front after a
    // paste, a message box on top of everything, the page and the vote panels that follow
    // deleted or pasted votes, and a deleted video's players and control panel.
    virtual Clipboard& DesktopClipboard() { return Clipboard::Desktop(); }
    virtual void BringMainFrameToFront() { }
    virtual void ShowTopmostMessage(const QString& /*text*/) { }
    virtual void VotePageChanged(CQuorNoteView*) { }
    virtual void VideoDeleted(Graphic*) { }

    // Undo: whether a student pen is drawing (undo waits for it), the media of a page about to
    // go released, a page server of a page a page-level step changes stopped and detached.
    virtual bool StudentPenBusy() { return false; }
    virtual void ReleasePageMedia(int /*pageIndex*/) { }
    virtual void StopPageServer(CNetWorkPanel*) { }

    // The keyboard: the menu panel's previous and next page; Clear Page's erase command to the
    // page server (sent only for a shared client page).
    virtual void ShowPreviousPage() { }
    virtual void ShowNextPage() { }
    virtual void SendClearPageToServer(CNetWorkPanel*) { }

    // The context menu: shown at the screen point, answering the command chosen (0 none);
    // the floating hint window hidden first; what the page menu reads of a running vote.
    virtual UINT TrackContextMenu(MenuTree& menu, POINT screen, CQuorNoteView* owner);
    virtual void HideHintWindow() { }
    virtual bool VoteStartedWithBackground() { return false; }
    virtual bool PageHasBackgroundPicture(CQuorNoteView*) { return false; }
    // Commands the view forwards to parts it does not hold (infinite clone, the spotlight and
    // visor options, transparency, links, sounds, OCR, the background picture); false when
    // nothing took it.
    virtual bool ForwardViewCommand(UINT /*id*/, CQuorNoteView*) { return false; }

    // Media insertion and drops: the main frame's current pane view (null: none), a fresh id
    // of the application's timer-id counter for a video's timers, and the insertions this
    // view leaves to others (the resource library's flash movies and FLV videos); false when
    // nothing took the file.
    virtual CQuorNoteView* CurrentPaneView() { return nullptr; }
    virtual UINT NextMediaTimerId() { return ++mediaTimerIds_; }
    virtual bool InsertLibraryMedia(CQuorNoteView*, const QString& /*path*/, POINT /*at*/) { return false; }
    // Drops of the multi-input selector's student pen and of the resource library's selected
    // page, which the view leaves to those panels; false when nothing took it.
    virtual bool DropStudentPen(CQuorNoteView*) { return false; }
    virtual void InsertLibraryPage(CQuorNoteView*) { }

private:
    CriticalSection sharedPageLock_;
    CriticalSection graphicListLock_;
    UINT mediaTimerIds_ = 0x7000;
};
