#pragma once
// The thumbnail of a flash movie or an FLV video, made by the flash plug-in on the library
// manager's thread: the flash dialog plays the file into a frame bitmap and tells the page
// (WM_LIBMGR_FLASH_PAINTED) when a picture is there; the picture becomes the thumbnail. The
// page's timer 0 ends the plug-in within a second after that.
//
// States: idle → started (plug-in running, timer 0 running, g_bFlashThumbDone 0) → painted
// (thumbnail written, flag 1) → ended by the next tick (plug-in destroyed, timer killed, flag
// 0). A failed start goes straight to flag 1. A new start ends a running plug-in first, and a
// movie that never paints is ended after kTimeLimitTicks ticks without a thumbnail (the
// library then shows its default picture).
//
// Every thumbnail started ends exactly once (painted, failed, given up or replaced), and each
// end counts one up: the import thread waits for that count, so it never misses the flag's
// short second of being set.

#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class CFlashDlg;
class CWnd;

namespace paint {
class Bitmap;
}

// 0 while a flash or FLV thumbnail is pending, 1 when it was written or failed.
extern std::atomic<uint8_t> g_bFlashThumbDone;

class FlashThumbnail {
public:
    static constexpr UINT_PTR kTimer = 0;
    static constexpr UINT kTimerMs = 1000;
    static constexpr int kTimeLimitTicks = 10;
    static constexpr int kFlvFrameSide = 640;

    // page: the library manager, which gets the painted message and timer 0 and forwards
    // them here; painted: run after a thumbnail was written (the page shows it).
    FlashThumbnail(
        CWnd& page, CFlashDlg& dialog, const QString& installFolder, std::function<void()> painted);
    ~FlashThumbnail();
    FlashThumbnail(const FlashThumbnail&) = delete;
    FlashThumbnail& operator=(const FlashThumbnail&) = delete;

    // ".flv" through the player movie of the install folder; false after telling why.
    bool StartVideo(const QString& thumbnailPath, const QString& source);
    // ".swf".
    void StartMovie(const QString& thumbnailPath, const QString& source);

    void OnFlashPainted();
    void OnTimer(UINT_PTR id);

    // Thumbnails ended so far; any thread.
    unsigned Ended() const;
    // Waits on another thread until more than `before` thumbnails have ended; false after limitMs.
    bool WaitEndedAfter(unsigned before, unsigned limitMs) const;

    bool IsPending() const { return m_bPending; }

private:
    void PrepareDialog();
    void EndPlugin();
    void ShowFrame(const QString& source);
    void Fail(const QString& text);
    void End();

    CWnd& m_page;
    CFlashDlg& m_dialog;
    QString m_strInstallFolder;
    std::function<void()> m_painted;
    std::unique_ptr<paint::Bitmap> m_pFlashFrame;
    QString m_strFlashThumbPath;
    bool m_bPending = false;
    int m_nTicks = 0;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_ended;
    unsigned m_nEnded = 0;
};
