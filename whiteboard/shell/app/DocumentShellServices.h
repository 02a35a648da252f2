#pragma once
// The shell services with the whiteboard's document behind them: start-up's new document is a
// real one with its first page, shown in the main frame's panes by the whiteboard view. The
// rest stays pending until its part is built.

#include "whiteboard/shell/app/PendingShellServices.h"
#include "whiteboard/shell/controls/drawing/GraphicTemplate.h"
#include "whiteboard/shell/frame/PaneDocument.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/tools/GraphicTemplates.h"
#include "whiteboard/view/tools/ToolHost.h"
#include "whiteboard/view/view/CameraPictureDrawer.h"

#include <memory>

class CQuorNoteView;
class FrameViewHost;

class DocumentShellServices : public PendingShellServices {
public:
    DocumentShellServices();
    ~DocumentShellServices() override;

    void AttachMainFrame(CQuorNoteApp& app, CMainFrame& frame) override;
    void NewDocument() override;
    void ExitInstance() override;
    void ShowWelcomeDialog() override;

    CQuorNoteDoc& Document() { return m_document; }
    GraphicTemplateTable& Templates() { return m_templates; }
    // The view of the main frame's current pane; null when it shows none.
    CQuorNoteView* CurrentView() const;

private:
    // Every page model of the document paints its camera pictures; the current tool and page
    // are the main frame's.
    class Host : public DocumentHost {
    public:
        explicit Host(DocumentShellServices& services)
            : m_services(services)
        {
        }
        CDrawReallyVisitor* DecorationDrawer() override { return &m_drawer; }
        bool HasCurrentFrame() override { return m_services.m_pFrame != nullptr; }
        Canvas* GetCurrentCanvas() override;
        int ToolId() override;
        void FlushChangedGraphics() override;

    private:
        DocumentShellServices& m_services;
        CameraPictureDrawer m_drawer;
    };

    // What the drawing tools read: the style templates and the floating panels.
    class Tools : public ToolHost {
    public:
        explicit Tools(DocumentShellServices& services)
            : m_services(services)
        {
        }
        GraphicTemplateTable* Templates() override { return &m_services.m_templates; }
        int CurrentTemplateIndex() override;
        void HideFloatingPanels() override;
        void RestoreFloatingPanels() override;

    private:
        DocumentShellServices& m_services;
    };

    void AddToolCommands();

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

    Host m_host{*this};
    CQuorNoteDoc m_document;
    Pages m_pages{m_document};
    std::unique_ptr<FrameViewHost> m_viewHost;
    CQuorNoteApp* m_pApp = nullptr;
    CMainFrame* m_pFrame = nullptr;
    GraphicTemplateTable m_templates;
    GraphicTemplateFiles m_templateFiles;
    Tools m_tools{*this};
};
