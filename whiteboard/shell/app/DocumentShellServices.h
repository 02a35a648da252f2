#pragma once
// The shell services with the whiteboard's documents behind them: each main frame holds a
// document of its own, shown in its panes by the whiteboard view; New gives it its first
// page, Open reads a file into it. The rest stays pending until its part is built.

#include "whiteboard/shell/app/PendingShellServices.h"
#include "whiteboard/shell/frame/PaneDocument.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/view/CameraPictureDrawer.h"

#include <map>
#include <memory>

class FrameViewHost;

class DocumentShellServices : public PendingShellServices {
public:
    DocumentShellServices();
    ~DocumentShellServices() override;

    void AttachMainFrame(CQuorNoteApp& app, CMainFrame& frame) override;
    void DetachMainFrame(CMainFrame& frame) override;
    bool OpenDocumentFile(const QString& path) override;
    void NewDocument() override;

    // The main window's document; before any frame, the one start-up will give the first.
    CQuorNoteDoc& Document();

private:
    // What every document reads of the running program: the application's locks, the main
    // window, and the drawer of camera pictures.
    class Host : public DocumentHost {
    public:
        CDrawReallyVisitor* DecorationDrawer() override { return &m_drawer; }
        CriticalSection& DocumentLock() override;
        CriticalSection& CameraLock() override;
        bool HasCurrentFrame() override;
        CWnd* MainWindow() override;
        DocumentView* CurrentView() override;
        // The page browser follows the current view's page.
        int PageBrowserCurrentIndex() override;
        void PagesChanged() override;

        CQuorNoteApp* m_pApp = nullptr;

    private:
        CameraPictureDrawer m_drawer;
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
        // No page keeps a ping level yet.
        void ResetPingLevels() override { }

    private:
        CQuorNoteDoc& m_document;
    };

    struct FrameDocument {
        explicit FrameDocument(DocumentHost& host)
            : document(host)
        {
        }
        CQuorNoteDoc document;
        Pages pages{document};
    };

    FrameDocument* MainWindowDocument();
    void ShowFirstPage();

    Host m_host;
    // Start-up's document, until the first frame takes it.
    std::unique_ptr<FrameDocument> m_pUnattached;
    std::map<const CMainFrame*, std::unique_ptr<FrameDocument>> m_documents;
    std::unique_ptr<FrameViewHost> m_viewHost;
};
