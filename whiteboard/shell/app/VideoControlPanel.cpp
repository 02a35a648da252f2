/*
 * Opens a clip when its control panel is first asked for, places the panel by the item and passes
 * play, stop and volume commands on to it. ShowFor leads the way: it makes the clip the page's
 * active video, lets OpenOnFirstUse find and open the file, and only then reads the type, since
 * opening may set it. AVI and WMV clips get the panel; others stop there. Create must have
 * succeeded before anything shows, and until then the other calls that use the panel do nothing.
 */
#include "whiteboard/shell/app/VideoControlPanel.h"

#include "canvas/document/Canvas.h"
#include "canvas/media/VideoGraphic.h"
#include "whiteboard/library/media/FlashMedia.h"
#include "whiteboard/pages/CVideoCtrlPanel.h"
#include "whiteboard/pages/VideoCtrlPanelHost.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuPanelPeers.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace {

// Page units between the item's lower edge and the panel, and pixels between the panel and the
// view's lower edge where it does not fit below the item.
constexpr int kGapBelowItem = 10, kGapAboveEdge = 10;

// The clip's path, or the file of that name beside the document when the path is gone.
QString locatedFile(const VideoGraphic& video, const CQuorNoteDoc* document)
{
    const QString path = video.graphicData.url;
    if (QFileInfo::exists(path) || !document || document->GetPathName().isEmpty())
        return path;
    // Backslashes are turned into slashes because QFileInfo does not split on them on Linux:
    // "C:\clips\a.avi" gives "a.avi", which is then looked for in the document's folder. If it is
    // not there either, the stored path is returned unchanged.
    const QString name = QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    const QString beside = QFileInfo(document->GetPathName()).dir().filePath(name);
    return QFileInfo::exists(beside) ? beside : path;
}

} // namespace

class VideoControlPanel::Host : public VideoCtrlPanelHost {
public:
    explicit Host(CQuorNoteApp& app)
        : app_(app)
    {
    }
    Canvas* CurrentPage() override { return app_.GetCurrentCanvas(); }
    CWnd* CurrentView() override { return app_.Services().CurrentView(); }
    // Draws on the same counter as OpenOnFirstUse, so the two never hand out the same number in
    // turn: from 7, one gets 8 and the next 9.
    UINT NextVideoTimerNumber() override { return ++app_.m_nTimerIdCounter; }

private:
    CQuorNoteApp& app_;
};

VideoControlPanel::VideoControlPanel(CQuorNoteApp& app)
    : m_app(app)
    , m_host(std::make_unique<Host>(app))
{
}

VideoControlPanel::~VideoControlPanel() = default;

bool VideoControlPanel::Create()
{
    auto panel = std::make_unique<CVideoCtrlPanel>(m_app.m_strInstallFolder, *m_host);
    if (!panel->CreatePanel(m_app.GetMenuDialog()))
        return false;
    // The panel is kept only once its window exists; after a failure m_panel is as it was.
    m_panel = std::move(panel);
    m_panel->m_nSnapMode = 1;
    // Not one of the registered floating panels, but a click on it ends a text edit all the same.
    m_app.Panels().HookFloatingPanel(*m_panel);
    m_app.m_panels.videoControlPanel = m_panel.get();
    return true;
}

CVideoCtrlPanel* VideoControlPanel::Panel() const
{
    return m_panel.get();
}

