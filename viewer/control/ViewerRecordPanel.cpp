#include "viewer/control/ViewerRecordPanel.h"

#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/shell/common/WritableFolder.h"

#include <utility>

namespace viewer {

ViewerRecordPanel::ViewerRecordPanel(
    CRecordPanelBase::Paths paths, CVideoPanel& recorder, RecorderShared& shared, Links links)
    : m_links(std::move(links))
    , m_panel(std::move(paths), recorder, shared, *this, CRecPanel::Resource::Viewer)
{
}

bool ViewerRecordPanel::Create(CWnd* parent)
{
    if (!m_panel.CreatePanel(parent))
        return false;
    m_panel.SetWindowText(QStringLiteral("CRecPanel"));
    // No page to put the video on.
    m_panel.m_chkShortcut.ShowWindow(SW_HIDE);
    m_panel.ShowWindow(SW_HIDE);
    return true;
}

QString ViewerRecordPanel::ChooseFolder(CWnd* owner, const QString& current)
{
    QString path = current;
    return ChooseWritableFolder(owner, path) > 0 ? path : QString();
}

recordrules::State ViewerRecordPanel::Now()
{
    // No document window: the "new page" box stays off.
    recordrules::State state;
    state.cameraRecording = m_panel.IsRecording();
    return state;
}

void ViewerRecordPanel::InsertNewPage()
{
    // Never asked: the "new page" box is off without a document window (Now).
}

void ViewerRecordPanel::InsertVideoFile(const QString&)
{
    // The recording stays in its file; the control panel's Record button comes back.
    m_links.recordingEnded();
}

bool ViewerRecordPanel::AdaptMotionOn()
{
    return m_links.adaptMotionOn();
}

void ViewerRecordPanel::RepaintCurrentView()
{
    m_links.repaintLiveView();
}

// The recording panel captures nothing; these belong to the whiteboard's capture panel.
void ViewerRecordPanel::InsertScreenImage(bool) { }
void ViewerRecordPanel::InsertPageImage(bool) { }
void ViewerRecordPanel::InsertRegionImage(bool, const RECT&) { }
void ViewerRecordPanel::EndCaptureStart() { }

} // namespace viewer
