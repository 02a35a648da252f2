/*
 * Keeps the video area in step with the clip and paints it when the player is not the one drawing.
 * A progress tick either refreshes the window's bar or, once the player has stopped, keeps a last
 * picture and reports the end. Painting picks its source from the window's mode and flags, read
 * afresh each time: the camera's still, a picture file or the held frame, over a black ground.
 */
#include "viewer/playback/CVideoPlayBackView.h"

#include "platform/paint/Bitmap.h"
#include "viewer/playback/CVideoPlayBackDialog.h"
#include "viewer/playback/PlaybackRules.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace viewer {

namespace {

DialogTemplate playbackViewTemplate()
{
    DialogTemplate t;
    t.rect = kPlaybackViewPlace;
    t.style = WS_CHILD | WS_VISIBLE;
    return t;
}

} // namespace

CVideoPlayBackView::CVideoPlayBackView(CVideoPlayBackDialog& dialog)
    : CDialog(playbackViewTemplate())
    , m_dialog(dialog)
{
}

// The player goes before the window it draws into.
CVideoPlayBackView::~CVideoPlayBackView()
{
    m_player.Close();
}

bool CVideoPlayBackView::CreateView()
{
    return Create(&m_dialog);
}

void CVideoPlayBackView::HoldCurrentFrame()
{
    if (QWidget* widget = GetWidget())
        m_held = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

void CVideoPlayBackView::SetStill(std::unique_ptr<paint::Bitmap> still)
{
    m_pStill = std::move(still);
}

void CVideoPlayBackView::DiscardStill()
{
    m_pStill.reset();
}

void CVideoPlayBackView::OnTimer(UINT_PTR id)
{
    if (id == kProgressTimer) {
        if (!m_player.IsPlaying()) {
            // Grabbed before the window is told, so the held picture is the view as it stood when
            // the stop was noticed.
            HoldCurrentFrame();
            m_dialog.ClipReachedEnd();
        } else if (!m_dialog.m_bFullScreen) {
            m_dialog.RepaintBar();
        }
    }
    // The player draws its frames on a timer of its own on this window.
    m_player.OnTimerEvent(UINT(id));
}

BOOL CVideoPlayBackView::OnEraseBkgnd(QPainter&)
{
    // Reports the background as done, since OnPaint fills the whole area black itself.
    return TRUE;
}

void CVideoPlayBackView::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    const QRect all(0, 0, int(client.right - client.left), int(client.bottom - client.top));
    dc.fillRect(all, Qt::black);
    dc.setRenderHint(QPainter::SmoothPixmapTransform);
    const int mode = m_dialog.m_nMode;
    if (mode == CVideoPlayBackDialog::Picture && m_dialog.m_bStill) {
        // Stretched over the whole view, unlike an opened picture, which keeps its proportions.
        if (m_pStill)
            dc.drawImage(all, m_pStill->ToQImage());
        return;
    }
    if (mode == CVideoPlayBackDialog::Picture) {
        // Read at every paint: the file is shown as it is now.
        const QImage picture(m_dialog.m_strPath);
        if (!picture.isNull())
            dc.drawImage(PictureRect(picture.size(), all.size()), picture);
        return;
    }
    // After Stop the reopen flag keeps the view black even if an earlier pause left a held frame.
    if (mode == CVideoPlayBackDialog::Hidden || m_dialog.m_bReopen || m_held.isNull())
        return;
    dc.drawImage(all, m_held);
}

void CVideoPlayBackView::OnMouseMove(UINT flags, POINT point)
{
    if (m_dialog.m_bFullScreen)
        m_dialog.m_btnRestore.ShowWindow(SW_HIDE);
    CDialog::OnMouseMove(flags, point);
}

} // namespace viewer
