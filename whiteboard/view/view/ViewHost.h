#pragma once
// What a whiteboard view reads of the running program beyond its document: the locks it
// shares with the sharing and camera code, the main frame's state and the panels that follow
// the page a view shows. The program fills it; the defaults stand for a program with a main
// frame in its normal mode and none of the panels.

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
    // The main frame's print settings, which printing reads and completes.
    virtual PrintSettings& Printing() { return printSettings_; }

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
    // Attachments: the sound and link dialogs run modally over the shared values, with the main
    // frame's modal-dialog flag set and the menu panel told meanwhile; false on Cancel. The
    // property panel follows a changed selection of count graphics.
    virtual SoundDialogValues& SoundDialogShared() { return soundDialog_; }
    virtual LinkDialogValues& LinkDialogShared() { return linkDialog_; }
    virtual bool RunSoundDialog() { return false; }
    virtual bool RunLinkDialog() { return false; }
    virtual void RefreshPropertyPanel(size_t /*count*/) { }
    // Page background pictures: the picture dialog's choice (false when it was cancelled),
    // whether a page's sharing panel mirrors a page server, the erase request offered to the
    // server of a connected page client (true when it went there), a message under a title,
    // and the page browser's thumbnail of the view's page selected.
    struct BackgroundPictureChoice {
        QString path;
        int layout = 0; // -1 none; else Canvas::backgroundLayout's values
        int scope = 2; // 2 the current page, any other every page
    };
    virtual bool ChooseBackgroundPicture(BackgroundPictureChoice&) { return false; }
    virtual bool IsPageClient(CNetWorkPanel*) { return false; }
    virtual bool SendEraseCommandToServer(CNetWorkPanel*, int /*kind*/) { return false; }
    virtual void ShowMessage(const QString& /*text*/, const QString& /*title*/) { }
    virtual void SyncPageBrowser(CQuorNoteView*) { }

    // Captures into the page: the capture panel keeps a copy in its folder when its "Save to
    // Folder" box is ticked; in desktop annotation mode a capture onto a new page first asks
    // whether the screen becomes the page background; the OCR panel's current range (page
    // units) while it collects ranges, and each picture cut out for it.
    virtual void CapturedPicture(const paint::Image&) { }
    virtual void AskCaptureScreenAsBackground() { }
    virtual std::optional<RECT> OcrRangeToCapture() { return std::nullopt; }
    virtual void AddOcrPicture(std::unique_ptr<paint::Image>) { }
    // A screen copy made for a page background: the application's flag set meanwhile, the
    // floating panels and the layer windows out of the way.
    virtual void SetBackgroundCapture(bool) { }
    virtual void HideFloatingPanels() { }
    virtual void RestoreFloatingPanels() { }
    virtual std::vector<CWnd*> LayerWindows() { return {}; }

    // Activation: the main frame becomes the view's frame, whose current pane and active view
    // it becomes; the page browser and the menu panel refresh. The OCR panel hears which view
    // is active among the panes (its ranges belong to one view).
    virtual void ViewActivated(CQuorNoteView*) { }
    virtual void OcrViewActivated(CQuorNoteView*) { }
    // The menu panel recomputes its buttons (ping mode turns pages off).
    virtual void RefreshMenuState() { }
    // The active pane's display state kept in the current layout's settings.
    virtual void StoreActivePaneState(CQuorNoteView*) { }
    // Drops of the multi-input selector's student pen and of the resource library's selected
    // page, which the view leaves to those panels; false when nothing took it.
    virtual bool DropStudentPen(CQuorNoteView*) { return false; }
    virtual void InsertLibraryPage(CQuorNoteView*) { }

private:
    CriticalSection sharedPageLock_;
    CriticalSection graphicListLock_;
    PrintSettings printSettings_;
    UINT mediaTimerIds_ = 0x7000;
    SoundDialogValues soundDialog_;
    LinkDialogValues linkDialog_;
};
