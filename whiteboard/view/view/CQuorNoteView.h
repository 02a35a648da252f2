#pragma once
// The scroll view of one pane: it shows one page of the whiteboard document and observes it.
// Painting redraws from the model only the area that changed into the back buffer (a 24-bit
// frame buffer of the visible size) and copies it to the window; the rest comes from the back
// buffer. A scroll, a resize or a page switch redraws everything. In desktop mode, where
// translucent windows show, the page is composed onto the plain layer window instead, with
// nothing but its objects, so that the desktop shows through.
//
// Change notices come on the thread that made the change (tools, the camera's frame thread,
// the sharing client thread). The handler only widens the pending repaint area under its own
// short lock and asks the UI thread for one paint; notices that arrive before that paint has
// run join the same paint. It never waits for a paint, so a camera frame announced under the
// library's graphic lock cannot meet a paint that holds the shared-page lock.

#include "canvas/document/Observer.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/PointF.h"
#include "platform/paint/RectF.h"
#include "platform/ui/CWnd.h"
#include "whiteboard/shell/menu/ZoomView.h"
#include "whiteboard/view/view/StatusIconLayout.h"
#include "whiteboard/view/view/ViewMapping.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <string>

class CQuorNoteDoc;
class CUndoData;
class Canvas;
class LockItem;
class Graphic;
class ImageGraphic;
class PenGraphic;
class QMimeData;
class VideoGraphic;
class CriticalSection;
struct SheetSource;
class ViewHost;
class ViewContextMenus;
class ViewScrollBars;
class CLAYER_DIALOG;
namespace paint {
class Graphics;
class Image;
} // namespace paint
namespace print {
class Printer;
struct PrintInfo;
struct SheetMetrics;
} // namespace print

class CQuorNoteView : public CWnd, public Observer, public ZoomView {
public:
    CQuorNoteView(CQuorNoteDoc* document, ViewHost& host);
    ~CQuorNoteView() override;

    // A child window of the pane's parent, filling rect; shows no page until SetCurrentCanvas.
    bool Create(CWnd* parent, const RECT& rect, UINT id);
    CQuorNoteDoc* GetDocument() const { return document_; }
    // What the view reads of the running program.
    ViewHost& Host() const { return host_; }
    // The lock this view's page changes take around adding to and removing from a page.
    CriticalSection& GraphicListLock() const;

    // Mapping, zoom and scrolling.
    void ClientToCanvas(POINT& point) const;
    void CanvasToClient(POINT& point) const;
    POINT ComputePageOrigin();
    // Mode 0 the whole page, 1 the width, 2 the height, any other 100 %.
    void ZoomToFit(int mode);
    // Widens or lengthens the shown page by amount pixels, its screen visor fitted again.
    enum class PageUndo { Recorded, NotRecorded };
    void ExtendPageRight(int amount, PageUndo undo);
    void ExtendPageDown(int amount, PageUndo undo);
    // In desktop-annotation mode: the page grows to fill the window, without undo.
    void ExtendActivePageToWindow();
    // Scrolls by the amount, clamped to the scroll range; false when nothing moved.
    BOOL OnScrollBy(SIZE amount, BOOL doScroll = TRUE);
    // The page at pageIndex, or null.
    Canvas* GetViewCanvas() const;

    // Page switching, change notices and page-wide selection.
    void getSubjectDidChanged(const Subject* subject) override;
    void SetCurrentCanvas(int index);
    void SwitchToPageForUndo(int index, Canvas* oldPage);
    void SwitchCanvas(int index);
    void OnSelectAll();
    void SelectAllLocked();
    void OnClearPage();

    // Edit commands over the selection and the clipboard, one undo step each. force 1 (Clear
    // Page) deletes also a selection whose first graphic is locked; cloneMode 1 places the
    // copies 20 right and down of what they copy.
    void OnEditDelete(int force);
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste(int cloneMode);
    void OnEditClone();

