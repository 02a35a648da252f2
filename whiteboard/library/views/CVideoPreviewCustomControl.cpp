/*
 * Plays one media file inside a child dialog, choosing the player by the file's kind. Preview
 * starts the matching player and the progress timer, whose ticks move the slider and notice the
 * end of the clip. Windows media runs two readers on the same file, and the sound reader is the
 * clock for both. While paused, Area shows a kept picture; a null picture gives the area back to
 * the player. Stop goes by m_kind, so the kind has to stay set until the player is stopped. The
 * Flash reader is one object shared by the previews.
 */
#include "whiteboard/library/views/CVideoPreviewCustomControl.h"

#include "canvas/media/CFlashDlg.h"
#include "canvas/media/FlashEventProcess.h"
#include "canvas/media/FlashReader.h"
#include "platform/paint/Bitmap.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"
#include "whiteboard/library/views/AssetPath.h"
#include "whiteboard/library/views/LibraryMessages.h"

#include <QFileInfo>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <initializer_list>

using namespace MediaPreview;

namespace {

constexpr int kTitleHeight = 17;
constexpr int kBarHeight = 16;

// Picture and sound of a video come from separate readers, so it can be moved only when both can;
// otherwise the two would run apart. For a sound the video reader isn't asked.
bool seekable(MediaPreview::Kind kind, const CWMReader& video, const CWMReader& sound)
{
    return kind == MediaPreview::Kind::Sound ? sound.IsSeekable() : video.IsSeekable() && sound.IsSeekable();
}

// What the end of a clip leaves in the area.
QImage blackPicture(const RECT& area)
{
    // At least one pixel each way: an empty QImage is null, and a null picture tells Area to let
    // the player draw instead of showing black.
    QImage picture(std::max(1, int(area.Width())), std::max(1, int(area.Height())), QImage::Format_ARGB32);
    picture.fill(Qt::black);
    return picture;
}

DialogTemplate mediaTemplate(QSize size)
{
    DialogTemplate t;
    t.className = QStringLiteral("CVideoPreviewCustomControl");
    t.title = QStringLiteral("KBXPage");
    t.rect = RECT{0, 0, size.width(), size.height()};
    t.style = WS_CHILD;
    return t;
}

} // namespace

// The video area: the readers' painter and the AVI player draw into it; it shows the sound
// pictures and, while paused, the kept picture; the AVI player's ticks come to it.
class CVideoPreviewCustomControl::Area : public CWnd {
public:
    explicit Area(CVideoPreviewCustomControl& owner)
        : owner_(owner)
    {
    }
    QImage shown; // the sound picture or the kept one; null: the players draw

protected:
    void OnPaint(QPainter& dc) override
    {
        if (shown.isNull())
            return CWnd::OnPaint(dc);
        const RECT r = GetClientRect();
        dc.drawImage(QRect(0, 0, r.Width(), r.Height()), shown);
    }
    void OnTimer(UINT_PTR id) override
    {
        // StartAvi gives the player this timer id and the area's window, so its ticks arrive here
        // and are passed on.
        if (id == kAviTimer)
            owner_.m_avi.OnTimerEvent(UINT(id));
        else
            CWnd::OnTimer(id);
    }

private:
    CVideoPreviewCustomControl& owner_;
};

CVideoPreviewCustomControl::CVideoPreviewCustomControl(QString installFolder, QSize size)
    : CDialog(mediaTemplate(size))
    , m_strInstallFolder(std::move(installFolder))
    , m_size(size)
    , m_pArea(std::make_unique<Area>(*this))
{
    m_avi.SetOptions(ZynAviPlayer::Loop | ZynAviPlayer::Draw);
    AddCommandHandler(LibraryHeaderButtons::IDC_BACK, [this] { Close(); });
    AddCommandHandler(IDC_PLAY, [this] { OnPlayPause(); });
    AddCommandHandler(IDC_FORWARD, [this] { OnStepForward(); });
    AddCommandHandler(IDC_BACKWARD, [this] { OnStepBack(); });
    AddCommandHandler(IDC_VOLUME_BUTTON, [this] { OnVolumeButton(); });
}

