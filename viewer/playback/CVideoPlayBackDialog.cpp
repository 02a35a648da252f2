#include "viewer/playback/CVideoPlayBackDialog.h"

#include "platform/paint/Bitmap.h"
#include "platform/paint/ImageCodec.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenMetrics.h"
#include "support/strings/Langtable.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <initializer_list>
#include <iterator>
#include <system_error>

namespace viewer {

namespace {

constexpr RECT kVolumePlace{420, 527, 520, 542};
constexpr int kVolumeMaximum = 65535;
constexpr UINT kPlayingPeriodMs = 200;
constexpr UINT kOpenedPeriodMs = 1000;

struct BorderButton {
    UINT id;
    CHoverPNGButton CVideoPlayBackDialog::*button;
    const char* stem;
    int x;
    const char16_t* key;
    const char16_t* fallback;
};

constexpr BorderButton kBorderButtons[] = {
    {CVideoPlayBackDialog::IDC_ABOUT, &CVideoPlayBackDialog::m_btnAbout, "Border/About", 529, u"Help",
        u"Help"},
    {CVideoPlayBackDialog::IDC_MINIMIZE, &CVideoPlayBackDialog::m_btnMinimize, "Border/Minimize", 554,
        u"m_Minimize", u"Minimize"},
    {CVideoPlayBackDialog::IDC_FULLSCREEN, &CVideoPlayBackDialog::m_btnFullScreen, "Border/FullSrc", 578,
        u"FullScreen", u"Full Screen"},
    {CVideoPlayBackDialog::IDC_CLOSE, &CVideoPlayBackDialog::m_btnClose, "Border/Close", 602, u"Close",
        u"Close"},
};

struct TransportButton {
    UINT id;
    CHoverPNGButton CVideoPlayBackDialog::*button;
    const char* stem;
    POINT place;
};

constexpr TransportButton kTransportButtons[] = {
    {CVideoPlayBackDialog::IDC_STOP, &CVideoPlayBackDialog::m_btnStop, "VideoPlayBack/VideoRecPlayStop",
        {225, 523}},
    {CVideoPlayBackDialog::IDC_REWIND, &CVideoPlayBackDialog::m_btnRewind, "VideoPlayBack/RewindPlay",
        {270, 517}},
    {CVideoPlayBackDialog::IDC_START, &CVideoPlayBackDialog::m_btnStart, "VideoPlayBack/VideoPlayPause",
        {314, 513}},
    {CVideoPlayBackDialog::IDC_FORWARD, &CVideoPlayBackDialog::m_btnForward, "VideoPlayBack/ForwardPlay",
        {368, 517}},
};

DialogTemplate playbackTemplate()
{
    DialogTemplate t;
    t.className = QStringLiteral("CVideoPlayBackDialog");
    t.title = QStringLiteral("CVideoPlayBackDialog");
    t.rect = RECT{13, 21, 13 + kPlaybackWidth, 21 + kPlaybackHeight};
    t.style = WS_POPUP;
    for (const BorderButton& b : kBorderButtons)
        t.controls.push_back({b.id, ControlKind::OwnerDrawButton, RECT{b.x, 1, b.x + 22, 20}, {}, {}, {}});
    for (const TransportButton& b : kTransportButtons)
        t.controls.push_back({b.id, ControlKind::OwnerDrawButton,
            RECT{b.place.x, b.place.y, b.place.x + 40, b.place.y + 40}, {}, {}, {}});
    t.controls.push_back(
        {CVideoPlayBackDialog::IDC_RESTORE, ControlKind::OwnerDrawButton, RECT{0, 21, 48, 69}, {}, {}, {}});
    return t;
}

QString text(const char16_t* section, const char16_t* key, const char16_t* fallback)
{
    return QString::fromUtf16(zynGetString(section, key, fallback));
}

bool isClip(int mode)
{
    return mode == CVideoPlayBackDialog::ClipOpen || mode == CVideoPlayBackDialog::ClipEnded;
}

} // namespace

CVideoPlayBackDialog::CVideoPlayBackDialog(std::filesystem::path skinFolder, PlaybackHost& host)
    : CLxBaseDialog(playbackTemplate())
    , m_skinFolder(std::move(skinFolder))
    , m_host(host)
    , m_view(*this)
    , m_thumb(*this)
{
}

CVideoPlayBackDialog::~CVideoPlayBackDialog()
{
    m_view.m_player.Close();
}

QString CVideoPlayBackDialog::SkinPath(const QString& relative) const
{
    return QString::fromStdU16String((m_skinFolder / relative.toStdU16String()).u16string());
}

bool CVideoPlayBackDialog::CreatePlayback()
{
    if (!Create(nullptr))
        return false;
    SetRoundRegion();
    ShowWindow(SW_HIDE);
    return true;
}

void CVideoPlayBackDialog::DoDataExchange()
{
    for (const BorderButton& b : kBorderButtons)
        DDX_Control(b.id, this->*b.button);
    for (const TransportButton& b : kTransportButtons)
        DDX_Control(b.id, this->*b.button);
    DDX_Control(IDC_RESTORE, m_btnRestore);
}

BOOL CVideoPlayBackDialog::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    MoveWindow(13, 21, kPlaybackWidth, kPlaybackHeight);
    for (const BorderButton& b : kBorderButtons) {
        CHoverPNGButton& button = this->*b.button;
        button.LoadPNG(SkinPath(QString::fromLatin1(b.stem) + "_Up.png"), 0);
        button.LoadPNG(SkinPath(QString::fromLatin1(b.stem) + "_Focus.png"), 2);
        button.m_nHoverStyle = 2;
        button.MoveTo(b.x, 1);
    }
    for (const TransportButton& b : kTransportButtons) {
        CHoverPNGButton& button = this->*b.button;
        const QString stem = QString::fromLatin1(b.stem);
        button.LoadPNG(SkinPath(stem + "_Up.png"), 0);
        button.LoadPNG(SkinPath(stem + "_Focus.png"), 1);
        button.LoadPNG(SkinPath(stem + "_Down.png"), 2);
        button.m_nHoverStyle = 3;
        button.MoveTo(int(b.place.x), int(b.place.y));
    }
    ApplyLanguage();
    m_sliderVolume.Create(WS_VISIBLE, kVolumePlace, this, IDC_VOLUME);
    m_sliderVolume.SetThumbImage(SkinPath("VideoPlayBack/Slider_PlaySpeedBar_Down.png"));
    m_sliderVolume.SetRange(0, kVolumeMaximum);
    // The player plays at its full level until the slider is moved.
    m_sliderVolume.SetPos(kVolumeMaximum);
    AddMessageHandler(WM_HSCROLL, [this](WPARAM, LPARAM) {
        OnVolume();
        return LRESULT(0);
    });
    m_thumb.CreateThumb(SkinPath("VideoPlayBack/Slider_PlaySpeedBar_Up.png"));
    m_btnRestore.LoadPNG(SkinPath("Border/Return_Up.png"), 0);
    m_btnRestore.LoadPNG(SkinPath("Border/Return_Focus.png"), 2);
    m_btnRestore.m_nHoverStyle = 2;
    m_btnRestore.ShowWindow(SW_HIDE);
    m_view.CreateView();
    m_view.MoveWindow(kPlaybackViewPlace);
    return TRUE;
}

