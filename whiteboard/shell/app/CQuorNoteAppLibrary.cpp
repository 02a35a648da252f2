// The resource library window of the application: created hidden at start, shown and hidden
// by the Window menu's Resource Library, its chosen items put on the current page. The views
// of a library document's pages and the previews wait for their own work.
#include "whiteboard/library/window/CResourceLibraryDialog.h"
#include "whiteboard/shell/app/BoardLibraryHost.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/app/SubsystemStandIns.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/view/CQuorNoteView.h"

namespace {

// The Window menu's Resource Library.
constexpr UINT kResourceLibraryCommand = 7525;

QString pathText(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

} // namespace

void BoardLibraryHost::InsertFile(const QString& path)
{
    if (CQuorNoteView* view = app_.GetCurrentView())
        view->InsertFile(path);
}

void BoardLibraryHost::ShowDocumentPages(const QString&)
{
    LibraryStandIn::Get().NotBuilt("the pages of a library document");
}

void BoardLibraryHost::PreviewMedia(const QString&)
{
    LibraryStandIn::Get().NotBuilt("the library's media preview");
}

void BoardLibraryHost::PreviewPicture(const QString&)
{
    LibraryStandIn::Get().NotBuilt("the library's picture preview");
}

void CQuorNoteApp::CreateResourceLibrary()
{
    m_pLibraryHost = std::make_unique<BoardLibraryHost>(*this);
    auto library = std::make_unique<CResourceLibraryDialog>(
        *m_pLibraryHost, pathText(m_strInstallFolder), pathText(m_strDocumentsFolder));
    if (!library->CreatePanel(m_pMenuDialog.get()))
        return;
    m_pResourceLibrary = std::move(library);
    m_pFloatingPanels->HookFloatingPanel(*m_pResourceLibrary);
    RegisterFloatingPanel(m_pResourceLibrary.get());
    m_pMenuDialog->AddCommandHandler(kResourceLibraryCommand, [this] { m_pResourceLibrary->Toggle(); });
}

void CQuorNoteApp::ReloadLibraryTexts()
{
    if (m_pResourceLibrary)
        m_pResourceLibrary->LoadTexts();
}
