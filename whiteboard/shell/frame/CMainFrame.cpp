#include "whiteboard/shell/frame/CMainFrame.h"

#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"

#include <QFileInfo>
#include <QPainter>
#include <QWidget>

CMainFrame::CMainFrame(CQuorNoteApp& app)
    : app_(app)
{
}

bool CMainFrame::CreateFrame()
{
    return CreateEx(0, QString::fromLatin1(kWindowClass), QString(), WS_CAPTION, GetWorkArea(), nullptr, 0);
}

void CMainFrame::SetDocumentPath(const QString& path)
{
    m_strDocumentPath = path;
    m_bHasDocument = 1;
    SetWindowText(QFileInfo(path).fileName());
}

void CMainFrame::OnClose()
{
    app_.OnMainFrameClosed();
}

BOOL CMainFrame::OnEraseBkgnd(QPainter& dc)
{
    dc.fillRect(GetWidget()->rect(), Qt::white);
    return TRUE;
}
