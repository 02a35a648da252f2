#include "viewer/playback/CProgressBarThumb.h"

#include "viewer/playback/CVideoPlayBackDialog.h"
#include "viewer/playback/PlaybackRules.h"

namespace viewer {

namespace {

DialogTemplate thumbTemplate()
{
    DialogTemplate t;
    t.rect = RECT{kThumbRest.x, kThumbRest.y, kThumbRest.x + kThumbSize.cx, kThumbRest.y + kThumbSize.cy};
    t.style = WS_CHILD;
    return t;
}

} // namespace

CProgressBarThumb::CProgressBarThumb(CVideoPlayBackDialog& dialog)
    : CLxBaseDialog(thumbTemplate())
    , m_dialog(dialog)
{
}

CProgressBarThumb::~CProgressBarThumb() = default;

bool CProgressBarThumb::CreateThumb(const QString& background)
{
    if (!Create(&m_dialog))
        return false;
    SetBackgroundImage(background);
    ShowWindow(SW_HIDE);
    return true;
}

void CProgressBarThumb::OnLButtonDown(UINT flags, POINT point)
{
    m_bDragging = 1;
    m_dialog.OnThumbPress();
    CLxBaseDialog::OnLButtonDown(flags, point);
}

void CProgressBarThumb::OnMouseMove(UINT flags, POINT point)
{
    // The press holds the mouse: moves come here wherever the pointer goes.
    if (m_bDragging)
        m_dialog.OnThumbDrag(int(m_dialog.ScreenToClient(ClientToScreen(point)).x));
    CLxBaseDialog::OnMouseMove(flags, point);
}

void CProgressBarThumb::OnLButtonUp(UINT flags, POINT point)
{
    if (m_bDragging) {
        m_dialog.OnThumbRelease();
        m_bDragging = 0;
    }
    CLxBaseDialog::OnLButtonUp(flags, point);
}

LRESULT CProgressBarThumb::OnNcHitTest(POINT)
{
    return HTCLIENT;
}

} // namespace viewer