CVideoPreviewCustomControl::~CVideoPreviewCustomControl()
{
    Stop();
}

FlashReader& CVideoPreviewCustomControl::PreviewFlashReader()
{
    // Created at the first call and kept until the program ends; the same reader serves each
    // preview.
    static FlashReader reader;
    return reader;
}

bool& CVideoPreviewCustomControl::PreviewFlashReleased()
{
    // Starts as true because no plugin exists yet; StartFlash clears it after a successful
    // InitializePlugin.
    static bool released = true;
    return released;
}

void CVideoPreviewCustomControl::ReleasePreviewFlash()
{
    // Keeps PluginDestructor to one call for each started movie, although Stop can run again from
    // Close, OnDestroy and the destructor.
    if (PreviewFlashReleased())
        return;
    PreviewFlashReader().PluginDestructor();
    PreviewFlashReleased() = true;
}

RECT CVideoPreviewCustomControl::FullArea() const
{
    // A 300 by 200 view gives an area from y 17 to y 184, 300 wide and 167 high.
    return RECT{0, kTitleHeight, m_size.width(), m_size.height() - kBarHeight};
}

CWnd& CVideoPreviewCustomControl::VideoArea()
{
    return *m_pArea;
}

bool CVideoPreviewCustomControl::CreateView(CWnd* parent, int x, int y)
{
    if (!Create(parent))
        return false;
    ShowWindow(SW_HIDE);
    MoveWindow(x, y, m_size.width(), m_size.height());
    return true;
}

QString CVideoPreviewCustomControl::Picture(const QString& name) const
{
    return AssetPath::Find(m_strInstallFolder, QStringLiteral("ToolBarDialogImage/MyLibraryDialog/") + name);
}

BOOL CVideoPreviewCustomControl::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Everything keeps its distance to the right and the bottom edge, whatever the size.
    const int w = m_size.width(), h = m_size.height(), bar = h - kBarHeight;
    m_header.Create(this, m_strInstallFolder, w - 56);
    m_title.CreateEx(0, QStringLiteral("Static"), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, w - 52, 17},
        this, IDC_TITLE);
    m_pArea->CreateEx(
        0, QStringLiteral("Static"), QString(), WS_CHILD | WS_VISIBLE, FullArea(), this, IDC_VIDEO);
    m_seek.Create(TBS_AUTOTICKS, RECT{35, bar + 1, w - 47, h - 3}, this, IDC_SEEK);
    m_volume.Create(TBS_VERT | TBS_AUTOTICKS, RECT{0, 17, 30, h - 18}, this, IDC_VOLUME);
    // Loads the three picture slots of a button: normal, over and select. Without states one file
    // fills all three.
    const auto button = [&](CHoverPNGButton& b, UINT id, const QString& caption, const QString& base, int x,
                            bool states) {
        b.Create(caption, BS_OWNERDRAW, RECT{x, bar, x + 1, bar + 1}, this, id);
        b.LoadPNG(Picture(base + (states ? QStringLiteral("-Normal.png") : QStringLiteral(".png"))), 'o');
        b.LoadPNG(Picture(base + (states ? QStringLiteral("-Over.png") : QStringLiteral(".png"))), 'p');
        b.LoadPNG(Picture(base + (states ? QStringLiteral("-Select.png") : QStringLiteral(".png"))), 'q');
        b.MoveTo(x, bar);
    };
    button(m_btnVolume, IDC_VOLUME_BUTTON, QStringLiteral("LoudSpeaker"), QStringLiteral("MyLibrary-Volume"),
        0, false);
    button(m_btnBackward, IDC_BACKWARD, QStringLiteral("Backward"), QStringLiteral("MyLibrary-PreviousVideo"),
        w - 45, true);
    button(m_btnForward, IDC_FORWARD, QStringLiteral("Forward"), QStringLiteral("MyLibrary-NextVideo"),
        w - 22, true);
    button(m_btnPlay, IDC_PLAY, QStringLiteral("Display"), QStringLiteral("MyLibrary-PauseVideo"), 14, true);
    ShowControlBar(false);
    m_volume.ShowWindow(SW_HIDE);
    // The program's own level; nothing is set before the teacher moves the slider.
    m_pMixer = audio::Mixer::Open();
    // Without a mixer the slider keeps its default range and OnVolume does nothing.
    if (m_pMixer) {
        const audio::MixerVolumeControl& control = m_pMixer->SpeakerVolume();
        m_volume.SetRange(int(control.minimum), int(control.maximum));
        const int level = int(m_pMixer->GetSpeakerVolume());
        // A vertical slider has its minimum at the top, so the level is turned round: in a range
        // of 0 to 100, level 80 puts the slider at 20.
        m_volume.SetPos(int(control.maximum) - int(control.minimum) - level);
    }
    return TRUE;
}

