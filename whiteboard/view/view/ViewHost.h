#pragma once
// What a whiteboard view reads of the running program beyond its document: the locks it
// shares with the sharing and camera code, the main frame's state and the panels that follow
// the page a view shows. The program fills every operation; what waits for a later part of the
// program goes through that part's stand-in there.

#include "platform/base/CriticalSection.h"
#include "platform/base/WinTypes.h"
#include "platform/paint/Image.h"
#include "platform/ui/Clipboard.h"
#include "whiteboard/view/view/PrintSettings.h"
#include "whiteboard/view/view/StatusIconLayout.h"

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CNetWorkPanel;
class Canvas;
class CQuorNoteView;
class CWnd;
class Graphic;
class MenuTree;

// The values the sound and link dialogs start from and leave their choice in, one set for the
// program.
struct SoundDialogValues {
    QString path;
    QString title;
    int mode = 0; // 0 "ICON", 1 "Object"
};
struct LinkDialogValues {
    QString url;
    QString title;
};

class CLAYER_DIALOG;

class ViewHost {
public:
    virtual ~ViewHost() = default;

    // Held for the whole of painting a page and while a received page is drawn into one.
    virtual CriticalSection& SharedPageLock() = 0;

    virtual bool HasMainFrame() = 0;
    virtual bool PaintingSuspended() = 0;
    // Whether the view is the main frame's current pane, and the frame shows one pane only.
    virtual bool IsCurrentView(const CQuorNoteView*) = 0;
    virtual bool SinglePaneLayout() = 0;
    // Set by the page browser only while it shows the page of a clicked thumbnail.
    virtual bool ThumbnailSwitch() = 0;
    virtual bool VoteRunning() = 0;

    // The menu panel's zoom path; a factor of 1.0 is 100 %.
    virtual void SetZoomScale(float) = 0;
    virtual void StoreActivePaneZoom(CQuorNoteView*) = 0;
    // After an undo or redo, in a split layout: the panes follow their pages' new indices, a
    // pane whose page went shows the first page.
    virtual void PanesFollowHistory() = 0;
    // The view now shows another page: the menu panel, vote and select panels follow it.
    virtual void PageShown(CQuorNoteView*) = 0;
    // The objects of the page changed: the page browser re-shows its thumbnail and the
    // property panel is refreshed for the selection.
    virtual void PageObjectsChanged(CQuorNoteView*) = 0;
    // A page was painted (read by the live-frame callback).
    virtual void Painted() = 0;
    // Before the view scrolls: a text box being edited ends its edit, the video control
    // panel goes away.
    virtual void EndTextEditing() = 0;
    virtual void HideVideoControlPanel() = 0;

    // What the status icons read: the install folder of the pictures, how the view's page is
    // shared, the frame's mode, whether the recorder lets the page grow, the interface language.
    virtual QString InstallFolder() = 0;
    virtual PageSharing SharingOf(const CQuorNoteView*) = 0;
    virtual bool DesktopAnnotationMode() = 0;
    // In desktop mode where translucent windows can be shown: the plain layer the page is
    // composed onto, since the board itself is then all but invisible; else null.
    virtual CLAYER_DIALOG* DesktopAnnotationLayer() = 0;
    virtual bool ExtensionArrowsAllowed() = 0;
    virtual int LanguageId() = 0;

    // Input. While the tool bar is customised the view ignores presses.
    virtual bool ToolBarCustomizing() = 0;
    // A press makes its view the frame's current pane; false when the press ends there (a
    // Ctrl press on a pane that is not the current one).
    virtual bool ActivateView(CQuorNoteView*, UINT /*flags*/) = 0;
    // Sharing a page: whether the page server lets this client draw, the eraser path sent to
    // it, a new graphic of a shared client page sent to it (true when it went, and the local
    // copy is then dropped), and the page servers of this program told that a page changed.
    virtual bool RemoteAnnotationAllowed(CNetWorkPanel*) = 0;
    virtual void SendEraserCommand(CNetWorkPanel*, const std::string& /*path*/) = 0;
    virtual bool SendGraphicToServer(CNetWorkPanel*, Graphic*) = 0;
    virtual void PageSharingChanged() = 0;
    // The leave-sharing mark of a shared client page: the page leaves its server, as the
    // indicator's leave-sharing lamp does.
    virtual void LeaveWatchedPage() = 0;
    // A page client's clearing of the shared page (16 strokes, 17 shapes and lines, 18 the
    // background, 19 everything), done by the eraser panel's remote clearing.
    virtual void RemoteClearing(Canvas*, UINT /*command*/) = 0;
    // Held while a graphic is added to a page's root graphic.
    virtual CriticalSection& GraphicListLock() = 0;
    // The main frame's print settings, which printing reads and completes.
    virtual PrintSettings& Printing() = 0;

    // The edit commands: the desktop clipboard, the main frame brought to the front after a
    // paste, a message box on top of everything, the page and the vote panels that follow
    // deleted or pasted votes, and a deleted video's players and control panel.
    virtual Clipboard& DesktopClipboard() { return Clipboard::Desktop(); }
    virtual void BringMainFrameToFront() = 0;
    virtual void ShowTopmostMessage(const QString& /*text*/) = 0;
    virtual void VotePageChanged(CQuorNoteView*) = 0;
    // The page's result mark was clicked: the vote result panel shows the page's result.
    virtual void VoteResultMarkClicked(CQuorNoteView*) = 0;
    virtual void VideoDeleted(Graphic*) = 0;

