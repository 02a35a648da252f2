/*
 * Runs the viewer's frame window: it draws the skin border, turns button, task bar and Esc input
 * into commands, and keeps the live view fitted inside the border. Pointer input goes through
 * OnNcHitTest, which records the hit that WindowProc hands to the corner drag; OnMouseMove then
 * resizes and OnLButtonUp finishes. Full screen pushes the border off the screen and remembers the
 * old rectangle for the way back. Whatever concerns recording, quitting or the docked panels is
 * asked of the host, which must outlive the dialog.
 */
#include "viewer/CMainDialog.h"

#include "platform/ui/ScreenMetrics.h"
#include "support/strings/Langtable.h"
#include "viewer/CViewDialog.h"
#include "viewer/ViewerRules.h"
#include "whiteboard/shell/common/CompanionLauncher.h"
#include "whiteboard/shell/common/GeneralKey.h"

#include <QEvent>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace viewer {

namespace {

DialogTemplate mainTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Camviewer3");
    t.rect = RECT{0, 0, CMainDialog::kWidth, CMainDialog::kHeight};
    t.style = WS_POPUP;
    // The four buttons share one provisional rectangle; OnInitDialog moves each to its own x from
    // the kButtons table.
    for (UINT id : {CMainDialog::IDC_ABOUT, CMainDialog::IDC_MINIMIZE, CMainDialog::IDC_FULLSCREEN,
             CMainDialog::IDC_CLOSE})
        t.controls.push_back({id, ControlKind::OwnerDrawButton, RECT{0, 1, 22, 20}, {}, {}, {}});
    return t;
}

QString text(const char16_t* key, const char16_t* fallback)
{
    return QString::fromUtf16(zynGetString(u"Camviewer3", key, fallback));
}

// One row per border button. The member pointer lets OnInitDialog and ApplyLanguage loop over the
// table; x is the position at the start-up width of 666.
struct BorderButton {
    CHoverPNGButton CMainDialog::*button;
    const char* up;
    const char* focus;
    int x;
    const char16_t* key;
    const char16_t* fallback;
};

constexpr BorderButton kButtons[] = {
    {&CMainDialog::m_btnAbout, "Border/About_Up.png", "Border/About_Focus.png", 529, u"Help", u"Help"},
    {&CMainDialog::m_btnMinimize, "Border/Minimize_Up.png", "Border/Minimize_Focus.png", 554, u"Minimize",
        u"Minimize"},
    {&CMainDialog::m_btnFullScreen, "Border/FullSrc_Up.png", "Border/FullSrc_Focus.png", 578, u"FullScreen",
        u"Full Screen"},
    {&CMainDialog::m_btnClose, "Border/Close_Up.png", "Border/Close_Focus.png", 602, u"Close", u"Close"},
};

// The dialog's window as the window system moves it and changes its state (the task bar's
// minimise, maximise and restore).
class StateWatch : public QObject {
public:
    StateWatch(QWidget* widget, std::function<void()> moved, std::function<void()> maximized)
        : moved_(std::move(moved))
        , maximized_(std::move(maximized))
    {
        widget->installEventFilter(this);
    }

protected:
    // Only observes: returning false lets the widget handle every event as usual. The watcher is
    // also the context of the delayed call, so Qt drops that call if the watcher is destroyed
    // first.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move)
            moved_();
        else if (event->type() == QEvent::WindowStateChange
            && static_cast<QWidget*>(watched)->windowState().testFlag(Qt::WindowMaximized))
            // After the state change has run its course: the restore it asks for is a new one.
            QTimer::singleShot(0, this, maximized_);
        return false;
    }

private:
    std::function<void()> moved_;
    std::function<void()> maximized_;
};

} // namespace

