/*
 * Runs a small floating panel that plays, pauses, stops, seeks and sets the volume of the current
 * page's active video. Commands and slider messages look the video up afresh through the host,
 * then branch on its file type: AVI files go to one player, Windows Media files to a video and an
 * audio reader driven as a pair, and for other types only the panel's picture and state change.
 * m_nPlayState is the panel's own idea of playing, paused or stopped. Timers move the progress
 * slider along and notice the end, and seeking holds them back until the slider has been dealt
 * with.
 */
#include "whiteboard/pages/CVideoCtrlPanel.h"

#include "canvas/document/Canvas.h"
#include "canvas/media/VideoGraphic.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"

#include <utility>

using namespace VideoCtrlRules;

namespace {

constexpr int kPanelWidth = 190, kPanelHeight = 42;
constexpr POINT kPlayPlace{0, 13}, kStopPlace{44, 13}, kMutePlace{87, 13}, kVolumeDownPlace{109, 13},
    kVolumeUpPlace{174, 13};
constexpr RECT kProgressRect{0, -2, 190, 19};
constexpr RECT kVolumeRect{132, 23, 170, 42};
const QString kPanelFolder = QStringLiteral("\\ToolBarDialogImage\\VideoCtrlPanel\\");
// Once a drag of a Windows Media file's slider rests, the readers start at the slider's time;
// half a second later the panel looks whether that was the end.
constexpr UINT_PTR kSeekSettleTimer = CVideoCtrlPanel::kSeekTimer + 1;

DialogTemplate panelTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("CVideoCtrlPanel");
    t.rect = RECT{0, 0, kPanelWidth, kPanelHeight};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    // The 1 by 1 boxes are placeholders: LoadButton moves each button to its place once the dialog
    // is up.
    for (UINT id : {CVideoCtrlPanel::IDC_PLAY_PAUSE, CVideoCtrlPanel::IDC_STOP, CVideoCtrlPanel::IDC_MUTE,
             CVideoCtrlPanel::IDC_VOLUME_DOWN, CVideoCtrlPanel::IDC_VOLUME_UP})
        t.controls.push_back({id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

bool isAvi(const VideoGraphic& video)
{
    return video.GetVideoFileType() == VIDEO_FILE_AVI;
}

bool isMedia(const VideoGraphic& video)
{
    return video.GetVideoFileType() == VIDEO_FILE_WMV;
}

std::u16string pathOf(const VideoGraphic& video)
{
    return video.graphicData.url.toStdU16String();
}

} // namespace

CVideoCtrlPanel::CVideoCtrlPanel(std::filesystem::path installFolder, VideoCtrlPanelHost& host)
    : CLxBaseDialog(panelTemplate())
    , m_installFolder(std::move(installFolder))
    , m_host(host)
{
    AddCommandHandler(IDC_PLAY_PAUSE, [this] { OnPlayPause(); });
    AddCommandHandler(IDC_STOP, [this] { OnStop(); });
    AddCommandHandler(IDC_MUTE, [this] { OnMute(); });
    AddCommandHandler(IDC_VOLUME_DOWN, [this] { OnVolumeDown(); });
    AddCommandHandler(IDC_VOLUME_UP, [this] { OnVolumeUp(); });
    AddNotifyHandler(NM_RELEASEDCAPTURE, IDC_PROGRESS, [this](NMHDR*, LRESULT* result) {
        *result = 0;
        OnProgressReleased();
    });
    AddNotifyHandler(NM_RELEASEDCAPTURE, IDC_VOLUME, [this](NMHDR*, LRESULT* result) {
        *result = 0;
        OnVolumeReleased();
    });
}

CVideoCtrlPanel::~CVideoCtrlPanel() = default;

bool CVideoCtrlPanel::CreatePanel(CWnd* parent)
{
    return Create(parent);
}

QString CVideoCtrlPanel::Picture(const QString& name) const
{
    // The folder constant is written with backslashes; all of them, any in the install path too,
    // become forward slashes.
    QString path = QString::fromStdU16String(m_installFolder.u16string()) + kPanelFolder + name;
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void CVideoCtrlPanel::DoDataExchange()
{
    DDX_Control(IDC_PLAY_PAUSE, m_btnPlayPause);
    DDX_Control(IDC_STOP, m_btnStop);
    DDX_Control(IDC_MUTE, m_btnMute);
    DDX_Control(IDC_VOLUME_DOWN, m_btnVolumeDown);
    DDX_Control(IDC_VOLUME_UP, m_btnVolumeUp);
    m_progress.Create(WS_CHILD | WS_VISIBLE, kProgressRect, this, IDC_PROGRESS);
    m_volume.Create(WS_CHILD | WS_VISIBLE, kVolumeRect, this, IDC_VOLUME);
}

void CVideoCtrlPanel::LoadButton(CHoverPNGButton& button, const QString& picture, POINT place)
{
    // One picture for every state: the buttons have no pictures of their own under the mouse.
    for (char state : {'o', 'p', 'q'})
        button.LoadPNG(Picture(picture), state);
    button.m_bHover = FALSE;
    button.MoveTo(place.x, place.y);
}

// The picture shows what a press would do, not the present state: Pause while playing, Play
// otherwise.
void CVideoCtrlPanel::ShowPlayPicture(bool playing)
{
    m_strPlayPausePicture = playing ? QStringLiteral("VideoCtrlPanel-Pause-Normal.png")
                                    : QStringLiteral("VideoCtrlPanel-Play-Normal.png");
    LoadButton(m_btnPlayPause, m_strPlayPausePicture, kPlayPlace);
}

void CVideoCtrlPanel::ShowMutePicture(bool muted)
{
    // The muted state takes the Mute picture and the sounding state the MuteOn one; go by the
    // argument, not by the file names.
    m_strMutePicture = muted ? QStringLiteral("VideoCtrlPanel-Mute-Normal.png")
                             : QStringLiteral("VideoCtrlPanel-MuteOn-Normal.png");
    LoadButton(m_btnMute, m_strMutePicture, kMutePlace);
}

BOOL CVideoCtrlPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    ModifyStyleEx(WS_EX_LAYERED, 0);
    m_bInitialised = true;
    SetBackgroundImage(Picture(QStringLiteral("VideoCtrlPanel-Background.png")));
    ShowPlayPicture(false);
    LoadButton(m_btnStop, QStringLiteral("VideoCtrlPanel-Stop-Normal.png"), kStopPlace);
    LoadButton(m_btnVolumeDown, QStringLiteral("VideoCtrlPanel-VolumeDown-Normal.png"), kVolumeDownPlace);
    LoadButton(m_btnVolumeUp, QStringLiteral("VideoCtrlPanel-VolumeUp-Normal.png"), kVolumeUpPlace);
    m_progress.SetWindowPos(nullptr, kProgressRect.left, kProgressRect.top,
        kProgressRect.right - kProgressRect.left, kProgressRect.bottom - kProgressRect.top,
        SWP_NOZORDER | SWP_NOACTIVATE);
    m_volume.SetWindowPos(nullptr, kVolumeRect.left, kVolumeRect.top, kVolumeRect.right - kVolumeRect.left,
        kVolumeRect.bottom - kVolumeRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    m_progress.SetThumbImage(Picture(QStringLiteral("VideoCtrlPanel-ProgressScrollBar.png")));
    m_volume.SetThumbImage(Picture(QStringLiteral("VideoCtrlPanel-VolumeScrollBar.png")));
    m_volume.SetRange(0, kVolumeMax);
    // Without a page the mixer is not opened, and WriteMixer then returns false.
    if (!m_host.CurrentPage())
        return TRUE;
    m_bMute = false;
    ShowMutePicture(false);
    // The program's own output level, never the desktop's.
    m_pMixer = audio::Mixer::Open();
    if (!m_pMixer)
        return FALSE;
    m_volume.SetPos(kVolumePreset);
    return TRUE;
}

void CVideoCtrlPanel::PrimeFor(VideoGraphic& video)
{
    // An AVI slider counts frames: 250 frames give 0 to 249, and no frames give 0 to 0. Other
    // files use the fixed range kMediaRange, with the slider at 0 when MediaProgress has no value.
    if (isAvi(video)) {
        const int frames = int(video.aviPlayer.Frames());
        m_progress.SetRange(0, frames > 0 ? frames - 1 : 0, true);
        m_progress.SetPos(int(video.aviPlayer.GetPos()));
        // A volume of -1 means the player has no level to give, so the slider stays where it is.
        if (const int level = video.aviPlayer.GetVolume(); level != -1)
            m_volume.SetPos(level);
    } else {
        m_progress.SetRange(0, kMediaRange, true);
        m_progress.SetPos(
            MediaProgress(video.videoReader.GetTimeElapsed(), video.videoReader.GetFileDuration())
                .value_or(0));
    }
    // Brings the panel's state in line with a video that was started or halted elsewhere. One that
    // no longer plays turns Playing into Paused, while Stopped stays Stopped, so the next press
    // starts it as from a stop.
    const bool playing = video.videoPlaying != 0;
    if (playing)
        m_nPlayState = Playing;
    else if (m_nPlayState == Playing)
        m_nPlayState = Paused;
    ShowPlayPicture(playing);
    m_btnPlayPause.Invalidate(true);
}

void CVideoCtrlPanel::ShowAt(POINT screen)
{
    // The layered style must be on before the attributes are set, or that call fails. White pixels
    // become transparent and the rest is drawn at 192 of 255, about three quarters opaque.
    // HidePanel takes the style off again.
    ModifyStyleEx(0, WS_EX_LAYERED);
    SetLayeredWindowAttributes(RGB(255, 255, 255), 192, LWA_ALPHA | LWA_COLORKEY);
    SetWindowPos(nullptr, screen.x, screen.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Shown without being activated, so the keyboard focus stays where it was.
    ShowWindow(SW_SHOWNA);
    // This timer is started whatever the file type: OnTimer chooses the follower by the video, not
    // by the timer's number, so it serves Windows Media files as well.
    SetTimer(kAviTimer, kFollowMs);
}

void CVideoCtrlPanel::HidePanel()
{
    if (!GetSafeHwnd() || !IsWindowVisible())
        return;
    ModifyStyleEx(WS_EX_LAYERED, 0);
    ShowWindow(SW_HIDE);
}

// Looking the video up has a side effect: a page without an active video hides the panel. The page
// is handed back even when null, so OnTimer can tell a missing page from a page without a video.
VideoGraphic* CVideoCtrlPanel::ActiveVideo(Canvas** page)
{
    Canvas* current = m_host.CurrentPage();
    if (page)
        *page = current;
    if (!current)
        return nullptr;
    if (!current->activeVideo)
        HidePanel();
    return current->activeVideo;
}

void CVideoCtrlPanel::ReportMissingFile(VideoGraphic& video)
{
    video.videoStopped = 1;
    MessageBox(this,
        LocalText(u"Video", u"FileExistErrorMsg", u"File no longer exists:") + video.graphicData.url,
        QStringLiteral("boardapp"));
}

void CVideoCtrlPanel::OnPlayPause()
{
    VideoGraphic* video = ActiveVideo();
    if (!video)
        return;
    // videoStarted is 0 after ReopenMedia could not open the file, so this press reports it
    // instead of playing.
    if (video->videoStarted == 0) {
        ReportMissingFile(*video);
        return;
    }
    if (isAvi(*video))
        PlayPauseAvi(*video);
    else if (isMedia(*video))
        PlayPauseMedia(*video);
    else {
        // A flash movie plays in its own window: only the panel follows.
        m_nPlayState = NextState(m_nPlayState, Command::PlayPause);
        ShowPlayPicture(m_nPlayState == Playing);
    }
}

// Stopped and Paused leave the switch and end in Playing; the Playing case sets Paused and returns
// early, so that the last line does not overwrite it.
void CVideoCtrlPanel::PlayPauseAvi(VideoGraphic& video)
{
    ZynAviPlayer& player = video.aviPlayer;
    switch (m_nPlayState) {
    case Stopped:
        ShowPlayPicture(true);
        player.Seek(0);
        player.Play(1.0f);
        video.videoStopped = 0;
        video.videoPlaying = 1;
        // After the rewind the player jumps to the slider, so a slider moved while the video was
        // stopped decides where it starts.
        player.Seek(UINT(m_progress.GetPos()));
        SetTimer(kAviTimer, kFollowMs);
        break;
    case Paused:
        ShowPlayPicture(true);
        if (!player.Play(1.0f))
            OnStop();
        video.videoPlaying = 1;
        player.Seek(player.GetPos());
        SetTimer(kAviTimer, kFollowMs);
        break;
    case Playing:
        ShowPlayPicture(false);
        player.Stop();
        video.videoPlaying = 0;
        KillTimer(kAviTimer);
        m_nPlayState = Paused;
        return;
    }
    m_nPlayState = Playing;
}

// Sets up both readers again for a file marked as stopped and leaves them paused at the beginning,
// so that PlayPauseMedia can start or resume them by the panel's state.
bool CVideoCtrlPanel::ReopenMedia(VideoGraphic& video)
{
    video.SetVideoFileType(VIDEO_FILE_WMV);
    video.videoReader.Init();
    video.audioReader.Init();
    CWnd* view = m_host.CurrentView();
    video.painter.SetVideoWindow(view ? view->GetSafeHwnd() : HWND(0), video.picture, &video);
    video.videoReader.SetPlayer(&video.painter);
    video.audioReader.SetPlayer(&video.wavePlayer);
    const std::u16string path = pathOf(video);
    // The audio reader opens first, and if it fails the video reader is not tried. Either failure
    // clears videoStarted, which OnPlayPause reads at the next press.
    const bool opened = video.audioReader.Open(path.c_str()) && video.videoReader.Open(path.c_str());
    if (!opened) {
        video.videoStopped = 1;
        video.videoStarted = 0;
        return false;
    }
    video.videoReader.Start(0);
    video.audioReader.Start(0);
    video.timerId = m_host.NextVideoTimerNumber();
    video.videoReader.Pause();
    video.audioReader.Pause();
    video.videoStopped = 0;
    return true;
}

void CVideoCtrlPanel::PlayPauseMedia(VideoGraphic& video)
{
    // A file that no longer opens plays nothing; the next press tells so.
    if (video.videoStopped == 1 && !ReopenMedia(video))
        return;
    // From Stopped both readers start at time 0; from Paused they resume where they were. They
    // must be started, paused and resumed together to keep sound and picture in step.
    switch (m_nPlayState) {
    case Stopped:
        ShowPlayPicture(true);
        video.videoReader.Start(0);
        video.audioReader.Start(0);
        SetTimer(kMediaTimer, kFollowMs);
        break;
    case Paused:
        ShowPlayPicture(true);
        video.videoReader.Resume();
        video.audioReader.Resume();
        SetTimer(kMediaTimer, kFollowMs);
        break;
    case Playing:
        ShowPlayPicture(false);
        video.videoReader.Pause();
        video.audioReader.Pause();
        KillTimer(kMediaTimer);
        m_nPlayState = Paused;
        return;
    }
    m_nPlayState = Playing;
}

// Serves the Stop button and also the end of a Windows Media file, through FollowMedia. The
// panel's state changes last, after the player or the readers have been halted.
void CVideoCtrlPanel::OnStop()
{
    VideoGraphic* video = ActiveVideo();
    if (!video)
        return;
    if (video->videoStarted == 0) {
        video->videoStopped = 1;
        return;
    }
    KillTimer(kAviTimer);
    ShowPlayPicture(false);
    m_btnPlayPause.Invalidate(true);
    if (isAvi(*video)) {
        video->aviPlayer.Seek(0);
        video->aviPlayer.Stop();
        KillTimer(kAviTimer);
        m_progress.SetPos(0);
    } else if (isMedia(*video)) {
        video->videoReader.Stop();
        video->audioReader.Stop();
        KillTimer(kMediaTimer);
        // A seek may still be waiting for its restart; without these two lines its timer would
        // start the stopped file again.
        KillTimer(kSeekTimer);
        KillTimer(kSeekSettleTimer);
        m_progress.SetPos(0);
    }
    m_nPlayState = NextState(m_nPlayState, Command::Stop);
}

void CVideoCtrlPanel::OnHScroll(UINT, CWnd* bar)
{
    if (!m_host.CurrentPage())
        return;
    // Handled before the video is looked up, so the volume slider works on a page without an
    // active video and does not hide the panel.
    if (bar == &m_volume) {
        WriteMixer(m_volume.GetPos());
        return;
    }
    if (bar != &m_progress)
        return;
    VideoGraphic* video = ActiveVideo();
    if (!video)
        return;
    if (isAvi(*video))
        SeekAvi(*video);
    else if (isMedia(*video))
        SeekMedia(*video);
}

void CVideoCtrlPanel::SeekAvi(VideoGraphic& video)
{
    ZynAviPlayer& player = video.aviPlayer;
    // Following pauses during the seek, so a tick cannot pull the slider back from under the
    // mouse.
    KillTimer(kAviTimer);
    player.Seek(UINT(m_progress.GetPos()));
    const ULONG frames = player.Frames();
    // An idle player on its last frame counts as the end: with 250 frames that is position 249,
    // and the slider returns to 0. The test for more than no frames comes first because the count
    // is unsigned and 0 - 1 would wrap.
    if (!player.IsPlaying() && frames > 0 && player.GetPos() == frames - 1) {
        ShowPlayPicture(false);
        m_btnPlayPause.Invalidate(true);
        m_nPlayState = NextState(m_nPlayState, Command::End);
        m_progress.SetPos(0);
        KillTimer(kAviTimer);
        return;
    }
    SetTimer(kAviTimer, kFollowMs);
}

void CVideoCtrlPanel::SeekMedia(VideoGraphic& video)
{
    // Each scroll message pushes the restart back; the readers start once the slider rests.
    KillTimer(kMediaTimer);
    KillTimer(kSeekSettleTimer);
    video.audioReader.Stop();
    // Setting a running timer again restarts its wait, so during a drag only the last scroll
    // message leads to a restart. The settle check of an earlier seek is dropped above for the
    // same reason.
    SetTimer(kSeekTimer, kSeekRestMs);
}

void CVideoCtrlPanel::RestartMediaAfterSeek()
{
    // Windows timers repeat, so this one is ended at once to make the restart happen a single
    // time.
    KillTimer(kSeekTimer);
    VideoGraphic* video = ActiveVideo();
    if (!video || !isMedia(*video))
        return;
    // The slider's place is turned into a time by the audio reader's duration, and both readers
    // start from that one value so that they stay together.
    const uint64_t time = MediaSeekTime(video->audioReader.GetFileDuration(), m_progress.GetPos());
    video->audioReader.Start(time);
    video->videoReader.Start(time);
    SetTimer(kSeekSettleTimer, kSeekRestMs);
}

void CVideoCtrlPanel::OnTimer(UINT_PTR id)
{
    Canvas* page = nullptr;
    // Handled before the video is looked up, because RestartMediaAfterSeek does its own lookup and
    // must end its timer even when there is no video.
    if (id == kSeekTimer) {
        RestartMediaAfterSeek();
        return;
    }
    VideoGraphic* video = ActiveVideo(&page);
    if (!page)
        return;
    if (!video) {
        KillTimer(kAviTimer);
        KillTimer(kMediaTimer);
        KillTimer(kSeekSettleTimer);
        return;
    }
    // The readers have run for a moment since the seek. If that reached the end, the panel goes
    // back to its start; otherwise following resumes.
    if (id == kSeekSettleTimer) {
        KillTimer(kSeekSettleTimer);
        if (!isMedia(*video))
            return;
        if (video->videoReader.IsPlaybackCompleted()) {
            ShowPlayPicture(false);
            m_nPlayState = NextState(m_nPlayState, Command::End);
            m_progress.SetPos(0);
            KillTimer(kMediaTimer);
            return;
        }
        SetTimer(kMediaTimer, kFollowMs);
        // The restart set the readers running, so a file that was paused before the seek is paused
        // again, now at its new place.
        if (m_nPlayState == Paused) {
            video->audioReader.Pause();
            video->videoReader.Pause();
            KillTimer(kMediaTimer);
        }
        return;
    }
    if (isAvi(*video))
        FollowAvi(*video);
    else if (isMedia(*video))
        FollowMedia(*video);
}

// The end is recognised by position 0 together with an idle player; position 0 alone also occurs
// just after a start.
void CVideoCtrlPanel::FollowAvi(VideoGraphic& video)
{
    const UINT position = video.aviPlayer.GetPos();
    m_progress.SetPos(int(position));
    if (position != 0 || video.aviPlayer.IsPlaying())
        return;
    ShowPlayPicture(false);
    m_btnPlayPause.Invalidate(true);
    m_nPlayState = NextState(m_nPlayState, Command::End);
    video.videoPlaying = 0;
    KillTimer(kAviTimer);
}

void CVideoCtrlPanel::FollowMedia(VideoGraphic& video)
{
    // The audio reader leads: while it is not playing the slider is left alone, which also keeps
    // it still between a seek and its restart.
    if (!video.audioReader.IsPlaying())
        return;
    // Without a value from MediaProgress the slider keeps its last place instead of jumping to 0.
    if (const auto position
        = MediaProgress(video.videoReader.GetTimeElapsed(), video.videoReader.GetFileDuration()))
        m_progress.SetPos(*position);
    if (video.audioReader.IsPlaybackCompleted())
        OnStop();
}

void CVideoCtrlPanel::OnProgressReleased()
{
    Canvas* page = m_host.CurrentPage();
    VideoGraphic* video = page ? page->activeVideo : nullptr;
    if (!video)
        return;
    if (isAvi(*video)) {
        if (m_nPlayState != Playing) {
            // Stopped is turned into Paused first, so OnPlayPause plays on from where SeekAvi put
            // the player; its Stopped case would rewind first.
            m_nPlayState = Paused;
            OnPlayPause();
        }
    } else if (isMedia(*video)) {
        // Only the state and picture change here, since the seek timer set by SeekMedia starts the
        // readers. A paused file is resumed through OnPlayPause.
        if (m_nPlayState == Stopped) {
            m_nPlayState = NextState(m_nPlayState, Command::ProgressReleased);
            ShowPlayPicture(true);
        } else if (m_nPlayState == Paused) {
            OnPlayPause();
        }
    }
    m_btnPlayPause.Invalidate(false);
}

void CVideoCtrlPanel::OnVolumeReleased()
{
    Canvas* page = m_host.CurrentPage();
    if (!page)
        return;
    // Remembered even while muted, when the player itself is left silent: unmuting an AVI then
    // takes up the level chosen meanwhile.
    m_nRememberedVolume = m_volume.GetPos();
    if (!page->activeVideo) {
        HidePanel();
        return;
    }
    if (!m_bMute)
        page->activeVideo->aviPlayer.SetVolume(*m_nRememberedVolume);
}

// False when there is no mixer or it refuses the level. The mute and volume buttons then leave the
// panel as it was for Windows Media files.
bool CVideoCtrlPanel::WriteMixer(int level)
{
    return m_pMixer && m_pMixer->SetSpeakerVolume(DWORD(level));
}

// Shared by both volume buttons; step gives the next level, or nothing when there is none to go
// to. The present level comes from the player, or from the slider when the player answers -1.
void CVideoCtrlPanel::SetVolumeFromButton(std::optional<int> (*step)(int))
{
    VideoGraphic* video = ActiveVideo();
    if (!video)
        return;
    int v = video->aviPlayer.GetVolume();
    if (v == -1)
        v = m_volume.GetPos();
    const std::optional<int> n = step(v);
    if (!n) {
        m_nRememberedVolume = v;
        return;
    }
    // While muted, the slider and the remembered level still move but nothing is sent to the
    // output, so a press does not break the silence.
    if (!m_bMute) {
        if (isAvi(*video))
            video->aviPlayer.SetVolume(*n);
        else if (isMedia(*video) && !WriteMixer(*n))
            return;
    }
    m_volume.SetPos(*n);
    m_volume.Invalidate(true);
    m_nRememberedVolume = *n;
}

void CVideoCtrlPanel::OnVolumeDown()
{
    SetVolumeFromButton(VolumeDown);
}

void CVideoCtrlPanel::OnVolumeUp()
{
    SetVolumeFromButton(VolumeUp);
}

void CVideoCtrlPanel::OnMute()
{
    VideoGraphic* video = ActiveVideo();
    if (!video)
        return;
    if (isAvi(*video)) {
        if (!m_bMute) {
            ShowMutePicture(true);
            video->aviPlayer.SetVolume(0);
            m_bMute = true;
        } else {
            const int level = UnmuteLevel(m_nRememberedVolume);
            ShowMutePicture(false);
            video->aviPlayer.SetVolume(level);
            m_volume.SetPos(level);
            m_bMute = false;
        }
    } else if (isMedia(*video)) {
        // Muting does not move the slider, so it still holds the level from before: with the
        // slider at 10, muting writes 0 to the mixer and unmuting hands 10 to UnmuteLevel.
        m_nRememberedVolume = m_volume.GetPos();
        if (m_bMute) {
            const int level = UnmuteLevel(m_nRememberedVolume);
            if (!WriteMixer(level))
                return;
            ShowMutePicture(false);
            m_volume.SetPos(level);
            m_bMute = false;
        } else {
            // The mixer is written before the picture and the flag change, so a failed write
            // cannot leave the panel showing a mute that did not happen.
            if (!WriteMixer(0))
                return;
            ShowMutePicture(true);
            m_bMute = true;
        }
    }
    Invalidate(false);
}

BOOL CVideoCtrlPanel::PreTranslateMessage(MSG* msg)
{
    // The selected video item can be deleted while the panel has the focus.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_DELETE) {
        // The view gets the key first; if it does not take it, the key goes on to the dialog like
        // any other.
        if (CWnd* view = m_host.CurrentView(); view && view->PreTranslateMessage(msg))
            return TRUE;
    }
    // Swallowed here because a dialog's default handling of Escape and Enter would close the
    // panel.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN))
        return TRUE;
    // The hook only learns of the click; the message still goes on, so buttons and sliders work as
    // usual.
    if (msg->message == WM_LBUTTONDOWN && m_pfnClickHook)
        m_pfnClickHook();
    return CDialog::PreTranslateMessage(msg);
}

LRESULT CVideoCtrlPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HSCROLL) {
        // For a slider, lParam carries its window handle, from which OnHScroll tells progress from
        // volume. The position is not passed on: the handlers read it from the slider itself.
        OnHScroll(LOWORD(wParam), CWnd::FromHandle(HWND(lParam)));
        return 0;
    }
    return CLxBaseDialog::WindowProc(message, wParam, lParam);
}
