/*
 * Prepares one file for a library collection by sorting it by kind, having its thumbnail or facts
 * made and copying the results into the caller's record. AddOneFile sends a separate request
 * record as a window message to the page; the handler registered in the constructor fills it in
 * place, and AddOneFile reads it back after the send returns. Both the manager's Add and the drop
 * import go through this path and differ in who shows messages and whether a flash thumbnail is
 * waited for. The page must therefore be able to handle messages while the import thread sends.
 */
#include "manager/intake/CLibraryIntake.h"

#include "classdb/ItemRecord.h"
#include "manager/LibraryManagerMessages.h"
#include "manager/intake/MaterialIntakeRules.h"
#include "manager/intake/ThumbnailMakers.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"
#include "whiteboard/library/views/LibraryLayout.h"

#include <QDir>

CLibraryIntake::CLibraryIntake(CWnd& page, const QString& installFolder, std::function<void()> painted)
    : m_page(page)
    , m_strInstallFolder(installFolder)
    , m_flash(page, m_flashDlg, installFolder, std::move(painted))
{
    // Wraps a member handler as a message handler. lParam is the address of the sender's own
    // record, which stays valid because SendMessage does not return before the handler has run. A
    // null address is answered with 0.
    const auto serve = [this](LRESULT (CLibraryIntake::*handler)(ItemRecord&)) {
        return [this, handler](WPARAM, LPARAM lParam) {
            auto* request = reinterpret_cast<ItemRecord*>(lParam);
            return request ? (this->*handler)(*request) : LRESULT(0);
        };
    };
    m_page.AddMessageHandler(WM_LIBMGR_VIDEO_THUMB, serve(&CLibraryIntake::OnVideoThumbnail));
    m_page.AddMessageHandler(WM_LIBMGR_FLASH_THUMB, serve(&CLibraryIntake::OnFlashThumbnail));
    m_page.AddMessageHandler(WM_LIBMGR_DOCUMENT_THUMBS, serve(&CLibraryIntake::OnDocumentThumbnails));
    m_page.AddMessageHandler(WM_LIBMGR_AUDIO_FACTS, serve(&CLibraryIntake::OnAudioFacts));
    m_page.AddMessageHandler(WM_LIBMGR_FLASH_PAINTED, [this](WPARAM, LPARAM) {
        m_flash.OnFlashPainted();
        return LRESULT(0);
    });
}

LRESULT CLibraryIntake::OnVideoThumbnail(ItemRecord& request)
{
    // The time is set only when the maker returned one; otherwise the request keeps the value it
    // came with.
    if (const auto time
        = MakeVideoThumbnail(m_page, m_flash, request.GetLibraryPath(), request.GetSourcePath()))
        request.SetTime(*time);
    return 0;
}

LRESULT CLibraryIntake::OnFlashThumbnail(ItemRecord& request)
{
    // This only starts the movie. The thumbnail ends later, which is why Serve has a separate
    // wait.
    m_flash.StartMovie(request.GetLibraryPath(), request.GetSourcePath());
    return 0;
}

LRESULT CLibraryIntake::OnDocumentThumbnails(ItemRecord& request)
{
    // The page count travels back in the request's ID field, which AddOneFile reads as a count and
    // not as a record ID.
    if (const auto pages
        = MakeDocumentThumbnails(request.GetLibraryPath(), request.GetSourcePath(), m_strInstallFolder))
        request.SetID(*pages);
    return 0;
}

LRESULT CLibraryIntake::OnAudioFacts(ItemRecord& request)
{
    if (const auto facts = ReadAudioFacts(request.GetSourcePath())) {
        request.SetTime(facts->time);
        request.SetArtist(facts->artist);
    }
    return 0;
}

