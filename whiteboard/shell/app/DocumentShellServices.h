#pragma once
// The whiteboard's documents and what shows and edits them: each main frame holds a
// document of its own, shown in its panes by the whiteboard view; New gives it its first
// page, Open reads a file into it. The style templates and the tool commands are the
// program's, shared by every document.

#include "platform/ui/WindowMessages.h"
#include "whiteboard/shell/controls/drawing/GraphicTemplate.h"
#include "whiteboard/shell/frame/PaneDocument.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/property/PropertyPanelHost.h"
#include "whiteboard/view/tools/GraphicTemplates.h"
#include "whiteboard/view/tools/SelectHost.h"
#include "whiteboard/view/tools/ToolHost.h"
#include "whiteboard/view/view/CMyDrawReally.h"
#include "whiteboard/view/view/DecorationHost.h"

#include <QString>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <string>

class CMainFrame;
class CMultiInputPenTool;
class CQuorNoteApp;
class CommandRegistry;
class CPropertyDialog;
class CMenuDialog;
class CQuorNoteView;
class CRotateDialog;
class CTrashcan;
class CVisorOptionPanel;
class FrameViewHost;
class PageSharingPanels;
class ToolSubPanels;

class DocumentShellServices {
public:
    DocumentShellServices();
    ~DocumentShellServices();

    void AttachMainFrame(CQuorNoteApp& app, CMainFrame& frame);
    void DetachMainFrame(CMainFrame& frame);
    bool OpenDocumentFile(const QString& path);
    void NewDocument();
    // A picture named at start or by another program, on the main frame's current page.
    void InsertPictureFile(const QString& path);
    // The start word "capture2": the screen on the current page, or on a new page after it.
    void InsertScreenImage(bool newPage);
    void ExitInstance();
    // The property panel's texts; the panels not built yet still say so.
    void ReloadPanelTexts();
    void SwitchToolPanel(int toolNumber);
    void RefreshTemplateList();
    // Commits or removes the in-place text edit of the current view, before the user does
    // anything else: every floating panel's click hook and the frame's moves and resizes.
    void EndTextEditing();
    void ForwardMessageToCurrentView(MSG* msg);

    // The main window's document; before any frame, the one start-up will give the first.
    CQuorNoteDoc& Document();
    GraphicTemplateTable& Templates() { return m_templates; }
    // The view of the main frame's current pane; null when it shows none.
    CQuorNoteView* CurrentView() const;
    // The Free Rotate dialog once the menu panel is there.
    CRotateDialog* FreeRotateDialog() const { return m_pRotateDialog.get(); }
    // Null until the first main frame.
    PageSharingPanels* Sharing() const { return m_pageSharing.get(); }
    // Made hidden with the first frame; null before.
    CPropertyDialog* PropertyPanel() const { return m_pPropertyDialog.get(); }
    // The select, eraser and style-template sub-panels, made hidden with the first frame.
    ToolSubPanels* ToolPanels() const { return m_pToolPanels.get(); }
    // A student pen's (0 to 5) select tool (1), its handles (2) or its eraser (3); null for others.
    CTool* StudentSlotTool(int which, int pen) const;

private:
    // What the decoration drawer reads of the running program. The pane text scale keeps its
    // default until its part is built.
    class Decorations : public DecorationHost {
    public:
        explicit Decorations(DocumentShellServices& services)
            : m_services(services)
        {
        }
        bool HasMainWindow() override { return m_services.MainFrame() != nullptr; }
        QString InstallFolder() override;
        bool DesktopAnnotationMode() override;
        paint::Image* LiveImagePicture() override;
        CriticalSection& LiveImageLock() override;
        bool CameraFrozen() override;
        bool LocalCameraPresent() override;
        // The camera's "Capturing", "Sharing" and "not supported" captions, and the paused
        // picture the camera panel's refresh reads.
        bool CameraCapturing() override;
        void SetCameraPausedShown(int shown) override;
        CameraSharing CameraSharingState() override;
        bool UnsupportedKeyShown() override;
        int CurrentViewHoverCode() override;
        float PaneTextScale() override { return m_textScale; }
        void SetPaneTextScale(float scale) override { m_textScale = scale; }

    private:
        DocumentShellServices& m_services;
        float m_textScale = 1;
        std::atomic<bool> m_cameraFrozen{false}; // the last answer read under the camera's state lock
        CriticalSection m_ownLiveImageLock;
    };