    // The edit commands of the Edit menu, its context-menu twins and the shortcut keys, by the
    // program's command id: the program's command registry runs them on the current pane's
    // view. False for an id that is not one of them.
    static std::span<const UINT> EditCommandIds();
    bool RunEditCommand(UINT command);
    // The program command a context-menu item runs; 0 for the items the view carries out
    // itself.
    static UINT ProgramCommandOfContextItem(UINT item);

    // Arranging: with ownStep 0 the caller has opened the undo step and closes it.
    void OnGroup(int ownStep);
    void OnUngroup(int ownStep);
    void OnLockAll();
    void OnLockAspect();
    void OnUnlock();
    void OnOrderForward();
    void OnOrderBackward();
    void OnOrderTop();
    void OnOrderBottom();
    void OnMirror();
    void OnFlip();
    // Page background pictures: a picture file for this page or every page (one undo entry
    // per page, each page its own copy), and the picture taken away again.
    void OnInsertBackgroundImage();
    void OnClearBackgroundImage();

    // Captures into the page, each at the target page's next insertion offset with one undo
    // step: the whole primary screen, this page drawn at zoom 1, a screen region (desktop
    // pixels, right and bottom exclusive). toNewPage 1 puts it on a blank page inserted
    // after this one.
    void InsertScreenImage(int toNewPage);
    void InsertPageImage(int toNewPage);
    void InsertRegionImage(int toNewPage, int left, int top, int right, int bottom);
    // A scanned picture as a packed DIB (header, palette, rows) of 1, 4, 8 or 24 bits: at
    // (100, 100) in 200 x 200, one undo step. A block that does not hold the picture its
    // header describes inserts nothing.
    void InsertTwainImage(std::span<const BYTE> packedDib, int bitsPerPixel);
    // The screen rectangle, copied with the panels out of the way, becomes the background
    // picture of this page at its natural size; nothing is recorded for undo.
    void CaptureBackground(int left, int top, int right, int bottom, int x, int y, int width, int height);

    // Sounds, links, infinite cloners and turns of the selected graphics, one undo step each;
    // nothing with an empty selection. Rotation steps turn infinite cloners too, a set angle
    // (whole degrees) leaves them as they are.
    void OnEditSound();
    void OnRemoveSound();
    void OnEditLink();
    void OnRemoveLink();
    void SetInfiniteCloneOn();
    void SetInfiniteCloneOff();
    void OnRotateLeft45();
    void OnRotateLeft90();
    void OnRotateRight45();
    void OnRotateRight90();
    void SetSelectionAngle(int angle);
    // The page's question and choices and its voting settings kept in step: the choices
    // relabelled 0, 1, 2 ... in their order after some were deleted; the page reset to an
    // unasked question when its question goes (what is removed stays in the open undo step);
    // the vote menu's Remove Questions in a step of its own.
    void RenumberChoices();
    void ResetQuestionMarks();
    void OnRemoveQuestions();
    // A question or choice just added to the page from a file: true when it may stay (its
    // creation is the caller's to record), false when it was taken off the page and deleted. A
    // page takes one question and, under it, as many choices as its kind of question allows.
    bool AdmitInsertedVoteGraphic(Graphic* g);

    // Activation (WM_ACTIVATE): made active or click-activated, the view ends text editing and
    // becomes its frame's current pane and active view. Among the panes, the OCR panel follows
    // the view activated.
    static constexpr UINT WmActivate = 0x0006;
    static constexpr UINT WaInactive = 0, WaActive = 1, WaClickActive = 2;
    void OnActivate(UINT state);
    void OnActivateView(BOOL activate, CQuorNoteView* activated, CQuorNoteView* deactivated);
    // Ping mode keeps the view on its page; the page counts the views that hold it. A vote
    // running keeps the view in it. The toggle is the ping icon's.
    void SetPingMode(int on);
    void TogglePingMode();
    // The page's marks: whether the extension arrows are offered, where the marks lie now, and
    // the mark under a client point (none while a camera picture fills the page).
    bool ExtensionArrowsOffered(PageSharing sharing);
    StatusIconPlaces StatusIconPlacesNow(PageSharing sharing);
    PageHotSpot HotSpotUnder(POINT client);
    // The spotlight's menu: Circle, Square, Triangle, the five shades and Apply to page browser.
    void OnSpotlightCommand(UINT id);

