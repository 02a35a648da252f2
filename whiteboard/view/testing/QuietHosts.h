/*
 * Supplies ready-made implementations of the view, decoration, document and tool host interfaces,
 * so that a test writes only the operations it cares about. Most answers are null, false, zero or
 * empty, and most requests are dropped without a trace. What is returned by reference, such as
 * locks and settings, is a real member of the host, so a host must outlive the objects that use
 * it. The hosts share nothing with one another: a test that uses several and needs them to agree
 * has to connect them itself.
 */
#pragma once
// Hosts for tests of the view, the document and the tools: each answers as a program with no
// main frame, no camera and none of the panels would, and does nothing asked of it. A test
// derives from one and overrides what it watches. The program never uses them: its hosts are
// its own classes, which must fill every operation.

#include "platform/base/CriticalSection.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/tools/ToolHost.h"
#include "whiteboard/view/view/DecorationHost.h"
#include "whiteboard/view/view/ViewHost.h"

#include <functional>

// Not every answer is a refusal: HasMainFrame, SinglePaneLayout, ExtensionArrowsAllowed and
// ActivateView return true, so a test of the opposite case must override them. The sharing and
// sending operations report that nothing is shared or sent, which keeps a view under test off the
// network.
class QuietViewHost : public ViewHost {
public:
    CriticalSection& SharedPageLock() override { return sharedPageLock_; }
    bool HasMainFrame() override { return true; }
    bool PaintingSuspended() override { return false; }
    // False even for the one view a test has made, in step with CurrentPaneView, which returns
    // null. A test of behaviour tied to the current view overrides both.
    bool IsCurrentView(const CQuorNoteView*) override { return false; }
    bool SinglePaneLayout() override { return true; }
    bool ThumbnailSwitch() override { return false; }
    bool VoteRunning() override { return false; }
    void SetZoomScale(float) override { }
    void StoreActivePaneZoom(CQuorNoteView*) override { }
    void PanesFollowHistory() override { }
    void PageShown(CQuorNoteView*) override { }
    void PageObjectsChanged(CQuorNoteView*) override { }
    void Painted() override { }
    void EndTextEditing() override { }
    void HideVideoControlPanel() override { }
    QString InstallFolder() override { return QString(); }
    PageSharing SharingOf(const CQuorNoteView*) override { return PageSharing::None; }
    bool DesktopAnnotationMode() override { return false; }
    CLAYER_DIALOG* DesktopAnnotationLayer() override { return nullptr; }
    bool ExtensionArrowsAllowed() override { return true; }
    int LanguageId() override { return 1033; }
    bool ToolBarCustomizing() override { return false; }
    bool ActivateView(CQuorNoteView*, UINT /*flags*/) override { return true; }
    bool RemoteAnnotationAllowed(CNetWorkPanel*) override { return false; }
    void SendEraserCommand(CNetWorkPanel*, const std::string& /*path*/) override { }
    bool SendGraphicToServer(CNetWorkPanel*, Graphic*) override { return false; }
    void PageSharingChanged() override { }
    void RemoteClearing(Canvas*, UINT /*command*/) override { }
    CriticalSection& GraphicListLock() override { return graphicListLock_; }
    // Hands out the host's own settings, so what a caller changes is still there at the next call
    // and is gone with the host.
    PrintSettings& Printing() override { return printSettings_; }
    void BringMainFrameToFront() override { }
    void ShowTopmostMessage(const QString& /*text*/) override { }
    void VotePageChanged(CQuorNoteView*) override { }
    void VoteResultMarkClicked(CQuorNoteView*) override { }
    void VideoDeleted(Graphic*) override { }
    bool StudentPenBusy() override { return false; }
    void ReleasePageMedia(int /*pageIndex*/) override { }
    void StopPageServer(CNetWorkPanel*) override { }
    void LeaveWatchedPage() override { }
    void ShowPreviousPage() override { }
    void ShowNextPage() override { }
    void SendClearPageToServer(CNetWorkPanel*) override { }
    void HideHintWindow() override { }
    bool VoteStartedWithBackground() override { return false; }
    bool PageHasBackgroundPicture(CQuorNoteView*) override { return false; }
    // In the program's command registry's place: a test that runs the view's commands sets it
    // (CQuorNoteView::RunEditCommand on its view).
    bool RunCommand(UINT id) override { return runCommand && runCommand(id); }
    // May be set or replaced at any time between commands. Whatever it captures, typically the
    // view, has to be alive whenever a command is run.
    std::function<bool(UINT)> runCommand;
    CQuorNoteView* CurrentPaneView() override { return nullptr; }
    // Counts up before returning, so the first ids are 0x7001 and 0x7002. They are unique within
    // one host only; a second host starts the same row again.
    UINT NextMediaTimerId() override { return ++mediaTimerIds_; }
    bool InsertLibraryMedia(CQuorNoteView*, const QString& /*path*/, POINT /*at*/) override { return false; }
    void FlashMessage(CQuorNoteView*, UINT, WPARAM, LPARAM) override { }
    bool SingleFlashSelected() override { return false; }
    // The values are real storage although the dialogs never run: they hold their defaults until
    // the code under test or the test itself writes to them.
    SoundDialogValues& SoundDialogShared() override { return soundDialog_; }
    LinkDialogValues& LinkDialogShared() override { return linkDialog_; }
    bool RunSoundDialog() override { return false; }
    bool RunLinkDialog() override { return false; }
    void RefreshPropertyPanel(size_t /*count*/) override { }
    // Returns false and leaves the caller's choice as it was passed in.
    bool ChooseBackgroundPicture(BackgroundPictureChoice&) override { return false; }
    bool IsPageClient(CNetWorkPanel*) override { return false; }
    bool SendEraseCommandToServer(CNetWorkPanel*, int /*kind*/) override { return false; }
    void ShowMessage(const QString& /*text*/, const QString& /*title*/) override { }
    void SyncPageBrowser(CQuorNoteView*) override { }
    void CapturedPicture(const paint::Image&) override { }
    void AskCaptureScreenAsBackground() override { }
    std::optional<RECT> OcrRangeToCapture() override { return std::nullopt; }
    // The picture is taken over by value and destroyed when the call ends. A test that wants to
    // look at it must override this and keep the pointer.
    void AddOcrPicture(std::unique_ptr<paint::Image>) override { }
    void SetBackgroundCapture(bool) override { }
    void HideFloatingPanels() override { }
    void RestoreFloatingPanels() override { }
    std::vector<CWnd*> LayerWindows() override { return {}; }
    void ViewActivated(CQuorNoteView*) override { }
    void OcrViewActivated(CQuorNoteView*) override { }
    void RefreshMenuState() override { }
    void StoreActivePaneState(CQuorNoteView*) override { }
    bool DropStudentPen(CQuorNoteView*) override { return false; }
    void InsertLibraryPage(CQuorNoteView*) override { }

private:
    // Two separate locks, as the interface has two operations: holding the shared page's lock does
    // not keep another thread out of the graphic list.
    CriticalSection sharedPageLock_;
    CriticalSection graphicListLock_;
    PrintSettings printSettings_;
    UINT mediaTimerIds_ = 0x7000;
    SoundDialogValues soundDialog_;
    LinkDialogValues linkDialog_;
};