void VideoControlPanel::OpenOnFirstUse(CQuorNoteView& view, VideoGraphic& video)
{
    // The last four characters include the dot, and lower case makes "Lesson.AVI" match ".avi".
    const QString extension = video.graphicData.url.right(4).toLower();
    if (video.GetVideoFileType() == VIDEO_FILE_AVI && extension == u".avi" && !video.aviPlayer.IsOpened()) {
        const QString path = locatedFile(video, view.GetDocument());
        video.aviPlayer.SetOptions(ZynAviPlayer::Draw);
        if (video.aviPlayer.OpenFile(
                view.GetSafeHwnd(), reinterpret_cast<const char16_t*>(path.utf16()), video.picture)
            != 1) {
            // A failed open leaves the stored url untouched, as the located path is written back
            // only after success. No timer number is used up either.
            video.videoStarted = 0;
            return;
        }
        video.graphicData.url = path;
        const UINT timer = ++m_app.m_nTimerIdCounter;
        video.aviPlayer.SetTimerID(timer);
        video.timerId = timer;
        video.aviPlayer.Seek(0);
    } else if ((extension == u".flv" || extension == u".swf")
        && (!video.flashDlg.GetWidget() || IsFlashReleased(video))) {
        // A movie from a saved document, or one its page let go, plays again.
        video.graphicData.url = locatedFile(video, view.GetDocument());
        AttachFlashGraphic(&view, view.page, &video);
    } else if (extension == u".wmv" && video.videoStopped == 1) {
        // The panel opens both readers at the first play.
        video.SetVideoFileType(VIDEO_FILE_WMV);
        video.graphicData.url = locatedFile(video, view.GetDocument());
    }
}

// Expects m_panel to exist, which ShowFor has checked. The gap below the item is added in page
// units, before the conversion to client pixels. For a 300 by 50 panel in an 800 by 600 view, a
// corner at y 310 ends at 360 and stays; at y 560 it would end at 610, so the panel moves to x
// (800 - 300) / 2 = 250 and y 600 - 10 - 50 = 540.
void VideoControlPanel::Place(CQuorNoteView& view, const VideoGraphic& video)
{
    const paint::RectF& frame = video.frame;
    POINT corner{LONG(frame.X), LONG(frame.Y + frame.Height + kGapBelowItem)};
    view.CanvasToClient(corner);
    const RECT client = view.GetClientRect();
    const RECT own = m_panel->GetWindowRect();
    if (corner.y + own.Height() > client.bottom)
        corner = POINT{
            LONG((client.Width() - own.Width()) / 2), LONG(client.bottom - kGapAboveEdge - own.Height())};
    m_panel->ShowAt(view.ClientToScreen(corner));
}

void VideoControlPanel::ShowFor(CQuorNoteView& view, VideoGraphic& video)
{
    if (!m_panel || !view.page)
        return;
    // Set before the type is tested, so a Flash movie becomes the active video too, though it gets
    // no panel.
    view.page->activeVideo = &video;
    OpenOnFirstUse(view, video);
    const int type = video.GetVideoFileType();
    if (type != VIDEO_FILE_AVI && type != VIDEO_FILE_WMV)
        return;
    m_panel->PrimeFor(video);
    Place(view, video);
    // A clip that is already playing needs the timer started here, as no play command will come to
    // do it; the type picks which of the two timers follows it.
    if (video.videoPlaying)
        m_panel->SetTimer(type == VIDEO_FILE_AVI ? CVideoCtrlPanel::kAviTimer : CVideoCtrlPanel::kMediaTimer,
            CVideoCtrlPanel::kFollowMs);
}

void VideoControlPanel::Hide()
{
    if (m_panel)
        m_panel->HidePanel();
}

bool VideoControlPanel::Visible() const
{
    return m_panel && m_panel->GetSafeHwnd() && m_panel->IsWindowVisible();
}

void VideoControlPanel::DestroyWindow()
{
    if (m_panel && m_panel->GetSafeHwnd())
        m_panel->DestroyWindow();
    // Only the window goes: the panel object stays owned here, and Visible then answers false
    // through the missing handle, which makes Run ignore later commands.
    m_app.m_panels.videoControlPanel = nullptr;
}

void VideoControlPanel::Run(VideoPanelCommand command)
{
    // Commands act only while the panel is on screen; this test also covers a panel that was never
    // made, so the calls below need no check.
    if (!Visible())
        return;
    switch (command) {
    case VideoPanelCommand::PlayPause:
        m_panel->OnPlayPause();
        m_panel->PlayPauseButton().Invalidate(true);
        break;
    case VideoPanelCommand::Stop:
        m_panel->OnStop();
        break;
    case VideoPanelCommand::VolumeUp:
        m_panel->OnVolumeUp();
        break;
    case VideoPanelCommand::VolumeDown:
        m_panel->OnVolumeDown();
        break;
    case VideoPanelCommand::Mute:
        m_panel->OnMute();
        break;
    }
}
