#pragma once
// A pane of the main frame that shows its page through the whiteboard view, and what that
// view asks of the running program: the frame's current pane and layout, the menu panel's
// zoom and state refresh, the shared-page lock.

#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/view/ViewHost.h"

#include <functional>
#include <memory>

class CQuorNoteApp;
class CQuorNoteDoc;
class PageSharingPanels;

class FrameViewHost : public ViewHost {
public:
    explicit FrameViewHost(CQuorNoteApp& app);

    CriticalSection& SharedPageLock() override;
    // Each painted view asks for the next camera picture, so a live camera graphic follows the camera.
    void Painted() override;
    bool HasMainFrame() override;
    bool IsCurrentView(const CQuorNoteView* view) override;
    bool SinglePaneLayout() override;
    void SetZoomScale(float factor) override;
    void PageShown(CQuorNoteView* view) override;
    bool ActivateView(CQuorNoteView* view, UINT flags) override;
    QString InstallFolder() override;
    void BringMainFrameToFront() override;
    void ShowTopmostMessage(const QString& text) override;
    void ShowPreviousPage() override;
    void ShowNextPage() override;
    bool RemoteAnnotationAllowed(CNetWorkPanel* panel) override;
    void SendEraserCommand(CNetWorkPanel* panel, const std::string& path) override;
    bool SendGraphicToServer(CNetWorkPanel* panel, Graphic* graphic) override;
    PageSharing SharingOf(const CQuorNoteView* view) override;
    void PageSharingChanged() override;
    void StopPageServer(CNetWorkPanel* panel) override;

    void SetPageSharing(PageSharingPanels* sharing) { sharing_ = sharing; }
    PrintSettings& Printing() override;
    bool InsertLibraryMedia(CQuorNoteView* view, const QString& path, POINT at) override;
    // The link values are the menu panel's, which its Insert Link shares.
    LinkDialogValues& LinkDialogShared() override;
    bool RunSoundDialog() override;
    bool RunLinkDialog() override;
    void PageObjectsChanged(CQuorNoteView*) override;
    // A capture's picture also goes into the capture folder while "Save to Folder" is ticked.
    void CapturedPicture(const paint::Image& picture) override;

    // The property panel's part: refreshed after the objects changed, and the view commands
    // it takes (true when it took one).
    std::function<void()> onObjectsChanged;
    std::function<bool(UINT)> onViewCommand;
    // The eraser panel's part: a page client's clearing of a page this program serves.
    std::function<void(Canvas*, UINT)> onRemoteClearing;
    void RemoteClearing(Canvas* page, UINT command) override;
    bool SendEraseCommandToServer(CNetWorkPanel* panel, int kind) override;
    void SendClearPageToServer(CNetWorkPanel* panel) override;
    void ViewActivated(CQuorNoteView* view) override;
    void RefreshMenuState() override;
    bool PageHasBackgroundPicture(CQuorNoteView* view) override;
    // Until the picture dialog comes: a picture file, stretched over the shown page.
    bool ChooseBackgroundPicture(BackgroundPictureChoice& choice) override;
    bool IsPageClient(CNetWorkPanel* panel) override;
    void ShowMessage(const QString& text, const QString& title) override;
    // 641 runs the Set Background dialog for the current pane's page; the property panel
    // takes the others it knows.
    bool ForwardViewCommand(UINT id, CQuorNoteView* view) override;
    void HideFloatingPanels() override;
    void RestoreFloatingPanels() override;
    CQuorNoteView* CurrentPaneView() override;
    bool DropStudentPen(CQuorNoteView* view) override;
    void InsertLibraryPage(CQuorNoteView* view) override;

private:
    CQuorNoteApp& app_;
    PageSharingPanels* sharing_ = nullptr;
    LinkDialogValues linkValues_;
};

class BoardPaneView : public IPaneView, public DocumentView {
public:
    // paneDocument: the frame's view of the same document, for the page count it reads.
    BoardPaneView(CQuorNoteDoc& document, ViewHost& host, IPaneDocument* paneDocument);
    ~BoardPaneView() override;

    bool CreatePane(CWnd& parent, const RECT& rect) override;
    CWnd& GetWindow() override;
    IPaneDocument* GetDocument() const override { return paneDocument_; }
    int GetPageIndex() const override;
    void SetCurrentCanvas(int pageIndex) override;
    void DetachFromPage() override;
    bool PageHasBackgroundPicture() const override;
    void ClearPageBackground() override;
    void DropScrollRange() override { }
    void RedrawAll() override;
    ZoomView* GetZoomView() override;
    CQuorNoteView* GetBoardView() override { return view_.get(); }

    CQuorNoteDoc* ViewedDocument() const override;
    int PageIndex() const override;
    void SetPageIndex(int index) override;
    bool PingMode() const override;
    void ShowPage(int index) override;

    CQuorNoteView& View() const { return *view_; }

private:
    std::unique_ptr<CQuorNoteView> view_;
    IPaneDocument* paneDocument_;
};