void CVideoPlayBackDialog::ApplyLanguage()
{
    for (const BorderButton& b : kBorderButtons)
        (this->*b.button).SetTooltip(text(u"Camviewer3", b.key, b.fallback));
}

bool CVideoPlayBackDialog::OpenClip(const QString& path)
{
    OnClose();
    if (m_nMode != Hidden || RefusedWhileRecording(path))
        return false;
    ZynAviPlayer& player = Player();
    player.SetOptions(ZynAviPlayer::Draw);
    if (player.OpenFile(m_view.GetSafeHwnd(), path.toStdU16String().c_str()) != 1) {
        ShowWindow(SW_HIDE);
        AfxMessageBox(text(u"Video", u"FileOpenErrorMsg", u"Can not open the file!"));
        return false;
    }
    // A new clip's sound plays at the level the slider shows.
    OnVolume();
    ShowWindow(SW_SHOW);
    BringWindowToTop();
    m_nMode = ClipOpen;
    m_bReopen = 0;
    ShowTransportControls(SW_SHOW);
    m_strPath = path;
    SetWindowText(path);
    player.Play(1.0f);
    m_view.SetTimer(CVideoPlayBackView::kProgressTimer, kOpenedPeriodMs);
    ShowPausePictures(true);
    m_bStill = 0;
    Invalidate(false);
    m_view.Invalidate(false);
    return true;
}