    // What every document reads of the running program: the application's locks, the main
    // window and its current page and tool, and the decoration drawer.
    class Host : public DocumentHost {
    public:
        explicit Host(DocumentShellServices& services)
            : m_services(services)
        {
        }
        CDrawReallyVisitor* DecorationDrawer() override { return &m_drawer; }
        const wchar_t* InstallFolder() override;
        // Before the first frame, a document's own locks: nothing else reads it yet.
        CriticalSection& DocumentLock() override;
        CriticalSection& CameraLock() override;
        Canvas* SharedCurrentPage() override;
        void SetSharedCurrentPage(Canvas* page) override;
        bool VoteRunning() override;
        // The eraser panel's pressed size button.
        EraserSizeButtons EraserSizes() override;
        bool HasCurrentFrame() override;
        CWnd* MainWindow() override;
        DocumentView* CurrentView() override;
        // The page browser follows the current view's page.
        int PageBrowserCurrentIndex() override;
        void PagesChanged() override;
        void PanesLeavePage(Canvas* replacement, Canvas* deleted) override;
        void PanesShowFirstPage() override;
        Canvas* GetCurrentCanvas() override;
        int ToolId() override;
        void FlushChangedGraphics() override;
        void PageSharingEnds(CQuorNoteDoc& document, Canvas* page) override;
        // Camera pictures on the pages show the program's live image.
        Subject* LiveImage() override;
        paint::Image* LiveImagePicture() override;
        CTool* StudentPenTool(int pen) override;
        // The registered floating panels that stay above other windows.
        std::vector<CWnd*> TopmostPanels() override;

    private:
        DocumentShellServices& m_services;
        Decorations m_decorations{m_services};
        CMyDrawReally m_drawer{m_decorations};
        CriticalSection m_unattachedDocumentLock;
        CriticalSection m_unattachedCameraLock;
        std::wstring m_installFolder;
        Canvas* m_sharedCurrentPage = nullptr;
    };

    // What the drawing tools read: the style templates and the floating panels. The select
    // tools' panels and editors keep their defaults until those parts are built.
    class Tools : public ToolHost, public SelectHost {
    public:
        explicit Tools(DocumentShellServices& services)
            : m_services(services)
        {
        }
        GraphicTemplateTable* Templates() override { return &m_services.m_templates; }
        int CurrentTemplateIndex() override;
        void HideFloatingPanels() override;
        void RestoreFloatingPanels() override;
        void ActivateMainWindow() override;
        void BeginTextEdit(CQuorNoteView* view, TextGraphic* text) override;
        void TextEditEnded(CQuorNoteView* view) override;
        void DeleteSelection(CQuorNoteView* view) override;
        // A camera picture that left the page gives the page its zoom back.
        void SetZoomScale(float factor) override;
        // The trash can takes a dragged selection.
        DropWindow WindowAt(POINT screen) override;
        // The property panel follows the selection, a text's caret and a turning graphic.
        void SelectionChanged(size_t selected) override;
        TextSelectionNotice TextSelectionCallback() override;
        void ShowAngle(const QString& angle) override;
        // The application's hint window.
        void ShowHint(const QString& text, POINT screen) override;
        void HideHint() override;
        bool HintVisible() override;
        int EraserPanelWidth() override;
        // The shades' buttons: the select panel back to its select mode (the visor's option
        // panel hidden), their menus at the cursor, the visor option panel's last level.
        void ShadeClosed(int type) override;
        void OpenShadeMenu(CQuorNoteView* view, int menu, int checkedPercent) override;
        int VisorPanelPercent() override;
        // The camera picture: its status panel below it, the pan pad, and whether a camera
        // (local or watched) gives pictures again after a freeze.
        void ToggleCameraStatusPanel(CQuorNoteView* view, DoCamGraphic* camera) override;
        void PlaceCameraStatusPanel(CQuorNoteView* view, DoCamGraphic* camera) override;
        void CameraPan(int direction) override;
        bool CameraSourceAvailable() override;
        // The video control panel under the one selected video item.
        void ShowVideoControls(CQuorNoteView* view, VideoGraphic* video) override;
        void HideVideoControls() override;
        bool VideoControlsVisible() override;
        void BringMainWindowToFront() override;
        // Choice questions wait for the vote: every page holds the two choices of a plain page.
        bool ChoiceQuestionPage(Canvas*) override { return false; }
        bool OcrRangeSelect() override;
        void AddOcrRange(Graphic* range, CQuorNoteView* view) override;
        CriticalSection& GraphicListLock() override;
        StudentPenStyle StudentPen(int pen) override;
        bool DesktopLayer() override;
        bool PointOnFlashMovie(CQuorNoteView* view, int x, int y) override;
        bool ForwardMouseToFlash(CQuorNoteView* view, UINT message, uint32_t flags, int x, int y) override;

