// The item view's side of graphics dropped on it: each becomes a single-graphic file of the
// shown collection with its thumbnail and an item row, and the class manager is told.
#include "classdb/DAOItemBase.h"
#include "classdb/FactoryResource.h"
#include "platform/base/AtomicFile.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"
#include "whiteboard/library/views/CMaterialCustomControl.h"
#include "whiteboard/library/views/LibraryKeepRules.h"
#include "whiteboard/library/views/LibraryMessages.h"
#include "whiteboard/library/views/LibraryViewHost.h"

#include <QDir>
#include <QFile>
#include <QMimeData>

namespace {

QString keepText(const char16_t* key, const char16_t* english)
{
    return LocalText(u"CMyLibraryDialog", key, english);
}

// The same value as LibraryLayout's KindGraphic, which puts the new row under Documents.
constexpr int kKeptGraphicType = 5;

} // namespace

DWORD CMaterialCustomControl::OnDragEnter(const QMimeData& data, DWORD, POINT)
{
    return LibraryKeepRules::AcceptsDrop(data) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

DWORD CMaterialCustomControl::OnDragOver(const QMimeData& data, DWORD, POINT)
{
    return LibraryKeepRules::AcceptsDrop(data) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

BOOL CMaterialCustomControl::OnDrop(const QMimeData& data, DWORD, POINT)
{
    // Only the formats of the dropped data are looked at; KeepDroppedGraphics takes the graphics
    // themselves from the host's selection.
    if (!LibraryKeepRules::AcceptsDrop(data))
        return FALSE;
    SendMessage(WM_LIBRARY_DROP, 0, 0);
    return TRUE;
}

// Saves each selected graphic as a file, then its thumbnail, then its row, and returns how many
// rows went in. A missing folder or a failed write ends the loop, but graphics kept before it
// still count and are shown.
int CMaterialCustomControl::KeepDroppedGraphics()
{
    // Collections under the install folder are the gallery and take no new items. The empty check
    // matters: every path starts with an empty string, so without it all collections would be
    // refused.
    if (!m_strInstallFolder.isEmpty() && m_strFolder.startsWith(m_strInstallFolder)) {
        MessageBox(this, keepText(u"SwitchAlert", u"Gallery can not be revised! Please switch to MyLibrary!"),
            QString(), MB_OK);
        return 0;
    }
    if (!m_pFactory)
        return 0;
    const std::vector<KeptGraphic> graphics = m_host.GraphicsToKeep();
    int kept = 0;
    const QDir folder(m_strFolder);
    for (const KeptGraphic& graphic : graphics) {
        // Checked again for each graphic, as the folder can disappear while the loop runs.
        if (!folder.exists()) {
            MessageBox(nullptr, keepText(u"DeleteAlert", u"Can't find the directory:") + m_strFolder,
                keepText(u"Error", u"Error!"), MB_OKCANCEL);
            break;
        }
        std::unique_ptr<DataAccess::CDAOItemBase> items = m_pFactory->CreateItemDAO();
        const auto rowsLike = [&](const QString& pattern) {
            ItemRecord query;
            query.SetID(-1);
            query.SetCollectionID(m_nCollectionID);
            query.SetTitle(pattern);
            return items->Select(query);
        };
        // Counted anew for each graphic, so rows inserted earlier in this drop are included. The
        // count is only where the search starts: two matching rows make QuorGraphic3.kbg the first
        // candidate.
        const int count = int(rowsLike(QStringLiteral("QuorGraphic%.kbg")).size());
        // A file already on disk is never overwritten, whether or not a row names it.
        const QString name = LibraryKeepRules::FreeGraphicName(count, [&](const QString& candidate) {
            return !rowsLike(candidate).empty() || QFile::exists(folder.filePath(candidate));
        });
        const QString path = folder.filePath(name);
        // The file is written before its row is inserted, so a failed write leaves no row naming a
        // file that was not saved.
        if (!writeFileAtomically(QFile::encodeName(path).toStdString(), graphic.document)) {
            MessageBox(this,
                keepText(u"SaveGraphicFailed", u"The graphic could not be saved:") + QLatin1Char(' ') + path,
                keepText(u"Error", u"Error!"), MB_OK);
            break;
        }
        // The thumbnail is optional: without a picture or its folder the graphic is kept all the
        // same. The name keeps its extension, as in "QuorGraphic3.kbg.png", which is what
        // LibraryLayout::ThumbnailOf gives for a graphic.
        if (!graphic.thumbnail.isNull() && QDir().mkpath(ThumbnailFolder()))
            graphic.thumbnail.save(QDir(ThumbnailFolder()).filePath(name + QStringLiteral(".png")), "PNG");
        ItemRecord row;
        row.SetCollectionID(m_nCollectionID);
        row.SetType(kKeptGraphicType);
        row.SetPage(QStringLiteral("1"));
        row.SetTitle(name);
        row.SetLibraryPath(path);
        if (items->Insert(row))
            ++kept;
    }
    // With no new row there is nothing to reload or to tell the class manager.
    if (!kept)
        return 0;
    // Read before Reload, so that the view can go back to where the teacher had scrolled.
    const int position = ScrollPosition();
    Reload();
    SetPositionAndSchedule(position);
    // When no class manager window is found the message is skipped, and the result stays the same.
    if (const auto manager = FindWindowEndpoint(std::nullopt, u"Management System")) {
        std::u16string path = m_strFolder.toStdU16String();
        // The closing zero is part of the size sent, so the receiver gets a terminated UTF-16
        // string: a folder path of 10 code units goes out as 22 bytes.
        path.push_back(u'\0');
        SendCopyData(*manager, 0,
            std::span<const BYTE>(
                reinterpret_cast<const BYTE*>(path.data()), path.size() * sizeof(char16_t)));
    }
    return kept;
}