void CVideoPlayBackDialog::ShowPicture(const QString& path)
{
    OnClose();
    if (m_nMode != Hidden)
        return;
    m_nMode = Picture;
    ShowTransportControls(SW_HIDE);
    m_strPath = path;
    m_bStill = 0;
    SetWindowText(path);
    ShowWindow(SW_SHOW);
    BringWindowToTop();
    Invalidate(false);
    m_view.Invalidate(false);
}

void CVideoPlayBackDialog::ShowStill(
    std::unique_ptr<paint::Bitmap> still, const QString& fileName, const QString& title)
{
    // The question is about the still shown now: the new one waits for its answer.
    if (m_bAsking) {
        m_waitingStill = WaitingStill{std::move(still), fileName, title};
        return;
    }
    // A clip's frames would cover the still.
    if (isClip(m_nMode))
        CloseClip();
    m_view.SetStill(std::move(still));
    m_nMode = Picture;
    ShowTransportControls(SW_HIDE);
    m_strPath = fileName;
    ShowWindow(SW_SHOW);
    BringWindowToTop();
    m_strStillTitle = title;
    SetWindowText(title);
    m_bStill = 1;
    Invalidate(false);
    m_view.Invalidate(false);
}

void CVideoPlayBackDialog::ShowTransportControls(int command)
{
    for (CWnd* control :
        std::initializer_list<CWnd*>{&m_btnStop, &m_btnRewind, &m_btnStart, &m_btnForward, &m_sliderVolume})
        control->ShowWindow(command);
}

BOOL CVideoPlayBackDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_START:
        OnStart();
        return TRUE;
    case IDC_STOP:
        OnStop();
        return TRUE;
    case IDC_REWIND:
        OnRewind();
        return TRUE;
    case IDC_FORWARD:
        OnForward();
        return TRUE;
    case IDC_CLOSE:
        OnClose();
        return TRUE;
    case IDC_FULLSCREEN:
        OnFullScreen();
        return TRUE;
    case IDC_RESTORE:
        OnRestore();
        return TRUE;
    case IDC_MINIMIZE:
        ShowWindow(SW_SHOWMINIMIZED);
        return TRUE;
    case IDC_ABOUT:
        m_host.ShowHelp();
        return TRUE;
    default:
        return CLxBaseDialog::OnCommand(wParam, lParam);
    }
}

void CVideoPlayBackDialog::OnStart()
{
    ZynAviPlayer& player = Player();
    if (m_bReopen) {
        player.SetOptions(ZynAviPlayer::Draw);
        if (RefusedWhileRecording(m_strPath))
            return;
        // A clip that went away meanwhile stays closed, silently.
        if (player.OpenFile(m_view.GetSafeHwnd(), m_strPath.toStdU16String().c_str()) != 1)
            return;
        OnVolume();
        player.Play(1.0f);
        m_view.SetTimer(CVideoPlayBackView::kProgressTimer, kPlayingPeriodMs);
        m_bReopen = 0;
        ShowPausePictures(true);
        m_nMode = ClipOpen;
        Invalidate(false);
        m_view.Invalidate(false);
        return;
    }
    if (player.IsPlaying()) {
        player.Stop();
        m_view.KillTimer(CVideoPlayBackView::kProgressTimer);
        ShowPausePictures(false);
        m_view.HoldCurrentFrame();
        return;
    }
    if (RefusedWhileRecording(m_strPath))
        return;
    // A play the player refuses (at the clip's end) is found out by the next tick.
    player.Play(1.0f);
    m_view.SetTimer(CVideoPlayBackView::kProgressTimer, kPlayingPeriodMs);
    ShowPausePictures(true);
    m_nMode = ClipOpen;
    Invalidate(false);
}