// With main at (100, 50)-(766, 615) and along 0, a panel on the right edge goes to (766, 50) and
// one on the bottom edge to (100, 615). A panel without a window is left alone.
void FollowMainDialog(CWnd& panel, const RECT& main, DockEdge edge, int along)
{
    if (!panel.GetSafeHwnd())
        return;
    const bool right = edge == DockEdge::Right;
    const int x = right ? int(main.right) : int(main.left) + along;
    const int y = right ? int(main.top) + along : int(main.bottom);
    const RECT now = panel.GetWindowRect();
    // A panel already in place is not moved again, which spares needless window calls when moves
    // are reported repeatedly.
    if (now.left != x || now.top != y)
        panel.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CMainDialog::CMainDialog(std::filesystem::path installFolder, std::filesystem::path skinFolder, Host& host)
    : CLxBaseDialog(mainTemplate())
    , m_installFolder(std::move(installFolder))
    , m_skinFolder(std::move(skinFolder))
    , m_host(host)
{
}

// The header only forward-declares QObject, so the destructor is defined here, where the
// unique_ptr can delete a complete type.
CMainDialog::~CMainDialog() = default;

QString CMainDialog::SkinPath(const char* relative) const
{
    return QString::fromStdU16String((m_skinFolder / relative).u16string());
}

bool CMainDialog::CreateMain()
{
    return Create(nullptr);
}

void CMainDialog::DoDataExchange()
{
    DDX_Control(IDC_CLOSE, m_btnClose);
    DDX_Control(IDC_ABOUT, m_btnAbout);
    DDX_Control(IDC_MINIMIZE, m_btnMinimize);
    DDX_Control(IDC_FULLSCREEN, m_btnFullScreen);
}

BOOL CMainDialog::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    const int screenWidth = int(GetScreenSize().cx);
    // Centres by halves: on a screen 1920 wide, x is 960 - 333 = 627.
    MoveWindow(screenWidth / 2 - kWidth / 2, 0, kWidth, kHeight);
    for (const BorderButton& b : kButtons) {
        CHoverPNGButton& button = this->*b.button;
        button.LoadPNG(SkinPath(b.up), 0);
        button.LoadPNG(SkinPath(b.focus), 2);
        button.m_nHoverStyle = 2;
        button.MoveTo(b.x, 1);
    }
    ApplyLanguage();
    SetWindowText(QStringLiteral("Camviewer3"));
    WatchWindowState();
    return TRUE;
}

// The callbacks capture this dialog, so it owns the watcher. As the last member declared, the
// watcher is destroyed first, while the m_corner it reads still exists. Without a widget there is
// nothing to watch.
void CMainDialog::WatchWindowState()
{
    if (QWidget* widget = GetWidget())
        m_pStateWatch = std::make_unique<StateWatch>(
            widget,
            [this] {
                // A corner drag moves the panels once, when it is let go.
                if (!m_corner.Dragging())
                    m_host.MainDialogMoved();
            },
            [this] { OnSysCommand(SC_MAXIMIZE); });
}

void CMainDialog::OnSysCommand(UINT code)
{
    switch (code) {
    case SC_CLOSE:
        OnClose();
        break;
    case SC_MINIMIZE:
        ShowWindow(SW_SHOWMINIMIZED);
        break;
    case SC_MAXIMIZE:
        // The task bar's Maximize is Full Screen, as the border button.
        ShowWindow(SW_RESTORE);
        OnFullScreen();
        break;
    case SC_RESTORE:
        ShowWindow(SW_RESTORE);
        break;
    default:
        break;
    }
}

// Sets nothing but tooltips, so it can be called again after a language change without rebuilding
// the buttons.
void CMainDialog::ApplyLanguage()
{
    for (const BorderButton& b : kButtons)
        (this->*b.button).SetTooltip(text(b.key, b.fallback));
}

// Stores the text without repainting; OnPaint draws it only while the host reports a recording.
void CMainDialog::SetCaptionText(const QString& caption)
{
    m_strCaption = caption;
}

BOOL CMainDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_CLOSE:
        OnClose();
        return TRUE;
    case IDC_MINIMIZE:
        OnMinimize();
        return TRUE;
    case IDC_ABOUT:
        OnHelp();
        return TRUE;
    case IDC_FULLSCREEN:
        OnFullScreen();
        return TRUE;
    default:
        return CLxBaseDialog::OnCommand(wParam, lParam);
    }
}

// When the host refuses, the window is shown again and stays open. The dialog never destroys
// itself here; ending the program is left to Quit.
void CMainDialog::OnClose()
{
    if (!m_host.StopRecordingForClose()) {
        ShowWindow(SW_SHOW);
        return;
    }
    m_host.Quit();
}

