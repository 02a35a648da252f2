#include "whiteboard/shell/app/DocumentShellServices.h"

#include "canvas/document/LxDocument.h"

DocumentShellServices::DocumentShellServices()
    : m_document(m_host)
{
}

void DocumentShellServices::NewDocument()
{
    m_document.OnNewDocument();
    m_document.OnNewPage();
    // The first page comes with every new document; it is no change of the user's.
    m_document.SetModifiedFlag(FALSE);
}