    // The view's window timers pace the videos of every page of the document.
    void OnTimer(UINT_PTR id) override;

    // The keyboard: the edit and arrange shortcuts, undo and redo, paging and scrolling.
    BOOL PreTranslateMessage(MSG* msg) override;
    // The right click: which menu, with which items enabled, then the chosen command.
    void OnContextMenu(CWnd* window, int screenX, int screenY);
    ViewContextMenus& ContextMenus();
    // The document's history, one step back or forth; the view follows the step's page.
    void OnEditUndo();
    void OnEditRedo();
    // After each release: a new graphic of a shared client page goes to the page server;
    // any other page tells this program's page servers that it changed.
    void SendNewGraphicToServer();
    // The remote page commands a page server's thread sends while it waits: 21 a client's
    // graphic, 20 its eraser stroke, 16 to 19 its clearings, each for the page the command
    // names (null: none pending, nothing happens).
    void OnRemoteAddGraphic(Canvas* page, const std::string& archive);
    void OnRemoteEraserPath(Canvas* page, const std::string& path);
    void OnRemoteClearing(UINT command, Canvas* page);

    // Printing, several pages to a sheet as the host's print settings say. The job's steps:
    // the dialog (false when cancelled; none for a preview), the sheet count, one sheet.
    bool OnPreparePrinting(print::Printer& printer, print::PrintInfo& info);
    void OnBeginPrinting(print::PrintInfo& info);
    void OnPrint(paint::Graphics& graphics, print::PrintInfo& info, const print::SheetMetrics& sheet);
    // The print command with its dialog; the preview window (false when it cannot start); the
    // job written into a PDF file without a dialog (sheets written, -1 when the file could not
    // be written).
    void OnFilePrint();
    bool OnFilePrintPreview();
    int PrintToPdf(const QString& path);
    // The document's pages and the shown page, as the print and PDF dialogs take them.
    SheetSource PrintSource();
    // Media files put on the shown page. InsertFile empties the selection, steps the
    // insertion point and inserts by the kind the file's name gives. The others place the
    // file's item around the page point and record one undo step, answering whether anything
    // was inserted: only a regular file that its reader takes is, and never on a shared client
    // page. What a reader refuses is reported (a WMV excepted) and inserts nothing.
    void InsertFile(const QString& path);
    bool InsertPictureFile(const QString& path, POINT at);
    bool InsertVideoFileToPage(const QString& path, POINT at);
    bool InsertSoundFile(const QString& path, POINT at);

    // Drops onto the view (CQuorNoteViewDrop.cpp): the selection of another pane, and files,
    // pictures and text from the whiteboard's own windows and from other programs.
    DWORD OnDragEnter(const QMimeData& data, DWORD keyState, POINT point) override;
    DWORD OnDragOver(const QMimeData& data, DWORD keyState, POINT point) override;
    void OnDragLeave() override;
    BOOL OnDrop(const QMimeData& data, DWORD effect, POINT point) override;

    // ZoomView.
    float PageZoom() const override;
    void SetPageZoom(float factor) override;
    float PageWidth() const override;
    float PageHeight() const override;
    int ZoomPercent() const override { return mapping_.zoomPercent; }
    void SetZoomPercent(int percent) override { mapping_.zoomPercent = percent; }
    SIZE ClientSize() const override;
    POINT ScrollPosition() const override { return mapping_.scroll; }
    void SetScrollPosition(POINT position) override;
    void UpdateScrollSizes() override;
    void StoreActivePaneZoom() override;
    void InvalidateView() override;

    SIZE ScrollRange() const { return scrollSize_; }
    ViewScrollBars& ScrollBars() const { return *scrollBars_; }
    // Repaints a page area that no graphic announces (the rubber band): grown for its line,
    // clipped to the page and added to the pending repaint area.
    void RepaintPageArea(const paint::RectF& area);
    // The pending repaint area in display pixels; empty after each paint.
    paint::RectF PendingRepaint() const;
    const paint::Bitmap& BackBuffer() const { return *backBuffer; }

