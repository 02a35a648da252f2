#include "whiteboard/shell/app/DocumentShellServices.h"

#include "canvas/document/LxDocument.h"
#include "whiteboard/shell/app/BoardPaneView.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/CMainFrame.h"

DocumentShellServices::DocumentShellServices()
    : m_document(m_host)
{
}

DocumentShellServices::~DocumentShellServices() = default;

int DocumentShellServices::Pages::GetPageCount() const
{
    return m_document.lxDocument ? m_document.lxDocument->count : 0;
}

void DocumentShellServices::AttachMainFrame(CQuorNoteApp& app, CMainFrame& frame)
{
    m_pFrame = &frame;
    m_pApp = &app;
    m_viewHost = std::make_unique<FrameViewHost>(app);
    frame.SetDocument(&m_pages);
    frame.SetViewFactory(
        [this] { return std::make_unique<BoardPaneView>(m_document, *m_viewHost, &m_pages); });
}

void DocumentShellServices::NewDocument()
{
    m_document.OnNewDocument();
    m_document.OnNewPage();
    // The first page comes with every new document; it is no change of the user's.
    m_document.SetModifiedFlag(FALSE);
    // The panes were made before the document had a page.
    if (IPaneView* view = m_pFrame ? m_pFrame->GetCurrentPaneView() : nullptr)
        view->SetCurrentCanvas(0);
}

void DocumentShellServices::ShowWelcomeDialog()
{
    if (m_pApp)
        m_pApp->ShowWelcomeDialog();
}