    // Undo: whether a student pen is drawing (undo waits for it), the media of a page about to
    // go released, a page server of a page a page-level step changes stopped and detached.
    virtual bool StudentPenBusy() = 0;
    virtual void ReleasePageMedia(int /*pageIndex*/) = 0;
    virtual void StopPageServer(CNetWorkPanel*) = 0;

    // The keyboard: the menu panel's previous and next page; Clear Page's erase command to the
    // page server (sent only for a shared client page).
    virtual void ShowPreviousPage() = 0;
    virtual void ShowNextPage() = 0;
    virtual void SendClearPageToServer(CNetWorkPanel*) = 0;

    // The context menu: shown at the screen point, answering the command chosen (0 none);
    // the floating hint window hidden first; what the page menu reads of a running vote.
    virtual UINT TrackContextMenu(MenuTree& menu, POINT screen, CQuorNoteView* owner);
    virtual void HideHintWindow() = 0;
    virtual bool VoteStartedWithBackground() = 0;
    virtual bool PageHasBackgroundPicture(CQuorNoteView*) = 0;
    // A command of the program's command registry, by its program id (its context-menu item
    // translated, or a shortcut key's); the edit commands act on the current pane's view. False
    // when the program has no handler for it.
    virtual bool RunCommand(UINT /*id*/) = 0;

    // Media insertion and drops: the main frame's current pane view (null: none), a fresh id
    // of the application's timer-id counter for a video's timers, and the insertions this
    // view leaves to others (the resource library's flash movies and FLV videos); false when
    // nothing took the file.
    virtual CQuorNoteView* CurrentPaneView() = 0;
    virtual UINT NextMediaTimerId() = 0;
    virtual bool InsertLibraryMedia(CQuorNoteView*, const QString& /*path*/, POINT /*at*/) = 0;
    // Flash movies: a message the view pre-processes, handed first to the one selected movie;
    // and whether the one selected graphic is a movie with the pointer over it, whose own
    // window then takes double clicks.
    virtual void FlashMessage(CQuorNoteView*, UINT /*message*/, WPARAM, LPARAM) = 0;
    virtual bool SingleFlashSelected() = 0;
    // Attachments: the sound and link dialogs run modally over the shared values, with the main
    // frame's modal-dialog flag set and the menu panel told meanwhile; false on Cancel. The
    // property panel follows a changed selection of count graphics.
    virtual SoundDialogValues& SoundDialogShared() = 0;
    virtual LinkDialogValues& LinkDialogShared() = 0;
    virtual bool RunSoundDialog() = 0;
    virtual bool RunLinkDialog() = 0;
    virtual void RefreshPropertyPanel(size_t /*count*/) = 0;
    // Page background pictures: the picture dialog's choice (false when it was cancelled),
    // whether a page's sharing panel mirrors a page server, the erase request offered to the
    // server of a connected page client (true when it went there), a message under a title,
    // and the page browser's thumbnail of the view's page selected.
    struct BackgroundPictureChoice {
        QString path;
        int layout = 0; // -1 none; else Canvas::backgroundLayout's values
        int scope = 2; // 2 the current page, any other every page
    };
    virtual bool ChooseBackgroundPicture(BackgroundPictureChoice&) = 0;
    virtual bool IsPageClient(CNetWorkPanel*) = 0;
    virtual bool SendEraseCommandToServer(CNetWorkPanel*, int /*kind*/) = 0;
    virtual void ShowMessage(const QString& /*text*/, const QString& /*title*/) = 0;
    virtual void SyncPageBrowser(CQuorNoteView*) = 0;

    // Captures into the page: the capture panel keeps a copy in its folder when its "Save to
    // Folder" box is ticked; in desktop annotation mode a capture onto a new page first asks
    // whether the screen becomes the page background; the OCR panel's current range (page
    // units) while it collects ranges, and each picture cut out for it.
    virtual void CapturedPicture(const paint::Image&) = 0;
    virtual void AskCaptureScreenAsBackground() = 0;
    virtual std::optional<RECT> OcrRangeToCapture() = 0;
    virtual void AddOcrPicture(std::unique_ptr<paint::Image>) = 0;
    // A screen copy made for a page background: the application's flag set meanwhile, the
    // floating panels and the layer windows out of the way.
    virtual void SetBackgroundCapture(bool) = 0;
    virtual void HideFloatingPanels() = 0;
    virtual void RestoreFloatingPanels() = 0;
    virtual std::vector<CWnd*> LayerWindows() = 0;

    // Activation: the main frame becomes the view's frame, whose current pane and active view
    // it becomes; the page browser and the menu panel refresh. The OCR panel hears which view
    // is active among the panes (its ranges belong to one view).
    virtual void ViewActivated(CQuorNoteView*) = 0;
    virtual void OcrViewActivated(CQuorNoteView*) = 0;
    // The menu panel recomputes its buttons (ping mode turns pages off).
    virtual void RefreshMenuState() = 0;
    // The active pane's display state kept in the current layout's settings.
    virtual void StoreActivePaneState(CQuorNoteView*) = 0;
    // Drops of the multi-input selector's student pen and of the resource library's selected
    // page, which the view leaves to those panels; false when nothing took it.
    virtual bool DropStudentPen(CQuorNoteView*) = 0;
    virtual void InsertLibraryPage(CQuorNoteView*) = 0;
};