void CLibraryIntake::Serve(UINT message, ItemRecord& request, Caller caller, bool flash)
{
    // The count of ended thumbnails is read before the send. A thumbnail that ends before the wait
    // begins is then still noticed.
    const unsigned ended = m_flash.Ended();
    m_page.SendMessage(message, 0, reinterpret_cast<LPARAM>(&request));
    // The manager's own Add cannot wait on its own thread: its thumbnail comes later.
    if (flash && caller == Caller::Importer)
        m_flash.WaitEndedAfter(ended, kFlashWaitMs);
}

// The result is always false, so that a refusing branch can tell the user and return in one
// statement. The button pressed does not matter.
bool CLibraryIntake::Refuse(const Tell& tell)
{
    tell(LocalText(u"CMyLibraryDialog", u"Message9", u"Not support such format!"),
        LocalText(u"CMyLibraryDialog", u"Message3", u"Message"), MB_OKCANCEL);
    return false;
}

bool CLibraryIntake::AddOneFile(
    ItemRecord& record, const QString& collectionFolder, Caller caller, const Tell& tell)
{
    const QString& name = record.GetTitle();
    const QString source = record.GetSourcePath();
    const QString thumbnail = IntakeRules::ThumbnailPath(collectionFolder, name);
    const IntakeRules::Kind kind = IntakeRules::KindOf(name);
    // The services work on a record of their own, since they use its path and ID fields for other
    // purposes. Only the wanted results are copied into the caller's record.
    ItemRecord request;
    request.SetSourcePath(source);
    request.SetLibraryPath(thumbnail);
    switch (kind) {
    case IntakeRules::Kind::Video:
        // A name ending in .flv, in any letter case, is waited for like a flash movie; other
        // videos are finished when the send returns.
        Serve(
            WM_LIBMGR_VIDEO_THUMB, request, caller, name.right(4).compare(u".flv", Qt::CaseInsensitive) == 0);
        record.SetTime(request.GetTime());
        break;
    case IntakeRules::Kind::Flash:
        Serve(WM_LIBMGR_FLASH_THUMB, request, caller, true);
        break;
    case IntakeRules::Kind::Sound:
        Serve(WM_LIBMGR_AUDIO_FACTS, request, caller, false);
        record.SetTime(request.GetTime());
        record.SetArtist(request.GetArtist());
        break;
    case IntakeRules::Kind::Document: {
        const QString pages = IntakeRules::PageFolder(collectionFolder, name);
        // The folder is created before the request goes out, and replaces the single thumbnail
        // path as the place for the pages.
        QDir().mkpath(pages);
        request.SetLibraryPath(pages);
        // If the handler finds no pages it leaves this -1 alone, and the test below refuses the
        // document, as it does for a count of 0.
        request.SetID(-1);
        Serve(WM_LIBMGR_DOCUMENT_THUMBS, request, caller, false);
        // A document without readable pages would be stored as a material nobody can open.
        if (request.GetID() <= 0)
            return Refuse(tell);
        record.SetPage(QString::number(request.GetID()));
        break;
    }
    case IntakeRules::Kind::SingleGraphic:
        record.SetPage(QStringLiteral("0"));
        break;
    case IntakeRules::Kind::Other: {
        // Pictures need no service: the thumbnail is made on the calling thread. The branch sets
        // its own type and returns, so the common type line below is not reached.
        const std::optional<QString> size = MakeImageThumbnail(thumbnail, source);
        if (!size)
            return Refuse(tell);
        record.SetSize(*size);
        record.SetType(LibraryLayout::KindPicture);
        return true;
    }
    }
    record.SetType(IntakeRules::TypeOf(kind));
    return true;
}

bool CLibraryIntake::PrepareMaterial(ItemRecord& record, const QString& collectionFolder)
{
    return AddOneFile(record, collectionFolder, Caller::LibraryManager,
        [this](const QString& text, const QString& caption, UINT type) {
            return MessageBox(&m_page, text, caption, type);
        });
}

bool CLibraryIntake::PrepareDroppedMaterial(
    ItemRecord& record, const QString& collectionFolder, const Tell& tell)
{
    return AddOneFile(record, collectionFolder, Caller::Importer, tell);
}