void CMainDialog::OnMinimize()
{
    ShowWindow(SW_SHOWMINIMIZED);
}

void CMainDialog::OnHelp()
{
    // The language is read again: the whiteboard may have switched it since start-up.
    CompanionLauncher().OpenFile(HelpPage(m_installFolder, ReadLanguageSetting()));
}

// Makes the dialog larger than the screen so that its border lies outside. On 1920 x 1080 it
// becomes 1946 x 1165 at (-13, -21), and the view at (13, 21) inside it covers exactly the screen.
// The 85 extra rows are 21 above and 64 below.
void CMainDialog::OnFullScreen()
{
    // A second call would overwrite m_rcSaved with the full-screen rectangle and lose the way
    // back.
    if (m_bFullScreen)
        return;
    m_rcSaved = GetWindowRect();
    const SIZE screen = GetScreenSize();
    MoveWindow(-13, -21, int(screen.cx) + 26, int(screen.cy) + 85);
    SetRoundRegion();
    if (m_pView) {
        m_pView->MoveWindow(13, 21, int(screen.cx), int(screen.cy));
        m_pView->PlaceReturnButton(int(screen.cx));
    }
    m_bFullScreen = 1;
}

// The view's size follows from the saved rectangle less the border: 666 x 565 gives 640 x 480.
// Does nothing outside full screen, so Esc can call it at any time.
void CMainDialog::EndFullScreen()
{
    if (!m_bFullScreen)
        return;
    MoveWindow(m_rcSaved);
    const int width = int(m_rcSaved.right - m_rcSaved.left);
    const int height = int(m_rcSaved.bottom - m_rcSaved.top);
    if (m_pView) {
        m_pView->MoveWindow(13, 21, width - 26, height - 85);
        m_pView->HideReturnButton();
    }
    SetRoundRegion();
    m_bFullScreen = 0;
}

LRESULT CMainDialog::OnNcHitTest(POINT screenPoint)
{
    // While the corner is dragged the moves come as client moves, wherever the pointer is.
    if (m_corner.Dragging())
        return HTCLIENT;
    const BorderHitResult r = HitTestBorder(GetWindowRect(), screenPoint, false);
    // Kept for WindowProc, which uses it to tell whether a non-client message belongs to the
    // corner.
    m_nHit = r.recorded;
    switch (r.hit) {
    case BorderHit::Nowhere:
        return HTNOWHERE;
    case BorderHit::Client:
        return HTCLIENT;
    case BorderHit::BottomRight:
        // 17 is HTBOTTOMRIGHT, the window system's code for the bottom-right sizing corner.
        return LRESULT(17);
    case BorderHit::Caption:
        break;
    }
    // Answering caption lets the window system move the borderless dialog by its border.
    return HTCAPTION;
}

// The corner drag sees each message before the base class; one it takes ends here, so the base
// class does not act on it as well.
LRESULT CMainDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_corner.TakeNonClient(*this, message, lParam, m_nHit == CornerDrag::kCornerCode))
        return 0;
    return CLxBaseDialog::WindowProc(message, wParam, lParam);
}

void CMainDialog::OnMouseMove(UINT flags, POINT point)
{
    if (m_corner.NewPoint(point))
        ResizeTo(ClientToScreen(point));
    CLxBaseDialog::OnMouseMove(flags, point);
}

// Computes the new size from the view, not the dialog, and fits dialog, view and buttons to it.
// Without a view, or when the calculation yields no result, everything stays as it is.
void CMainDialog::ResizeTo(POINT screenPoint)
{
    if (!m_pView)
        return;
    const RECT work = GetWorkArea();
    const auto resized = ResizeFromCorner(
        m_pView->GetWindowRect(), screenPoint, SIZE{work.right - work.left, work.bottom - work.top});
    if (!resized)
        return;
    MoveWindow(resized->dialog);
    SetRoundRegion();
    m_pView->MoveWindow(13, 21, int(resized->view.cx), int(resized->view.cy));
    // The buttons are children and moved along with the dialog, so their client positions are
    // still the old ones; each is shifted by the same offset and stays at y = 1.
    for (CHoverPNGButton* button : {&m_btnAbout, &m_btnMinimize, &m_btnFullScreen, &m_btnClose}) {
        const RECT r = button->GetWindowRect();
        const POINT at = ScreenToClient(POINT{r.left, r.top});
        button->MoveTo(int(at.x) + resized->buttonOffset, 1);
    }
    Invalidate(false);
}