    int pageIndex = 0;
    // The first page the page browser shows while this view is the current pane's.
    int browserTop = 0;
    Canvas* page = nullptr;
    int pingMode = 0;
    std::atomic<int> redrawAll{0};
    // The slot student-pen panels dock under (the pane index), and the pane's place in the
    // frame's current-pane coordinates.
    int viewNumber = 0;
    int logicalRow = 0;
    int logicalColumn = 0;
    int liveDrawing = 0;
    std::atomic<int> cameraOnlyRepaint{0};
    paint::RectF rubberBand{-1, 0, 0, 0}; // page units; x -1 when no band is shown
    int buttonDown = 0; // from a left press in the view to its release
    POINT lastMovePoint{-1, -1}; // client pixels
    paint::PointF lastEraserPoint; // page units, the last network eraser point sent
    int arrowHot = 0; // 1 the right extension arrow is pressed, 2 the down arrow
    // Where the last context menu opened (page units); x -1 when none, from each left press.
    POINT contextMenuPoint{-1, -1};
    Graphic* contextMenuHit = nullptr; // the graphic its opening hit, null after use
    int voteIconHot = 0;
    // The camera return button's, the arrows' and the vote icon's hover at the last move: a
    // change repaints the marks.
    int lastCameraHover = 0;
    int lastArrowHot = 0;
    int lastVoteIconHot = 0;
    // In-place text editing: the box whose editor is open in this view, the editor's rich text
    // when the editing began, and 1 after the text tool opened the editor of a new box.
    Graphic* inPlaceEditGraphic = nullptr;
    QString textBeforeEdit;
    int newTextBox = 0;
    // The drag over the view: 0 none or media, 1 the selection of another pane, 2 a student pen.
    int dropKind = 0;

protected:
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The left button reaches the tools (Qt gives touch and pen input as mouse input).
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnRButtonUp(UINT flags, POINT point) override;

private:
    // False when it drew nothing into the window (no page shown there).
    bool OnDraw(QPainter& dc);
    void OnMouseWheel(short delta);
    void OnScroll(bool horizontal, UINT code, int position);
    void ResizePage(float width, float height, PageUndo undo);
    void ArrangeScrollBars();
    // The client area beside the scroll bars.
    RECT ViewRect() const;
    RECT VisibleRect() const;
    paint::RectF TakeDirtyRect();
    bool SizeBackBuffer(const RECT& visible);
    void DrawPageInto(const paint::RectF& dirty, const RECT& visible);
    // The page at the view's zoom and scroll, its selection and its status icons.
    void DrawPageAndDecorations(paint::Graphics& surface, const RECT& visible);
    // Desktop mode: the page without its background or surround, in a 32-bit picture of the
    // visible size, shown on the layer at the view's place on the screen.
    bool SizeLayeredBuffer(const RECT& visible);
    void DrawPageOntoLayer(CLAYER_DIALOG& layer, const paint::RectF& dirty, const RECT& visible);
    void ShowLayeredPart(CLAYER_DIALOG& layer, const RECT& part);
    void DrawSelection(paint::Graphics& surface);
    void DrawCurrentPaneFrame(paint::Graphics& surface);
    void DrawStatusIcons(paint::Graphics& surface, const RECT& visible);
    // A press on a mark: its action; false when the press hit none.
    bool RunHotSpot(POINT client);
    // After a move: the hovered marks, repainted when one changed.
    void HoverMarks(POINT point);
    void DrawBadges(paint::Graphics& surface, Graphic& g, const paint::RectF& r);
    void CopyToWindow(QPainter& dc, const paint::RectF& area, const RECT& visible);
    // Asks the UI thread for the paint of the pending area, once until that paint has run.
    void RequestRepaint();
    void InvalidatePending();
    // Leaves the shown page: its cameras paused, no longer observed.
    void LeavePage(Canvas* old);
    void ShowPage(int index);
    bool HasPages() const;
    // A page of the document may be shown at index.
    bool IsPageIndex(int index) const;
    void EmptySelection();
    // The ink of a stroke being drawn goes straight into the back buffer and the window,
    // without a redraw from the model; false when the stroke is not drawn that way.
    bool DrawLiveStroke(PenGraphic& stroke);
    // Only the select tool and the annotation tools may work on a shared client page whose
    // server does not allow annotation.
    bool ToolAllowedOnPage(Canvas& shown);
    // The eraser on a shared client page erases on the page server only.
    void SendEraserSegment(paint::PointF from, paint::PointF to);
    void ShowCursor();
    void AfterHistoryStep(Canvas* stepPage, Canvas* takenPage);
    // The fallbacks of paste for what other programs put on the clipboard, each reading it
    // again; true when they pasted.
    bool PasteClipboardBitmap();
    bool PasteClipboardText();
    void PasteGraphics(int cloneMode);
    // Gives the step on top of the history the caption, when it was made after before.
    void LabelStepMadeSince(const CUndoData* before, const QString& caption);
    // The four z-order moves: each selected graphic met in the scan is moved once.
    enum class OrderMove { Forward, Backward, ToTop, ToBottom };
    void MoveInOrder(OrderMove move);
    enum class Cloners { Skipped, Included };
    void SetLocks(const LockItem& values, const char16_t* caption, Cloners cloners);
    enum class Reflection { Mirror, Flip };
    void Reflect(Reflection reflection);
    bool HandleShortcut(UINT key);
    int RunPrintJob(print::Printer& printer, print::PrintInfo& info);
    // Media insertion: whether the shown page takes media, the picture put on it, each video
    // kind, and what every new video does once it opened.
    bool PageTakesMedia();
    bool InsertPicture(std::unique_ptr<paint::Image> picture, POINT at);
    bool InsertAviFile(const QString& path, POINT at);
    bool InsertWmvFile(const QString& path, POINT at);
    void AddVideoToPage(VideoGraphic* video);
    void ShowInsertMessage(const QString& text, const QString& caption);
    // A sound's caption box over the frame, added to the page; the callers record it or not.
    Graphic* AddSoundGraphic(const QString& path, const paint::RectF& frame);
    // One undo step over the selection: each graphic (cloners as asked) recorded with its angle
    // and turned to what turn makes of it.
    void TurnSelection(
        int (*turn)(float angle, int amount), int amount, const QString& caption, Cloners cloners);
    // The frame made at least least x least, for the badges; a line keeps its frame.
    static void MakeRoomForBadges(Graphic& g, float least);
    // The page is drawn again from the model wherever it shows.
    void RepaintPage(Canvas* shown);
    // The common steps of the three capture insertions; takes the graphic.
    void InsertCapturedGraphic(
        ImageGraphic* captured, int toNewPage, const char16_t* tipKey, const char16_t* tip);
    // Drops: whether a drag may land here at all, the effect at a point, each kind of data
    // that lands, and the text box of a dropped or pasted text.
    bool DropAllowed(const QMimeData& data);
    DWORD DropEffectAt(POINT point, DWORD keyState);
    bool DropSelectionOfOtherPane();
    void DropMedia(const QMimeData& data, POINT at);
    void DropSound(const QString& path);
    void DropOtherProgramsData(const QMimeData& data, POINT at);
    void AddTextBox(const QString& text, POINT at);

    CQuorNoteDoc* document_;
    ViewHost& host_;
    ViewMapping mapping_;
    SIZE scrollSize_{1024, 768};
    std::unique_ptr<ViewScrollBars> scrollBars_;
    // 32-bit rows, top row first, as the window takes them: a repaint copies without converting.
    std::unique_ptr<paint::Bitmap> backBuffer;
    std::unique_ptr<paint::Graphics> backGraphics;
    std::unique_ptr<paint::Bitmap> layeredBuffer_;
    std::unique_ptr<paint::Graphics> layeredGraphics_;
    RECT lastVisible_{};

    mutable std::mutex dirtyLock_;
    paint::RectF dirtyRect_;
    std::atomic<bool> repaintPosted_{false};
    // Work posted to the UI thread checks it, so a view gone before it runs is left alone.
    std::shared_ptr<CQuorNoteView*> alive_;
    std::unique_ptr<ViewContextMenus> contextMenus_;
};