    private:
        DocumentShellServices& m_services;
        CriticalSection m_unattachedGraphicListLock;
    };

    // What the property panel reads and asks of the program.
    class PanelHost : public PropertyPanelHost {
    public:
        explicit PanelHost(DocumentShellServices& services)
            : m_services(services)
        {
        }
        CQuorNoteView* CurrentView() override { return m_services.CurrentView(); }
        GraphicTemplate* CurrentTemplate() override;
        std::optional<DWORD> ChooseColor(DWORD initial) override;
        void ShowMessage(const QString& text) override;
        bool MainFrameDisabled() override;
        void PanelClosed() override;
        // The page browser's thumbnail waits for the page browser.
        void SyncCurrentPage() override { }
        void RepaintCurrentTemplateButton() override;
        void RefreshPanel() override;
        void BringPanelToFront() override;

    private:
        DocumentShellServices& m_services;
    };

    // The frame's page count and new-page command, from its document.
    class Pages : public IPaneDocument {
    public:
        explicit Pages(CQuorNoteDoc& document)
            : m_document(document)
        {
        }
        int GetPageCount() const override;
        void AppendNewPage() override { m_document.OnNewPage(); }
        void ResetPingLevels() override;

    private:
        CQuorNoteDoc& m_document;
    };

    struct FrameDocument {
        FrameDocument(DocumentHost& host, Tools& tools);
        CQuorNoteDoc document;
        Pages pages{document};
    };

    FrameDocument* MainWindowDocument();
    CMainFrame* MainFrame() const;
    void ShowFirstPage();
    void CreatePropertyPanel();
    void CreateToolPanels();
    // The screen shade's option panel, made hidden once; the shade's menu runs its commands.
    void CreateVisorOptions();
    void TogglePropertyPanel();
    void AddEditCommands();
    // The Edit menu's Text and Transparency items and the Insert menu's Background Image.
    void AddTextAndPictureCommands(CommandRegistry& commands);
    // The page menu's background picture dialog (its item 641).
    void AddSetBackgroundCommand(CommandRegistry& commands);
    // The Free Rotate dialog, made hidden once and shown by the menu panel's command.
    void AddFreeRotateDialog(CommandRegistry& commands);
    // The trash can, made hidden once; the menu panel shows it.
    void AddTrashcan();
    // What the drawing buttons read: the selection, the current page and its document.
    void InstallBoardState();

    CQuorNoteApp* m_pApp = nullptr;
    // Before the documents, so that it outlives them: their pages end its panels.
    std::unique_ptr<PageSharingPanels> m_pageSharing;
    Host m_host{*this};
    GraphicTemplateTable m_templates;
    GraphicTemplateFiles m_templateFiles;
    Tools m_tools{*this};
    // The six student pens' tools, shared by every document.
    std::array<std::unique_ptr<CMultiInputPenTool>, 6> m_studentPens;
    // Their select tools, the select tools' handles and their erasers (three a pen).
    std::array<std::unique_ptr<CTool>, 18> m_studentSlotTools;
    // Start-up's document, until the first frame takes it.
    std::unique_ptr<FrameDocument> m_pUnattached;
    std::map<const CMainFrame*, std::unique_ptr<FrameDocument>> m_documents;
    std::unique_ptr<FrameViewHost> m_viewHost;
    std::unique_ptr<CRotateDialog> m_pRotateDialog;
    std::unique_ptr<CTrashcan> m_pTrashcan;
    class TrashcanDock;
    std::unique_ptr<TrashcanDock> m_pTrashcanDock;
    PanelHost m_panelHost{*this};
    std::unique_ptr<CPropertyDialog> m_pPropertyDialog;
    std::unique_ptr<ToolSubPanels> m_pToolPanels;
    class VisorOfCurrentPage;
    std::unique_ptr<VisorOfCurrentPage> m_pVisorPage;
    std::unique_ptr<CVisorOptionPanel> m_pVisorOptions;
};