// The page decorations of a program with a main window and no camera; no skin pictures.
class QuietDecorationHost : public DecorationHost {
public:
    bool HasMainWindow() override { return true; }
    QString InstallFolder() override { return {}; }
    bool DesktopAnnotationMode() override { return false; }
    // There is never a live picture, yet the lock beside it is real, so code that takes the lock
    // before it looks at the picture runs as usual.
    paint::Image* LiveImagePicture() override { return nullptr; }
    CriticalSection& LiveImageLock() override { return liveLock_; }
    bool CameraFrozen() override { return false; }
    bool LocalCameraPresent() override { return false; }
    bool CameraCapturing() override { return false; }
    void SetCameraPausedShown(int) override { }
    CameraSharing CameraSharingState() override { return {}; }
    bool UnsupportedKeyShown() override { return false; }
    int CurrentViewHoverCode() override { return 0; }
    // The scale is the one value this host remembers: it starts at 1, and after a call with 1.5
    // the next read gives 1.5.
    float PaneTextScale() override { return textScale_; }
    void SetPaneTextScale(float scale) override { textScale_ = scale; }

private:
    CriticalSection liveLock_;
    float textScale_ = 1;
};

// Answers for a document with no view, window, frame or current page around it. Requests to the
// panes and to the page browser do nothing, so a test sees just what the document does to itself.
class QuietDocumentHost : public DocumentHost {
public:
    Subject* LiveImage() override { return nullptr; }
    paint::Image* LiveImagePicture() override { return nullptr; }
    // A literal lives as long as the program, so the returned pointer stays valid. An override
    // that builds its path must keep the string in a member, since the caller gets a bare pointer.
    const wchar_t* InstallFolder() override { return L""; }
    CDrawReallyVisitor* DecorationDrawer() override { return nullptr; }
    CriticalSection& DocumentLock() override { return documentLock_; }
    CriticalSection& CameraLock() override { return cameraLock_; }
    Canvas* SharedCurrentPage() override { return nullptr; }
    // The page is not stored, so SharedCurrentPage goes on returning null after this call. A test
    // that follows the shared page overrides the two together.
    void SetSharedCurrentPage(Canvas*) override { }
    bool HasCurrentFrame() override { return false; }
    Canvas* GetCurrentCanvas() override { return nullptr; }
    int ToolId() override { return 0; }
    void FlushChangedGraphics() override { }
    CWnd* MainWindow() override { return nullptr; }
    DocumentView* CurrentView() override { return nullptr; }
    // Lies outside any list of pages; an answer of 0 could be taken for a real position.
    int PageBrowserCurrentIndex() override { return -1; }
    bool VoteRunning() override { return false; }
    CTool* StudentPenTool(int) override { return nullptr; }
    EraserSizeButtons EraserSizes() override { return {}; }
    std::vector<CWnd*> TopmostPanels() override { return {}; }
    void PagesChanged() override { }
    void PanesLeavePage(Canvas*, Canvas*) override { }
    void PanesShowFirstPage() override { }
    void PageSharingEnds(CQuorNoteDoc&, Canvas* /*page*/) override { }

private:
    CriticalSection documentLock_;
    CriticalSection cameraLock_;
};