void CVideoPreviewCustomControl::Tell(const char16_t* key, const char16_t* english)
{
    MessageBox(this, LocalText(u"CMyLibraryDialog", key, english),
        LocalText(u"CMyLibraryDialog", u"RootNotice", u"Notice"));
}

void CVideoPreviewCustomControl::ShowControlBar(bool shown)
{
    for (CWnd* part :
        std::initializer_list<CWnd*>{&m_seek, &m_btnVolume, &m_btnBackward, &m_btnForward, &m_btnPlay})
        part->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void CVideoPreviewCustomControl::ShowPlayPictures(bool playing)
{
    // The button shows what a click will do, so a playing clip gets the pause pictures.
    const QString base
        = playing ? QStringLiteral("MyLibrary-PauseVideo") : QStringLiteral("MyLibrary-PlayVideo");
    m_btnPlay.LoadPNG(Picture(base + QStringLiteral("-Normal.png")), 'o');
    m_btnPlay.LoadPNG(Picture(base + QStringLiteral("-Over.png")), 'p');
    m_btnPlay.LoadPNG(Picture(base + QStringLiteral("-Select.png")), 'q');
    m_btnPlay.Invalidate(false);
}

void CVideoPreviewCustomControl::Preview(const QString& path)
{
    m_strPath = path;
    m_strName = QFileInfo(path).fileName();
    m_title.SetWindowText(m_strName);
    // Clears a picture left from an earlier clip, so that the new player's output is seen.
    m_pArea->shown = QImage();
    m_state = NotStarted;
    // Set before starting, because a failed start ends in Close, and Stop picks the player by it.
    m_kind = KindOf(path);
    // A flash movie is drawn on the preview itself, where it takes the mouse.
    m_pArea->ShowWindow(m_kind == Kind::Flash ? SW_HIDE : SW_SHOW);
    bool started = false;
    switch (m_kind) {
    case Kind::WindowsMedia:
        started = StartWindowsMedia();
        break;
    case Kind::Avi:
        started = StartAvi();
        break;
    case Kind::Flash:
        // Returns without the progress timer and the control bar: StartFlash sets the state and
        // handles its own failure.
        StartFlash();
        return;
    case Kind::Sound:
        started = StartSound();
        break;
    case Kind::None:
        Tell(u"Message9", u"Not support such format!");
        Close();
        return;
    }
    if (!started) {
        Tell(u"Message14", u"Open failed!");
        Close();
        return;
    }
    m_state = Playing;
    SetTimer(kProgressTimer, 100);
    ShowControlBar(true);
    ShowPlayPictures(true);
}

bool CVideoPreviewCustomControl::StartWindowsMedia()
{
    if (!m_videoReader.Init() || !m_soundReader.Init()) {
        Tell(u"Message13", u"Initialize failed!");
        return false;
    }
    m_painter.SetVideoWindow(m_pArea->GetSafeHwnd());
    m_videoReader.SetPlayer(&m_painter);
    m_soundReader.SetPlayer(&m_wave);
    const std::u16string path = m_strPath.toStdU16String();
    // A sound that can't be opened or started fails the whole preview, because duration, elapsed
    // time and the end of the clip are all read from the sound reader.
    if (!m_soundReader.Open(path.c_str()))
        return false;
    m_videoReader.Open(path.c_str()); // a file without a picture plays its sound alone
    m_videoReader.Start(0);
    if (!m_soundReader.Start(0))
        return false;
    // The range is a fixed scale and not a time; SliderPosition and SliderTime convert to and from
    // it.
    m_seek.SetRange(0, kSliderRange);
    m_seek.SetPos(0);
    return true;
}

bool CVideoPreviewCustomControl::StartAvi()
{
    // Replaces the constructor's options: without Loop the player stops at the end of the clip,
    // which is how OnProgress finds the end.
    m_avi.SetOptions(ZynAviPlayer::Draw);
    m_avi.SetTimerID(UINT(kAviTimer));
    const std::u16string path = m_strPath.toStdU16String();
    if (!m_avi.OpenFile(m_pArea->GetSafeHwnd(), path.c_str()) || !m_avi.Play(1.0f))
        return false;
    // One slider step is one frame: 250 frames give 0 to 249, and an empty clip gives 0 to 0.
    m_seek.SetRange(0, std::max(0, int(m_avi.Frames()) - 1));
    m_seek.SetPos(0);
    return true;
}

bool CVideoPreviewCustomControl::StartFlash()
{
    ShowControlBar(false);
    FlashReader& reader = PreviewFlashReader();
    if (CFlashDlg::IsFirstInsertFlash()) {
        reader.InitializeNPSWFLibrary();
        CFlashDlg::SetIsFirstInsertFlash(false);
    }
    if (!reader.InitializePlugin(this, m_strPath, true, m_strInstallFolder)) {
        // A refused path was already told of by the library window.
        if (!reader.IsPathInvalid())
            Tell(u"Message14", u"Open failed!");
        Close();
        return false;
    }
    // From now on a plugin exists that ReleasePreviewFlash has to destroy.
    PreviewFlashReleased() = false;
    // Its presence also tells OnPaint to draw the movie. It reaches to the bottom edge, where
    // OnPaint lays the white bar over the last 16 rows.
    m_pFlashFrame = std::make_unique<paint::Bitmap>(
        m_size.width(), m_size.height() - kTitleHeight, paint::PixelFormat32bppARGB);
    m_state = Playing;
    Invalidate(false);
    return true;
}

bool CVideoPreviewCustomControl::StartSound()
{
    if (!m_soundReader.Init()) {
        Tell(u"Message13", u"Initialize failed!");
        return false;
    }
    m_soundReader.SetPlayer(&m_wave);
    if (!m_soundReader.Open(m_strPath.toStdU16String().c_str()))
        return false;
    m_seek.SetRange(0, kSliderRange);
    m_seek.SetPos(0);
    if (!m_soundReader.Start(0))
        return false;
    // Loaded with the first sound and kept for later ones. Indexes 0 to 4 stand for the files
    // numbered 1 to 5.
    if (m_soundPictures[0].isNull())
        for (int k = 0; k < 5; ++k)
            m_soundPictures[size_t(k)] = QImage(
                Picture(QStringLiteral("default_thumbnail/ResourceLibrary default thumbnail-Audio-0%1.png")
                            .arg(k + 1)));
    m_nSoundPicture = 0;
    return true;
}

uint64_t CVideoPreviewCustomControl::Duration() const
{
    return m_soundReader.GetFileDuration();
}

void CVideoPreviewCustomControl::OnProgress()
{
    switch (m_kind) {
    case Kind::WindowsMedia:
    case Kind::Sound:
        if (m_soundReader.IsPlaybackCompleted()) {
            // Rewind must come first: the Pause it calls stores a grabbed picture in m_paused,
            // which the lines below replace with black or the next sound picture. Returning early
            // leaves the slider at the 0 that Rewind set.
            Rewind(true);
            if (m_kind == Kind::Sound) {
                m_nSoundPicture = (m_nSoundPicture + 1) % 5;
                m_paused = m_soundPictures[size_t(m_nSoundPicture)];
            } else {
                m_paused = blackPicture(m_pArea->GetClientRect());
            }
            m_pArea->shown = m_paused;
            m_pArea->Invalidate(false);
            return;
        }
        if (m_kind == Kind::Sound) {
            // Counts 0 to 4 and back to 0, so at one tick each 100 ms the five pictures pass in
            // half a second.
            m_nSoundPicture = (m_nSoundPicture + 1) % 5;
            m_pArea->shown = m_soundPictures[size_t(m_nSoundPicture)];
            m_pArea->Invalidate(false);
        }
        if (const std::optional<int> position
            = SliderPosition(m_soundReader.GetTimeElapsed(), Duration(), m_soundReader.IsBroadcast()))
            m_seek.SetPos(*position);
        break;
    case Kind::Avi:
        // Playing by our state but stopped by itself: the clip has ended. Pause comes before the
        // black picture, because it writes m_paused too.
        if (m_state == Playing && !m_avi.IsPlaying()) {
            Pause();
            m_seek.SetPos(0);
            m_paused = blackPicture(m_pArea->GetClientRect());
            m_pArea->shown = m_paused;
            m_pArea->Invalidate(false);
            return;
        }
        m_seek.SetPos(int(m_avi.GetPos()));
        break;
    default:
        break;
    }
}

void CVideoPreviewCustomControl::OnTimer(UINT_PTR id)
{
    m_title.Invalidate(false);
    if (id == kProgressTimer)
        OnProgress();
    else if (id == kPausedTimer)
        m_pArea->Invalidate(false);
    else
        CDialog::OnTimer(id);
}

void CVideoPreviewCustomControl::Pause()
{
    ShowPlayPictures(false);
    // The last picture as the area shows it, at the area's own size.
    m_paused = m_pArea->GetWidget() ? m_pArea->GetWidget()->grab().toImage() : QImage();
    // Without a widget or with an empty grab the picture is black, since a null one would count as
    // nothing to show.
    if (m_paused.isNull())
        m_paused = blackPicture(m_pArea->GetClientRect());
    SetTimer(kPausedTimer, 100);
    // Stays true for an AVI, whose Stop is taken as done; for the readers the sound reader's
    // answer decides.
    bool paused = true;
    if (m_kind == Kind::WindowsMedia) {
        m_videoReader.Pause();
        paused = m_soundReader.Pause();
    } else if (m_kind == Kind::Sound) {
        paused = m_soundReader.Pause();
    } else if (m_kind == Kind::Avi) {
        m_avi.Stop();
    }
    if (paused) {
        // No progress ticks while paused, so the slider stays where it was or where a step puts
        // it.
        KillTimer(kProgressTimer);
        m_state = Paused;
    }
    m_pArea->shown = m_paused;
    m_pArea->Invalidate(false);
}

void CVideoPreviewCustomControl::Resume()
{
    ShowPlayPictures(true);
    KillTimer(kPausedTimer);
    // Lets the player draw again; for a sound the next progress tick puts a picture back.
    m_pArea->shown = QImage();
    bool resumed = false;
    if (m_kind == Kind::Sound) {
        resumed = m_soundReader.IsPlaying() ? m_soundReader.Resume() : m_soundReader.Start(0);
    } else if (m_kind == Kind::Avi) {
        resumed = m_avi.Play(1.0f);
    } else if (m_kind == Kind::WindowsMedia) {
        if (m_soundReader.IsPlaying()) {
            m_videoReader.Resume();
            resumed = m_soundReader.Resume();
        } else {
            m_videoReader.Start(0);
            resumed = m_soundReader.Start(0);
        }
    }
    // After a failure the state remains Paused, so the next click tries again.
    if (resumed) {
        m_state = Playing;
        SetTimer(kProgressTimer, 100);
    }
    m_pArea->Invalidate(false);
}

void CVideoPreviewCustomControl::OnPlayPause()
{
    if (m_kind == Kind::None || m_kind == Kind::Flash || m_state == NotStarted)
        return;
    if (m_state == Paused)
        Resume();
    else
        Pause();
}

void CVideoPreviewCustomControl::StartReadersAt(uint64_t time)
{
    // Start sets the readers running whatever the state was, so a paused preview pauses them again
    // at the new place. Both readers get the same time, which keeps picture and sound together.
    m_soundReader.Pause();
    if (m_kind == Kind::WindowsMedia)
        m_videoReader.Start(time);
    m_soundReader.Start(time);
    if (m_state == Paused) {
        if (m_kind == Kind::WindowsMedia)
            m_videoReader.Pause();
        m_soundReader.Pause();
    }
}

void CVideoPreviewCustomControl::Rewind(bool pauseAfter)
{
    // Goes back to the start, running or paused. pauseAfter is true at the end of a clip and for a
    // step past it; otherwise the state before the call decides.
    if (m_kind == Kind::Avi) {
        m_avi.Seek(0);
    } else {
        if (m_kind == Kind::WindowsMedia)
            m_videoReader.Pause();
        m_soundReader.Pause();
        if (m_kind == Kind::WindowsMedia)
            m_videoReader.Start(0);
        m_soundReader.Start(0);
        if (pauseAfter || m_state == Paused) {
            if (m_kind == Kind::WindowsMedia)
                m_videoReader.Pause();
            m_soundReader.Pause();
        }
    }
    m_seek.SetPos(0);
    if (pauseAfter && m_state != Paused)
        Pause();
}

void CVideoPreviewCustomControl::OnSeek()
{
    // An AVI's slider position is its frame; for the readers it is turned into a time first. A
    // clip that can't be moved ignores the slider.
    if (m_kind == Kind::Avi) {
        m_avi.Seek(UINT(m_seek.GetPos()));
    } else if ((m_kind == Kind::WindowsMedia || m_kind == Kind::Sound)
        && seekable(m_kind, m_videoReader, m_soundReader)) {
        StartReadersAt(SliderTime(m_seek.GetPos(), Duration()));
    }
}

void CVideoPreviewCustomControl::StepBy(bool forward)
{
    const bool avi = m_kind == Kind::Avi;
    if (!avi
        && ((m_kind != Kind::WindowsMedia && m_kind != Kind::Sound)
            || !seekable(m_kind, m_videoReader, m_soundReader)))
        return;
    // Read from the slider and not from the reader, so that repeated steps while paused each start
    // from where the last one left the slider.
    const uint64_t time = SliderTime(m_seek.GetPos(), Duration());
    const int frame = int(m_avi.GetPos());
    const Step step = avi ? (forward ? StepForwardFrame(frame, int(m_avi.Frames())) : StepBackFrame(frame))
                          : (forward ? StepForwardTime(time, Duration()) : StepBackTime(time, Duration()));
    if (step.rewind) {
        // Past the end the clip waits paused at the start; before the start it goes on there.
        Rewind(forward);
        return;
    }
    if (avi) {
        m_avi.Seek(UINT(step.to));
        m_seek.SetPos(int(step.to));
        return;
    }
    StartReadersAt(step.to);
    // While paused no tick moves the slider, so the step does it; while playing, OnProgress sets
    // it.
    if (m_state == Paused)
        m_seek.SetPos(m_seek.GetPos() + step.sliderMove);
}

void CVideoPreviewCustomControl::OnStepForward()
{
    StepBy(true);
}

void CVideoPreviewCustomControl::OnStepBack()
{
    StepBy(false);
}

void CVideoPreviewCustomControl::OnVolumeButton()
{
    if (m_volume.IsWindowVisible()) {
        m_volume.ShowWindow(SW_HIDE);
        m_pArea->MoveWindow(FullArea());
        return;
    }
    // The volume slider takes the left 30 pixels and the area gives them up, so that the video
    // doesn't cover it: a view 300 wide leaves 270.
    m_pArea->MoveWindow(RECT{30, kTitleHeight, m_size.width(), m_size.height() - kBarHeight});
    m_volume.ShowWindow(SW_SHOW);
    m_volume.BringWindowToTop();
    m_volume.Invalidate(false);
}

void CVideoPreviewCustomControl::OnVolume(int position)
{
    if (!m_pMixer)
        return;
    const audio::MixerVolumeControl& control = m_pMixer->SpeakerVolume();
    // Cut off at 0 first, because a negative level would turn into a huge number as a DWORD.
    m_pMixer->SetSpeakerVolume(
        DWORD(std::max(0, VolumeLevel(position, int(control.minimum), int(control.maximum)))));
}

LRESULT CVideoPreviewCustomControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HSCROLL && HWND(lParam) == m_seek.GetSafeHwnd()) {
        OnSeek();
        return 0;
    }
    if (message == WM_VSCROLL && HWND(lParam) == m_volume.GetSafeHwnd()) {
        OnVolume(m_volume.GetPos());
        return 0;
    }
    if (message == WM_KEYUP && wParam == VK_ESCAPE) {
        Close();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CVideoPreviewCustomControl::SendFlashMouse(UINT message, UINT flags, POINT point)
{
    // Mouse events reach the movie only while its plugin exists. The title's height is taken off
    // below, so y 57 in the view is y 40 in the movie.
    if (m_kind != Kind::Flash || PreviewFlashReleased())
        return;
    FlashEventProcess events;
    events.SetIsUseInManagement(true);
    events.SetFlashReader(&PreviewFlashReader());
    // The movie is drawn under the title.
    events.SendFlashEvent(message, flags, long(MAKELPARAM(point.x, point.y - kTitleHeight)));
}

void CVideoPreviewCustomControl::OnLButtonDown(UINT flags, POINT point)
{
    // A click beside the open volume slider closes it and still goes on to the movie.
    if (m_volume.IsWindowVisible()) {
        m_volume.ShowWindow(SW_HIDE);
        m_pArea->MoveWindow(FullArea());
    }
    SendFlashMouse(WM_LBUTTONDOWN, flags, point);
}

void CVideoPreviewCustomControl::OnLButtonUp(UINT flags, POINT point)
{
    SendFlashMouse(WM_LBUTTONUP, flags, point);
}

void CVideoPreviewCustomControl::OnMouseMove(UINT flags, POINT point)
{
    SendFlashMouse(WM_MOUSEMOVE, flags, point);
}

void CVideoPreviewCustomControl::OnPaint(QPainter& dc)
{
    // Each paint draws the movie and asks for the next paint, which keeps it running without a
    // timer. This ends when Stop drops the frame.
    if (m_pFlashFrame) {
        PreviewFlashReader().DrawSwf(m_pFlashFrame.get());
        dc.drawImage(0, kTitleHeight, m_pFlashFrame->ToQImage());
        Invalidate(false);
    }
    dc.fillRect(QRect(0, m_size.height() - kBarHeight, m_size.width(), kBarHeight), Qt::white);
}

void CVideoPreviewCustomControl::Stop()
{
    switch (m_kind) {
    case Kind::WindowsMedia:
        m_videoReader.Stop();
        m_soundReader.Stop();
        break;
    case Kind::Avi:
        m_avi.Stop();
        break;
    case Kind::Flash:
        ReleasePreviewFlash();
        m_pFlashFrame.reset();
        break;
    case Kind::Sound:
        m_soundReader.Stop();
        break;
    case Kind::None:
        break;
    }
}

void CVideoPreviewCustomControl::Close()
{
    // SendMessage returns after the parent has dealt with it, so the parent reacts before the
    // player is stopped. It must not delete this object in that handler: the lines below still use
    // it.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_LIBRARY_CLOSE_MEDIA);
    Stop();
    if (GetSafeHwnd()) {
        KillTimer(kProgressTimer);
        KillTimer(kPausedTimer);
    }
    m_paused = QImage();
    m_pArea->shown = QImage();
}

void CVideoPreviewCustomControl::ResetAfterClose()
{
    // Undoes what a preview may have left behind: an area narrowed for the volume slider or hidden
    // for a Flash movie. The readers also close their files here, which Close itself doesn't do.
    m_pArea->MoveWindow(FullArea());
    m_pArea->ShowWindow(SW_SHOW);
    m_volume.ShowWindow(SW_HIDE);
    m_videoReader.Stop();
    m_soundReader.Stop();
    m_videoReader.Close();
    m_soundReader.Close();
}

void CVideoPreviewCustomControl::OnDestroy()
{
    // Done before the base class handles the destruction, because the players draw into this
    // window's area and the timers belong to it.
    Stop();
    KillTimer(kProgressTimer);
    KillTimer(kPausedTimer);
    m_paused = QImage();
    CDialog::OnDestroy();
}
