#include "whiteboard/shell/app/DocumentShellServices.h"

#include "canvas/document/LxDocument.h"
#include "whiteboard/shell/app/BoardPaneView.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/CMainFrame.h"

DocumentShellServices::DocumentShellServices()
    : m_pUnattached(std::make_unique<FrameDocument>(m_host))
{
}

DocumentShellServices::~DocumentShellServices() = default;

CriticalSection& DocumentShellServices::Host::DocumentLock()
{
    return m_pApp ? m_pApp->m_csCameraFrame : DocumentHost::DocumentLock();
}

CriticalSection& DocumentShellServices::Host::CameraLock()
{
    return m_pApp ? m_pApp->m_csRecorder : DocumentHost::CameraLock();
}

bool DocumentShellServices::Host::HasCurrentFrame()
{
    return m_pApp && m_pApp->GetMainFrame();
}

CWnd* DocumentShellServices::Host::MainWindow()
{
    return m_pApp ? m_pApp->GetMainFrame() : nullptr;
}

DocumentView* DocumentShellServices::Host::CurrentView()
{
    CMainFrame* frame = m_pApp ? m_pApp->GetMainFrame() : nullptr;
    return frame ? dynamic_cast<BoardPaneView*>(frame->GetCurrentPaneView()) : nullptr;
}

int DocumentShellServices::Host::PageBrowserCurrentIndex()
{
    const DocumentView* view = CurrentView();
    return view ? view->PageIndex() : -1;
}

void DocumentShellServices::Host::PagesChanged()
{
    CMainFrame::SendMenuStateRefresh();
}

int DocumentShellServices::Pages::GetPageCount() const
{
    return m_document.lxDocument ? m_document.lxDocument->count : 0;
}

void DocumentShellServices::AttachMainFrame(CQuorNoteApp& app, CMainFrame& frame)
{
    m_host.m_pApp = &app;
    if (!m_viewHost)
        m_viewHost = std::make_unique<FrameViewHost>(app);
    std::unique_ptr<FrameDocument> made
        = m_pUnattached ? std::move(m_pUnattached) : std::make_unique<FrameDocument>(m_host);
    FrameDocument& document = *made;
    m_documents[&frame] = std::move(made);
    frame.SetDocument(&document.pages);
    frame.SetActiveDocument(&document.document);
    frame.SetViewFactory([this, &document] {
        return std::make_unique<BoardPaneView>(document.document, *m_viewHost, &document.pages);
    });
}

void DocumentShellServices::DetachMainFrame(CMainFrame& frame)
{
    frame.SetActiveDocument(nullptr);
    frame.SetDocument(nullptr);
    m_documents.erase(&frame);
}

DocumentShellServices::FrameDocument* DocumentShellServices::MainWindowDocument()
{
    CMainFrame* frame = m_host.m_pApp ? m_host.m_pApp->GetMainFrame() : nullptr;
    if (!frame)
        return m_pUnattached.get();
    const auto found = m_documents.find(frame);
    return found == m_documents.end() ? nullptr : found->second.get();
}

CQuorNoteDoc& DocumentShellServices::Document()
{
    return MainWindowDocument()->document;
}

void DocumentShellServices::ShowFirstPage()
{
    // The panes were made before the document had its pages.
    CMainFrame* frame = m_host.m_pApp ? m_host.m_pApp->GetMainFrame() : nullptr;
    if (IPaneView* view = frame ? frame->GetCurrentPaneView() : nullptr)
        view->SetCurrentCanvas(0);
}

bool DocumentShellServices::OpenDocumentFile(const QString& path)
{
    FrameDocument* document = MainWindowDocument();
    if (!document || document->document.OnOpenDocument(path) != TRUE)
        return false;
    ShowFirstPage();
    return true;
}

void DocumentShellServices::NewDocument()
{
    FrameDocument* document = MainWindowDocument();
    if (!document)
        return;
    document->document.OnNewDocument();
    document->document.OnNewPage();
    // The first page comes with every new document; it is no change of the user's.
    document->document.SetModifiedFlag(FALSE);
    ShowFirstPage();
}