// Lets a tool run with no templates, panels or main window. Selection changes and text ranges are
// dropped, so a test that expects a notice overrides the operation concerned.
class QuietToolHost : public ToolHost {
public:
    GraphicTemplateTable* Templates() override { return nullptr; }
    // Has no meaning while Templates returns null. A test that supplies a table should override
    // this too unless it wants the entry at 0.
    int CurrentTemplateIndex() override { return 0; }
    bool OcrRangeSelect() override { return false; }
    void AddOcrRange(Graphic* /*range*/, CQuorNoteView*) override { }
    // This lock is not the one QuietViewHost returns under the same name. Where a test uses both
    // hosts with several threads on one graphic list, one of them must hand out the other's lock,
    // or the two sides do not exclude each other.
    CriticalSection& GraphicListLock() override { return graphicListLock_; }
    void HideFloatingPanels() override { }
    void RestoreFloatingPanels() override { }
    void SelectionChanged(size_t /*selected*/) override { }
    // No callback is set, so a caller has to test the result before calling it.
    TextSelectionNotice TextSelectionCallback() override { return nullptr; }
    void ActivateMainWindow() override { }
    int EraserPanelWidth() override { return 0; }
    StudentPenStyle StudentPen(int /*pen*/) override { return {}; }
    bool DesktopLayer() override { return false; }

private:
    CriticalSection graphicListLock_;
};