void CVideoPlayBackDialog::OnStop()
{
    CloseClip();
    ShowPausePictures(false);
    m_ptThumb = POINT{kBarLeft, m_nBarTop - 3};
    PlaceThumb();
    Invalidate(false);
    m_view.Invalidate(false);
}

void CVideoPlayBackDialog::OnRewind()
{
    ZynAviPlayer& player = Player();
    if (player.IsPlaying())
        SeekTo(RewindTarget(player.GetPos(), player.FrameRate()));
}

void CVideoPlayBackDialog::OnForward()
{
    ZynAviPlayer& player = Player();
    if (player.IsPlaying())
        SeekTo(ForwardTarget(player.GetPos(), player.FrameRate(), UINT(player.Frames())));
}

void CVideoPlayBackDialog::OnVolume()
{
    Player().SetVolume(m_sliderVolume.GetPos());
}

void CVideoPlayBackDialog::OnClose()
{
    if (isClip(m_nMode)) {
        // A clip that played to its end is closed too: it would hold the file and the sound.
        CloseClip();
    } else if (m_nMode == Picture) {
        if (m_bAsking)
            return;
        KeepOrDropStill();
    }
    ShowWindow(SW_HIDE);
    m_nMode = Hidden;
    if (m_waitingStill) {
        WaitingStill next = std::move(*m_waitingStill);
        m_waitingStill.reset();
        ShowStill(std::move(next.still), next.fileName, next.title);
    }
}

void CVideoPlayBackDialog::CloseClip()
{
    Player().Close();
    m_view.KillTimer(CVideoPlayBackView::kProgressTimer);
    m_bReopen = 1;
}

bool CVideoPlayBackDialog::RefusedWhileRecording(const QString& path)
{
    const std::filesystem::path recording = m_host.RecordingFile();
    if (recording.empty() || recording != std::filesystem::path(path.toStdU16String()))
        return false;
    AfxMessageBox(QStringLiteral("Recording\n"));
    return true;
}

void CVideoPlayBackDialog::KeepOrDropStill()
{
    if (!m_bStill) {
        m_view.DiscardStill();
        return;
    }
    m_bAsking = 1;
    const int answer = MessageBox(m_host.QuestionOwner(),
        text(u"Camviewer3", u"SavethisImage", u"Save this image?"), QString(), MB_OKCANCEL);
    m_bAsking = 0;
    if (answer == IDOK) {
        SaveStill();
        m_view.DiscardStill();
    }
    m_bStill = 0;
    m_host.StillClosed();
}

void CVideoPlayBackDialog::SaveStill()
{
    const paint::Bitmap* still = m_view.Still();
    const std::filesystem::path file(m_strPath.toStdU16String());
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // The still's name says its kind: a bitmap file for ".bmp", else JPEG.
    const bool bitmap
        = QString::fromStdU16String(file.extension().u16string()).compare(".bmp", Qt::CaseInsensitive) == 0;
    paint::CLSID encoder{};
    const bool saved = still && paint::GetEncoderClsid(bitmap ? u"image/bmp" : u"image/jpeg", &encoder) >= 0
        && still->Save(m_strPath, encoder) == paint::Ok;
    if (!saved)
        AfxMessageBox(QStringLiteral("Failed to save captured file"));
}

void CVideoPlayBackDialog::SeekTo(UINT frame)
{
    Player().Seek(frame);
}

void CVideoPlayBackDialog::PlaceThumb()
{
    m_thumb.SetWindowPos(
        nullptr, int(m_ptThumb.x), int(m_ptThumb.y), int(kThumbSize.cx), int(kThumbSize.cy), SWP_NOZORDER);
}

void CVideoPlayBackDialog::ShowPausePictures(bool pause)
{
    const QString stem = pause ? QStringLiteral("VideoPlayBack/VideoPlayPause")
                               : QStringLiteral("VideoPlayBack/VideoPlayStart");
    m_btnStart.LoadPNG(SkinPath(stem + "_Up.png"), 0);
    m_btnStart.LoadPNG(SkinPath(stem + "_Focus.png"), 1);
    m_btnStart.LoadPNG(SkinPath(stem + "_Down.png"), 2);
    m_btnStart.Invalidate(false);
}

