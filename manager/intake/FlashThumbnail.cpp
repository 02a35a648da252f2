/*
 * Plays a flash file in one shared dialog that paints into a frame bitmap, and saves a thumbnail
 * made from that frame. Both starts follow one order: keep the target path, prepare the dialog,
 * end the previous run, start the plug-in, make the frame, show it. After that, OnFlashPainted or
 * the tick limit in OnTimer ends the run. The mutex guards just the ended count; the other members
 * belong to the page's thread.
 */
#include "manager/intake/FlashThumbnail.h"

#include "canvas/media/CFlashDlg.h"
#include "canvas/media/FlashReader.h"
#include "manager/intake/ThumbnailMakers.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "support/strings/LocalText.h"

#include <chrono>

std::atomic<uint8_t> g_bFlashThumbDone{0};

FlashThumbnail::FlashThumbnail(
    CWnd& page, CFlashDlg& dialog, const QString& installFolder, std::function<void()> painted)
    : m_page(page)
    , m_dialog(dialog)
    , m_strInstallFolder(installFolder)
    , m_painted(std::move(painted))
{
}

FlashThumbnail::~FlashThumbnail()
{
    m_page.KillTimer(kTimer);
    if (m_bPending)
        End();
}

void FlashThumbnail::PrepareDialog()
{
    if (!m_dialog.GetSafeHwnd())
        m_dialog.Create(nullptr); // a window of its own, as the whiteboard's movies
    // The flag is static in CFlashDlg, so the library is initialized once for all its dialogs, not
    // once per thumbnail.
    if (CFlashDlg::IsFirstInsertFlash()) {
        FlashReader().InitializeNPSWFLibrary();
        CFlashDlg::SetIsFirstInsertFlash(false);
    }
}

void FlashThumbnail::EndPlugin()
{
    // The one dialog and frame serve one thumbnail at a time: a running one ends here.
    m_page.KillTimer(kTimer);
    m_dialog.PluginDestructor();
    if (m_bPending)
        End();
    // A 1 left over from a failed or just painted run would make the new run's first tick destroy
    // its plug-in.
    g_bFlashThumbDone = 0;
}

bool FlashThumbnail::StartVideo(const QString& thumbnailPath, const QString& source)
{
    m_strFlashThumbPath = thumbnailPath;
    PrepareDialog();
    EndPlugin();
    if (!m_dialog.InitializePlugin(&m_dialog, source, true, m_strInstallFolder)) {
        Fail(m_dialog.IsPathInvalid()
                ? source
                    + LocalText(u"CMyLibraryDialog", u"FlashWarning",
                        u" FLV media path name contains an invalid character '%'!")
                : LocalText(u"CMyLibraryDialog", u"Message12", u"Can not open the file!"));
        return false;
    }
    // The dialog holds a bare pointer to the frame, so the old bitmap may go only after EndPlugin
    // has destroyed the plug-in.
    m_pFlashFrame
        = std::make_unique<paint::Bitmap>(kFlvFrameSide, kFlvFrameSide, paint::PixelFormat32bppARGB);
    ShowFrame(source);
    return true;
}

void FlashThumbnail::StartMovie(const QString& thumbnailPath, const QString& source)
{
    m_strFlashThumbPath = thumbnailPath;
    PrepareDialog();
    EndPlugin();
    const QString cannotOpen = LocalText(u"CMyLibraryDialog", u"Message12", u"Can not open the file!");
    if (!m_dialog.InitializePlugin(&m_dialog, source, false, QString())) {
        Fail(cannotOpen);
        return;
    }
    FlashReader header;
    header.GetSwfFileInfo(source);
    // A file that is no movie has no frame to paint into.
    if (header.GetSwfWidth() < 1 || header.GetSwfHeight() < 1) {
        Fail(cannotOpen);
        return;
    }
    m_pFlashFrame = std::make_unique<paint::Bitmap>(
        header.GetSwfWidth(), header.GetSwfHeight(), paint::PixelFormat32bppARGB);
    paint::Graphics(m_pFlashFrame.get()).Clear(header.GetSwfBGColor());
    ShowFrame(source);
}

void FlashThumbnail::ShowFrame(const QString& source)
{
    m_dialog.SetManagementDlg(&m_page);
    m_dialog.SetIsUseInManagement(true);
    m_dialog.SetIsInserNewFile(true);
    m_dialog.SetDrawableHDC(m_pFlashFrame.get());
    m_dialog.SetCurManagementFlashPath(source);
    m_dialog.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_dialog.ShowWindow(SW_SHOW);
    m_dialog.SetIsPluginDestructFlag(false);
    // Set before the WM_PAINT send below: a painted message arriving during that send would be
    // dropped by OnFlashPainted while this is still false.
    m_bPending = true;
    m_nTicks = 0;
    m_page.SetTimer(kTimer, kTimerMs);
    m_dialog.SendMessage(WM_PAINT, 0, 0);
}

// No timer runs after a failed start, so the flag stays 1 until the next EndPlugin clears it.
void FlashThumbnail::Fail(const QString& text)
{
    MessageBox(&m_page, text, QString(), MB_OK);
    m_dialog.PluginDestructor();
    g_bFlashThumbDone = 1;
    m_bPending = true;
    End();
}

void FlashThumbnail::OnFlashPainted()
{
    if (!m_bPending || !m_pFlashFrame)
        return;
    if (const std::unique_ptr<paint::Bitmap> thumbnail = MakeThumbnailPicture(*m_pFlashFrame, QString()))
        SaveThumbnailPicture(*thumbnail, m_strFlashThumbPath);
    m_dialog.ShowWindow(SW_HIDE);
    // Runs before End, so a waiting thread wakes only after the file step and the page's update
    // are done.
    m_painted();
    g_bFlashThumbDone = 1;
    End();
}

void FlashThumbnail::OnTimer(UINT_PTR id)
{
    if (id != kTimer)
        return;
    // With 1000 ms ticks and a limit of 10, this gives up after about ten seconds; the flag set
    // here lets the same call go on to destroy the plug-in.
    if (m_bPending && ++m_nTicks >= kTimeLimitTicks) {
        // The movie never painted: no thumbnail, and the plug-in goes.
        m_dialog.ShowWindow(SW_HIDE);
        g_bFlashThumbDone = 1;
        End();
    }
    if (!g_bFlashThumbDone)
        return;
    m_dialog.PluginDestructor();
    m_page.KillTimer(kTimer);
    g_bFlashThumbDone = 0;
}

void FlashThumbnail::End()
{
    m_bPending = false;
    std::lock_guard lock(m_mutex);
    ++m_nEnded;
    m_ended.notify_all();
}

unsigned FlashThumbnail::Ended() const
{
    std::lock_guard lock(m_mutex);
    return m_nEnded;
}

// Take `before` from Ended() ahead of the start: with 3 read first, a start that fails at once
// makes it 4 and the wait returns immediately.
bool FlashThumbnail::WaitEndedAfter(unsigned before, unsigned limitMs) const
{
    std::unique_lock lock(m_mutex);
    return m_ended.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return m_nEnded > before; });
}
