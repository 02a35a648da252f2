#pragma once
// Taking one file into a library collection: its Type, thumbnail and facts by kind, filled into
// the Item record before the caller inserts it. It also serves the library manager's four
// UI-thread services (video thumbnail, flash thumbnail, document page thumbnails, sound facts),
// registered on the manager's window, through which the drop import's thread reaches the makers
// that need the UI thread; and it owns the manager's flash dialog and flash thumbnail.
//
// The manager forwards its timer 0 to OnTimer. Services are sent with SendMessage, which returns
// once the handler has run, so the send's return is the service's end.

#include "canvas/media/CFlashDlg.h"
#include "manager/LibraryImport.h"
#include "manager/intake/FlashThumbnail.h"
#include "platform/base/WinTypes.h"

#include <QString>
#include <functional>

class CWnd;
class ItemRecord;

class CLibraryIntake : public MaterialIntake {
public:
    // Who adds the file: the manager's own Add (on the UI thread), or the drop import's thread,
    // which waits for a flash thumbnail to end before it goes on.
    enum class Caller { LibraryManager, Importer };

    // How long the import thread waits for a flash thumbnail beyond the flash time limit.
    static constexpr unsigned kFlashWaitMs = (FlashThumbnail::kTimeLimitTicks + 5) * FlashThumbnail::kTimerMs;

    // painted: what the manager does after a flash thumbnail was written (shows the collection).
    CLibraryIntake(CWnd& page, const QString& installFolder, std::function<void()> painted);

    // Fills Type and the facts of record (Title = the file name, SourcePath = the file) for a
    // collection folder and makes its thumbnails. False when the file is refused (after telling
    // "Not support such format!"): it must not be added.
    bool AddOneFile(ItemRecord& record, const QString& collectionFolder, Caller caller, const Tell& tell);

    // The manager's Add: messages owned by the page.
    bool PrepareMaterial(ItemRecord& record, const QString& collectionFolder) override;
    bool PrepareDroppedMaterial(
        ItemRecord& record, const QString& collectionFolder, const Tell& tell) override;
    void OnTimer(UINT_PTR id) override { m_flash.OnTimer(id); }
    FlashThumbnail& Flash() { return m_flash; }

private:
    LRESULT OnVideoThumbnail(ItemRecord& request);
    LRESULT OnFlashThumbnail(ItemRecord& request);
    LRESULT OnDocumentThumbnails(ItemRecord& request);
    LRESULT OnAudioFacts(ItemRecord& request);

    // Sends a service request to the page and, for a flash thumbnail the importer asked for,
    // waits until it has ended.
    void Serve(UINT message, ItemRecord& request, Caller caller, bool flash);
    bool Refuse(const Tell& tell);

    CWnd& m_page;
    QString m_strInstallFolder;
    CFlashDlg m_flashDlg;
    FlashThumbnail m_flash;
};