void CVideoPlayBackDialog::ClipReachedEnd()
{
    ShowPausePictures(false);
    m_nMode = ClipEnded;
    m_ptThumb = POINT{kBarLeft, m_nBarTop - 3};
    PlaceThumb();
    Invalidate(false);
    m_view.Invalidate(false);
    m_view.KillTimer(CVideoPlayBackView::kProgressTimer);
}

void CVideoPlayBackDialog::RepaintBar()
{
    // The thumb lies 3 pixels above the strip and is moved by the paint.
    InvalidateRect(
        RECT{kBarLeft, m_nBarTop - 3, kBarLeft + m_nBarWidth + kThumbSize.cx, m_nBarTop + kBarHeight}, false);
}

void CVideoPlayBackDialog::OnThumbPress()
{
    Player().Stop();
    m_view.KillTimer(CVideoPlayBackView::kProgressTimer);
}

void CVideoPlayBackDialog::OnThumbDrag(int x)
{
    if (x < kBarLeft || x > kBarLeft + m_nBarWidth)
        return;
    m_ptThumb.x = x;
    SeekTo(SeekFrameAt(x, m_nBarWidth, UINT(Player().Frames())));
    RepaintBar();
}

void CVideoPlayBackDialog::OnThumbRelease()
{
    Player().Play(1.0f);
    m_view.SetTimer(CVideoPlayBackView::kProgressTimer, kPlayingPeriodMs);
    ShowPausePictures(true);
}

void CVideoPlayBackDialog::OnFullScreen()
{
    if (m_bFullScreen)
        return;
    m_rcSaved = GetWindowRect();
    const SIZE restore{m_btnRestore.m_nWidth, m_btnRestore.m_nHeight};
    const PlaybackFullScreen places = FullScreenPlaces(GetScreenSize(), restore);
    MoveWindow(places.window);
    SetRoundRegion();
    m_view.MoveWindow(places.view);
    m_btnRestore.MoveTo(int(places.restore.x), int(places.restore.y));
    m_btnRestore.ShowWindow(SW_HIDE);
    m_bFullScreen = 1;
    ShowTransportControls(SW_HIDE);
    m_view.Invalidate(false);
}

void CVideoPlayBackDialog::OnRestore()
{
    MoveWindow(13, 21, kPlaybackWidth, kPlaybackHeight);
    SetRoundRegion();
    m_view.MoveWindow(kPlaybackViewPlace);
    m_bFullScreen = 0;
    m_btnRestore.ShowWindow(SW_HIDE);
    if (isClip(m_nMode))
        ShowTransportControls(SW_SHOW);
    Invalidate(false);
    m_view.Invalidate(false);
}

BOOL CVideoPlayBackDialog::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN || msg->wParam != VK_ESCAPE)
        return CLxBaseDialog::PreTranslateMessage(msg);
    // Esc never closes the window; in full screen it goes back to where the window was.
    if (m_bFullScreen) {
        MoveWindow(m_rcSaved);
        m_view.MoveWindow(
            13, 21, int(m_rcSaved.right - m_rcSaved.left) - 26, int(m_rcSaved.bottom - m_rcSaved.top) - 85);
        m_bFullScreen = 0;
        SetRoundRegion();
        m_btnRestore.ShowWindow(SW_HIDE);
        if (isClip(m_nMode))
            ShowTransportControls(SW_SHOW);
    }
    return TRUE;
}

