#pragma once
// What the whiteboard view asks of the running program: the frame's current pane and layout,
// the menu panel's zoom and state refresh, the program's command registry, the application's
// locks and flags, the panels that follow the page; what waits for the voting, library and
// page-browser work goes through their stand-ins. The views of every frame share one.

#include "whiteboard/view/view/ViewHost.h"

#include <memory>

class CQuorNoteApp;
class LxDocument;
class DocumentShellServices;
class PageSharingPanels;

class FrameViewHost : public ViewHost {
public:
    FrameViewHost(CQuorNoteApp& app, DocumentShellServices& services);

    CriticalSection& SharedPageLock() override;
    bool HasMainFrame() override;
    bool PaintingSuspended() override;
    bool IsCurrentView(const CQuorNoteView* view) override;
    bool SinglePaneLayout() override;
    bool ThumbnailSwitch() override;
    bool VoteRunning() override;
    void SetZoomScale(float factor) override;
    void StoreActivePaneZoom(CQuorNoteView* view) override;
    void PanesFollowHistory() override;
    void PageShown(CQuorNoteView* view) override;
    // The property panel is refreshed for the selection.
    void PageObjectsChanged(CQuorNoteView*) override;
    // Each painted view asks for the next camera picture, so a live camera graphic follows the camera.
    void Painted() override;
    void EndTextEditing() override;
    void HideVideoControlPanel() override;

    QString InstallFolder() override;
    PageSharing SharingOf(const CQuorNoteView* view) override;
    bool DesktopAnnotationMode() override;
    CLAYER_DIALOG* DesktopAnnotationLayer() override;
    // Not while the screen recording panel waits to record: the page keeps its size then.
    bool ExtensionArrowsAllowed() override;
    int LanguageId() override;

    bool ToolBarCustomizing() override;
    bool ActivateView(CQuorNoteView* view, UINT flags) override;
    // The eraser panel's pressed size.
    bool RemoteAnnotationAllowed(CNetWorkPanel* panel) override;
    void SendEraserCommand(CNetWorkPanel* panel, const std::string& path) override;
    bool SendGraphicToServer(CNetWorkPanel* panel, Graphic* graphic) override;
    void PageSharingChanged() override;
    // The eraser panel carries out a page client's clearing of a page this program serves.
    void RemoteClearing(Canvas* page, UINT command) override;
    CriticalSection& GraphicListLock() override;
    PrintSettings& Printing() override;

    void BringMainFrameToFront() override;
    void ShowTopmostMessage(const QString& text) override;
    void VotePageChanged(CQuorNoteView* view) override;
    void VoteResultMarkClicked(CQuorNoteView* view) override;
    void VideoDeleted(Graphic* video) override;

    bool StudentPenBusy() override;
    void ReleasePageMedia(int pageIndex) override;
    void StopPageServer(CNetWorkPanel* panel) override;
    void LeaveWatchedPage() override;

    void ShowPreviousPage() override;
    void ShowNextPage() override;
    void SendClearPageToServer(CNetWorkPanel* panel) override;

    void HideHintWindow() override;
    bool VoteStartedWithBackground() override;
    bool PageHasBackgroundPicture(CQuorNoteView* view) override;
    // 641 runs the Set Background dialog for the current pane's page; the property panel
    // takes the transparency items.
    bool RunCommand(UINT id) override;

    CQuorNoteView* CurrentPaneView() override;
    UINT NextMediaTimerId() override;
    bool InsertLibraryMedia(CQuorNoteView* view, const QString& path, POINT at) override;
    void FlashMessage(CQuorNoteView* view, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool SingleFlashSelected() override;
    SoundDialogValues& SoundDialogShared() override { return soundValues_; }
    // The link values are the menu panel's, which its Insert Link shares.
    LinkDialogValues& LinkDialogShared() override;
    bool RunSoundDialog() override;
    bool RunLinkDialog() override;
    void RefreshPropertyPanel(size_t count) override;

    // Until the picture dialog comes: a picture file, stretched over the shown page.
    bool ChooseBackgroundPicture(BackgroundPictureChoice& choice) override;
    bool IsPageClient(CNetWorkPanel* panel) override;
    bool SendEraseCommandToServer(CNetWorkPanel* panel, int kind) override;
    void ShowMessage(const QString& text, const QString& title) override;
    void SyncPageBrowser(CQuorNoteView* view) override;
    // Whether the page at index of the document is served to or mirrored from other computers.
    static PageSharing SharingOfPage(LxDocument& document, int pageIndex);

    // The capture panel keeps a copy in its folder when its "Save to Folder" box is ticked.
    void CapturedPicture(const paint::Image& picture) override;
    void AskCaptureScreenAsBackground() override;
    std::optional<RECT> OcrRangeToCapture() override;
    void AddOcrPicture(std::unique_ptr<paint::Image> picture) override;
    void SetBackgroundCapture(bool on) override;
    void HideFloatingPanels() override;
    void RestoreFloatingPanels() override;
    std::vector<CWnd*> LayerWindows() override;

    void ViewActivated(CQuorNoteView* view) override;
    void OcrViewActivated(CQuorNoteView* view) override;
    void RefreshMenuState() override;
    void StoreActivePaneState(CQuorNoteView* view) override;
    bool DropStudentPen(CQuorNoteView* view) override;
    void InsertLibraryPage(CQuorNoteView* view) override;

    void SetPageSharing(PageSharingPanels* sharing) { sharing_ = sharing; }

private:
    CQuorNoteApp& app_;
    DocumentShellServices& services_;
    PageSharingPanels* sharing_ = nullptr;
    LinkDialogValues linkValues_;
    SoundDialogValues soundValues_;
    // Until the first frame holds the print settings.
    PrintSettings framelessPrinting_;
};
