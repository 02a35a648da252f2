#pragma once
// The shell services with the whiteboard's document behind them: start-up's new document is a
// real one with its first page, shown in the main frame's panes by the whiteboard view. The
// rest stays pending until its part is built.

#include "whiteboard/shell/app/PendingShellServices.h"
#include "whiteboard/shell/frame/PaneDocument.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/view/CameraPictureDrawer.h"

#include <memory>

class FrameViewHost;

class DocumentShellServices : public PendingShellServices {
public:
    DocumentShellServices();
    ~DocumentShellServices() override;

    void AttachMainFrame(CQuorNoteApp& app, CMainFrame& frame) override;
    void NewDocument() override;
    void ShowWelcomeDialog() override;

    CQuorNoteDoc& Document() { return m_document; }

private:
    // Every page model of the document paints its camera pictures.
    class Host : public DocumentHost {
    public:
        CDrawReallyVisitor* DecorationDrawer() override { return &m_drawer; }

    private:
        CameraPictureDrawer m_drawer;
    };

    // The frame's page count and new-page command, from the document.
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

    Host m_host;
    CQuorNoteDoc m_document;
    Pages m_pages{m_document};
    std::unique_ptr<FrameViewHost> m_viewHost;
    CMainFrame* m_pFrame = nullptr;
    CQuorNoteApp* m_pApp = nullptr;
};