LRESULT CVideoPlayBackDialog::OnNcHitTest(POINT point)
{
    // While the corner is dragged the moves come as client moves, wherever the pointer is.
    if (m_corner.Dragging())
        return HTCLIENT;
    const PlaybackHit hit = HitTestPlayback(GetWindowRect(), point, m_nBarTop, m_nBarWidth);
    switch (hit) {
    case PlaybackHit::TopLeft:
    case PlaybackHit::TopRight:
    case PlaybackHit::BottomLeft:
    case PlaybackHit::BottomRight:
        m_nHit = int(hit);
        return LRESULT(hit);
    case PlaybackHit::Bar:
    case PlaybackHit::Body:
        break;
    }
    if (m_bFullScreen) {
        const SIZE restore{m_btnRestore.m_nWidth, m_btnRestore.m_nHeight};
        const bool near = NearRestoreButton(point, GetScreenSize(), restore);
        m_btnRestore.ShowWindow(near ? SW_SHOW : SW_HIDE);
        if (near)
            m_btnRestore.BringWindowToTop();
        return HTCLIENT;
    }
    if (hit == PlaybackHit::Bar) {
        m_nHit = int(PlaybackHit::Bar);
        if (isClip(m_nMode)) {
            m_thumb.ShowWindow(SW_SHOW);
            m_thumb.BringWindowToTop();
        }
        return HTCLIENT;
    }
    m_nHit = int(PlaybackHit::Body);
    m_thumb.ShowWindow(SW_HIDE);
    return HTCAPTION;
}

LRESULT CVideoPlayBackDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool corner = m_nHit == int(PlaybackHit::BottomRight) && !m_bFullScreen;
    if (m_corner.TakeNonClient(*this, message, lParam, corner)) {
        if (message == WM_NCLBUTTONDOWN)
            m_ptLastScreen = m_corner.m_ptPress;
        return 0;
    }
    return CLxBaseDialog::WindowProc(message, wParam, lParam);
}

void CVideoPlayBackDialog::OnLButtonDown(UINT flags, POINT point)
{
    if (m_nHit == int(PlaybackHit::Bar) && isClip(m_nMode)) {
        SeekTo(SeekFrameAt(int(point.x), m_nBarWidth, UINT(Player().Frames())));
        RepaintBar();
    }
    CLxBaseDialog::OnLButtonDown(flags, point);
}

void CVideoPlayBackDialog::OnMouseMove(UINT flags, POINT point)
{
    if (m_corner.NewPoint(point))
        ResizeBy(ClientToScreen(point));
    CLxBaseDialog::OnMouseMove(flags, point);
}

void CVideoPlayBackDialog::ResizeBy(POINT screenPoint)
{
    const int dx = int(screenPoint.x - m_ptLastScreen.x);
    const RECT work = GetWorkArea();
    const auto resized
        = ResizePlayback(m_view.GetWindowRect(), dx, SIZE{work.right - work.left, work.bottom - work.top});
    if (!resized)
        return;
    // Only a step that was taken moves the reference, so the corner stays under the pointer.
    m_ptLastScreen = screenPoint;
    MoveWindow(resized->window);
    SetRoundRegion();
    m_view.MoveWindow(13, 21, int(resized->view.cx), int(resized->view.cy));
    m_nBarWidth += resized->barWidthChange;
    m_nBarTop += resized->barTopChange;
    for (const BorderButton& b : kBorderButtons) {
        CHoverPNGButton& button = this->*b.button;
        const RECT r = button.GetWindowRect();
        const POINT at = ScreenToClient(POINT{r.left, r.top});
        button.MoveTo(int(at.x) + dx, 1);
    }
    for (size_t i = 0; i < std::size(kTransportButtons); ++i) {
        CHoverPNGButton& button = this->*kTransportButtons[i].button;
        const RECT r = button.GetWindowRect();
        const POINT at = ScreenToClient(POINT{r.left, r.top});
        button.MoveTo(resized->transportX[i], int(at.y) + resized->barTopChange);
    }
    const RECT slider = m_sliderVolume.GetWindowRect();
    const POINT sliderAt = ScreenToClient(POINT{slider.left, slider.top});
    m_sliderVolume.MoveWindow(resized->volumeX, int(sliderAt.y) + resized->barTopChange,
        int(slider.right - slider.left), int(slider.bottom - slider.top));
    m_sliderVolume.Invalidate(false);
    Invalidate(false);
}

void CVideoPlayBackDialog::OnLButtonUp(UINT flags, POINT point)
{
    if (m_corner.End(*this)) {
        m_nHit = 0;
        SetRoundRegion();
    }
    CLxBaseDialog::OnLButtonUp(flags, point);
}

BOOL CVideoPlayBackDialog::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