void CMainDialog::OnLButtonUp(UINT flags, POINT point)
{
    if (m_corner.End(*this)) {
        // Forgets the corner hit so that a later press needs a fresh hit test. The watcher kept
        // quiet during the drag, so the panels are told here, once.
        m_nHit = 0;
        m_host.MainDialogMoved();
        SetRoundRegion();
    }
    CLxBaseDialog::OnLButtonUp(flags, point);
}

// Reports the background as erased, since OnPaint fills the whole client area; erasing first could
// flicker.
BOOL CMainDialog::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

// Composes the border in an off-screen image and copies it in one go, so half-drawn states do not
// show. The skin pictures are read again at each paint.
void CMainDialog::OnPaint(QPainter& dc)
{
    const RECT r = GetClientRect();
    const int w = int(r.right - r.left);
    const int h = int(r.bottom - r.top);
    QImage frame(w, h, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    // Pictures that fail to load are drawn as nothing.
    const auto picture = [this](const char* name) { return QImage(SkinPath(name)); };
    const QImage leftTop = picture("Border/LeftTop.png");
    const QImage leftBottom = picture("Border/LeftBottom.png");
    // The left corners' sizes also serve the right side. A corner that failed to load counts as 0
    // wide and high, and the sides stretch accordingly.
    const int wT = leftTop.width();
    const int hT = leftTop.height();
    const int wB = leftBottom.width();
    const int hB = leftBottom.height();
    const auto draw = [&painter](const QImage& image, int x, int y, int width, int height) {
        if (!image.isNull())
            painter.drawImage(QRect(x, y, width, height), image);
    };
    draw(leftTop, 0, 0, wT, hT);
    // Sides overlap the corners so that no gap shows. With w = 666 and wT = 20 the top runs from
    // 18 to 647, one column into the right corner, which is drawn afterwards and covers it.
    draw(picture("Border/TopSide.png"), wT - 2, 0, w - 2 * wT + 3, hT);
    draw(picture("Border/RightTop.png"), w - wT, 0, wT, hT);
    draw(picture("Border/RightSide.png"), w - wT, hT, wT, h - hT - hB + 3);
    draw(picture("Border/RightBottom.png"), w - wT, h - hB, wB, hB);
    draw(picture("Border/BottomSide.png"), wT, h - hB, w - 2 * wT + 3, hB);
    const QImage logo = picture("Border/QuorMediaLogo.png");
    draw(logo, w - wT - 2 - logo.width(), h - hB + 20, logo.width(), logo.height());
    draw(leftBottom, 0, h - hB, wB, hB);
    // Drawn after the bottom-left corner, so its three extra rows lie over that corner; on the
    // right the corner covers the side instead.
    draw(picture("Border/LeftSide.png"), 0, hT, wT, h - hT - hB + 3);
    const QImage icon = picture("Border/Icon.png");
    draw(icon, 0, 0, icon.width(), icon.height());
    if (m_host.RecordingShown()) {
        QFont font(QStringLiteral("Times New Roman"));
        font.setPointSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0xFF, 0, 0));
        painter.drawText(QRect(90, 1, 280, 19), Qt::AlignLeft | Qt::AlignVCenter, m_strCaption);
    }
    // Painting on the frame has to end before the frame itself is used as a source.
    painter.end();
    dc.drawImage(0, 0, frame);
}

// Esc counts as handled even outside full screen, because a dialog normally turns it into Cancel.
BOOL CMainDialog::PreTranslateMessage(MSG* msg)
{
    // Esc never closes the viewer's main window; it ends full screen.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
        EndFullScreen();
        return TRUE;
    }
    return CLxBaseDialog::PreTranslateMessage(msg);
}

} // namespace viewer