void CVideoPlayBackDialog::OnPaint(QPainter& dc)
{
    const RECT r = GetClientRect();
    const int w = int(r.right - r.left);
    const int h = int(r.bottom - r.top);
    QImage frame(w, h, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    PaintFrame(painter, w, h);
    PaintTitle(painter);
    if (isClip(m_nMode))
        PaintBar(painter);
    painter.end();
    dc.drawImage(0, 0, frame);
}

void CVideoPlayBackDialog::PaintFrame(QPainter& painter, int w, int h)
{
    // Pictures that fail to load are drawn as nothing.
    const auto picture = [this](const char* name) { return QImage(SkinPath(QString::fromLatin1(name))); };
    const auto draw = [&painter](const QImage& image, int x, int y, int width, int height) {
        if (!image.isNull() && width > 0 && height > 0)
            painter.drawImage(QRect(x, y, width, height), image);
    };
    const QImage leftTop = picture("VideoPlayBack/LeftTop.png");
    const QImage leftBottom = picture("Border/LeftBottom.png");
    const QImage rightBottom = picture("Border/RightBottom.png");
    const QImage bottom
        = picture(m_nMode == ClipOpen ? "VideoPlayBack/BottomSide.png" : "Border/BottomSide.png");
    const int side = leftTop.width();
    const int top = leftTop.height();
    const int low = leftBottom.height();
    draw(leftTop, 0, 0, side, top);
    draw(picture("VideoPlayBack/TopSide.png"), side, 0, w - 2 * side, top);
    draw(picture("VideoPlayBack/RightTop.png"), w - side, 0, side, top);
    draw(picture("VideoPlayBack/LeftSide.png"), 0, top, side, h - top - low);
    draw(picture("VideoPlayBack/RightSide.png"), w - side, top, side, h - top - low);
    draw(bottom, leftBottom.width(), h - low, w - leftBottom.width() - rightBottom.width(), low);
    draw(leftBottom, 0, h - low, leftBottom.width(), low);
    draw(rightBottom, w - rightBottom.width(), h - low, rightBottom.width(), rightBottom.height());
    const QImage logo = picture("VideoPlayBack/QuorMediaLogo.png");
    draw(logo, w - side - 2 - logo.width(), h - low + 20, logo.width(), logo.height());
    const QImage icon = picture("Border/SmallIcon.png");
    draw(icon, side + 2, 2, icon.width(), icon.height());
}

void CVideoPlayBackDialog::PaintTitle(QPainter& painter)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0xFF, 0, 0));
    const int side = QImage(SkinPath("VideoPlayBack/LeftTop.png")).width();
    if (m_bStill) {
        painter.drawText(QPoint(side + 13, 1 + painter.fontMetrics().ascent()), m_strStillTitle);
        return;
    }
    const RECT help = m_btnAbout.GetWindowRect();
    const int right = int(ScreenToClient(POINT{help.left, help.top}).x);
    painter.save();
    const QRect box(30, 0, right - 30, 20);
    painter.setClipRect(box);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, m_strPath);
    painter.restore();
}

void CVideoPlayBackDialog::PaintBar(QPainter& painter)
{
    const QImage track(SkinPath("VideoPlayBack/Slider_RecPlayTime_Disable.png"));
    const QImage played(SkinPath("VideoPlayBack/Slider_RecPlayTime_Down.png"));
    if (!m_bFullScreen && !track.isNull())
        painter.drawImage(QRect(kBarLeft, m_nBarTop, m_nBarWidth, track.height()), track);
    int width = 0;
    ZynAviPlayer& player = Player();
    if (player.IsPlaying()) {
        width = PlayedWidth(player.GetPos(), m_nBarWidth, UINT(player.Frames()));
        m_ptThumb = POINT{kBarLeft + width, m_nBarTop - 3};
        PlaceThumb();
    } else if (m_thumb.m_bDragging) {
        PlaceThumb();
        width = int(m_ptThumb.x) - kBarLeft;
    }
    if (width > 0 && !played.isNull())
        painter.drawImage(QRect(kBarLeft, m_nBarTop, width, played.height()), played);
}

} // namespace viewer
