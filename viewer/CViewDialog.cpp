/*
 * Turns the live picture's notifications into repaints of a child window and hands its mouse input
 * on. A notification sets a flag and posts kRepaint; the handler clears the flag and invalidates,
 * and OnPaint draws the pixels under the picture lock, then asks for the next picture, which keeps
 * the cycle going. Presses and releases go to the mouse route first, then to the annotation tools
 * and the base class. Moves also drive the pointer watch and, in full screen, the Return button in
 * the screen's corner.
 */
#include "viewer/CViewDialog.h"

#include "platform/ui/ScreenMetrics.h"
#include "support/strings/Langtable.h"
#include "viewer/annotation/AnnotationTools.h"
#include "whiteboard/camera/live/LiveImageSubject.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace viewer {

namespace {

constexpr UINT kRepaint = WM_USER + 140;

DialogTemplate viewTemplate()
{
    DialogTemplate t;
    t.title = QString();
    t.rect = CViewDialog::kPlace;
    t.style = WS_CHILD;
    t.controls.push_back(
        {CViewDialog::IDC_RETURN, ControlKind::OwnerDrawButton, RECT{0, 0, 48, 48}, {}, {}, {}});
    return t;
}

} // namespace

CViewDialog::CViewDialog(std::filesystem::path skinFolder, Source source)
    : CDialog(viewTemplate())
    , m_skinFolder(std::move(skinFolder))
    , m_source(std::move(source))
{
}

// The picture was given this view's bare pointer, so it is detached here as well as in OnDestroy:
// the observer must be gone from the subject before the object is.
CViewDialog::~CViewDialog()
{
    m_source.picture.Detach(this);
}

bool CViewDialog::CreateView(CWnd* mainDialog)
{
    return Create(mainDialog);
}

void CViewDialog::DoDataExchange()
{
    DDX_Control(IDC_RETURN, m_btnReturn);
}

BOOL CViewDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    const auto skin
        = [this](const char* name) { return QString::fromStdU16String((m_skinFolder / name).u16string()); };
    m_btnReturn.LoadPNG(skin("Border/Return_Up.png"), 0);
    m_btnReturn.LoadPNG(skin("Border/Return_Focus.png"), 2);
    m_btnReturn.m_nHoverStyle = 2;
    m_btnReturn.ShowWindow(SW_HIDE);
    AddMessageHandler(kRepaint, [this](WPARAM, LPARAM) {
        // Cleared before the repaint is asked for, so a picture arriving from here on can post the
        // next message.
        m_bRepaintPosted = 0;
        Invalidate(false);
        return LRESULT(0);
    });
    // Attached only after the kRepaint handler is in place, because a notification may post that
    // message at once.
    m_source.picture.Attach(this);
    MoveWindow(kPlace);
    ShowWindow(SW_SHOW);
    // Asks for the first picture; later requests come from OnPaint after it has drawn one.
    m_source.picture.RequestRefresh();
    return TRUE;
}

BOOL CViewDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_RETURN) {
        m_source.endFullScreen();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CViewDialog::PlaceReturnButton(int screenWidth)
{
    m_btnReturn.MoveTo(screenWidth - 70, 30);
}

void CViewDialog::HideReturnButton()
{
    m_btnReturn.ShowWindow(SW_HIDE);
    Invalidate(false);
}

// A press the route takes ends here: neither the annotation tools nor the base class see it.
// OnLButtonUp keeps the same order.
void CViewDialog::OnLButtonDown(UINT flags, POINT point)
{
    if (m_mouseRoute && m_mouseRoute(WM_LBUTTONDOWN, flags, point))
        return;
    if (m_pAnnotations)
        m_pAnnotations->OnViewPress(*this, flags, point);
    CDialog::OnLButtonDown(flags, point);
}

void CViewDialog::OnLButtonUp(UINT flags, POINT point)
{
    if (m_mouseRoute && m_mouseRoute(WM_LBUTTONUP, flags, point))
        return;
    if (m_pAnnotations)
        m_pAnnotations->OnViewRelease(*this, flags, point);
    CDialog::OnLButtonUp(flags, point);
}

// Unlike a press or release, a move goes on whatever the route answers, so the annotation tools
// and the Return button's corner test see it too.
void CViewDialog::OnMouseMove(UINT flags, POINT point)
{
    if (m_pointerWatch)
        m_pointerWatch(ClientToScreen(point));
    if (m_mouseRoute)
        m_mouseRoute(WM_MOUSEMOVE, flags, point);
    if (m_pAnnotations)
        m_pAnnotations->OnViewMove(*this, point);
    if (m_source.fullScreen()) {
        const POINT screen = ClientToScreen(point);
        const int screenWidth = int(GetScreenSize().cx);
        // Tested in screen coordinates, with kReturnZone as the side of the square. On a screen
        // 1920 wide the button shows for x from 1820 and y below 100; PlaceReturnButton puts it at
        // 1850, 30.
        const bool inCorner = screen.x >= screenWidth - kReturnZone && screen.y < kReturnZone;
        if (inCorner) {
            m_btnReturn.ShowWindow(SW_SHOW);
            m_btnReturn.BringWindowToTop();
        } else if (m_btnReturn.IsWindowVisible()) {
            m_btnReturn.ShowWindow(SW_HIDE);
        }
    }
    CDialog::OnMouseMove(flags, point);
}

void CViewDialog::OnDestroy()
{
    m_source.picture.Detach(this);
}

// Notifications without data cause no repaint; the overload with data does that work.
void CViewDialog::getSubjectDidChanged(const Subject*) { }

void CViewDialog::getSubjectDidChanged(const Subject*, void*)
{
    // On the camera's thread: the repaint is the UI thread's, asked for once at a time.
    if (!m_bRepaintPosted.exchange(1))
        PostMessage(kRepaint);
}

QString CViewDialog::NotConnectedText()
{
    return QString::fromUtf16(
        zynGetString(u"Camviewer3", u"DoccamNotConnected", u"Doc-cam is not connected."));
}

// Draws at the requested size, and OnPaint then stretches the result to the window as it does a
// camera picture. The logo is centred, and the bar with the text hangs below it.
QImage CViewDialog::Placeholder(QSize size) const
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QImage logo(
        QString::fromStdU16String((m_skinFolder / "ControlPanel/Common/CamviewerLogo-B.png").u16string()));
    const int centreX = size.width() / 2;
    const QRect logoBox(
        centreX - logo.width() / 2, (size.height() - logo.height()) / 2, logo.width(), logo.height());
    if (!logo.isNull())
        painter.drawImage(logoBox.topLeft(), logo);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(16);
    painter.setFont(font);
    const QString text = NotConnectedText();
    const QRect measured
        = QFontMetrics(font).boundingRect(QRect(0, 0, 1000, 100), Qt::AlignLeft | Qt::AlignTop, text);
    const int tw = measured.width();
    const int th = measured.height();
    // QRect::bottom() is the last row inside the box, so the 1 steps below the logo and the 20 is
    // the gap. With a width of 640 and text 200 wide, the bar runs from x 210 for 220 pixels and
    // the text starts at 220. A logo that fails to load has size 0, which puts the bar 20 below
    // the middle.
    const QRect bar(centreX - (tw + 20) / 2, logoBox.bottom() + 1 + 20, tw + 20, th);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x75, 0x75, 0x75));
    painter.drawRect(bar);
    // The two circles, half the bar's height in radius, round off its ends.
    painter.drawEllipse(QPoint(bar.left(), bar.center().y()), th / 2, th / 2);
    painter.drawEllipse(QPoint(bar.right() + 1, bar.center().y()), th / 2, th / 2);
    painter.setPen(QColor(0xFE, 0xFE, 0xFE));
    painter.drawText(QRect(bar.left() + 10, bar.top(), tw, th), Qt::AlignLeft | Qt::AlignTop, text);
    return picture;
}

// Reports the background as done: OnPaint covers the whole client area, and erasing first would
// only flicker.
BOOL CViewDialog::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

void CViewDialog::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    const QRect target(0, 0, int(client.right - client.left), int(client.bottom - client.top));
    dc.setRenderHint(QPainter::SmoothPixmapTransform);
    // The placeholder path returns without asking for a picture, so the next repaint has to come
    // from a notification or another invalidation.
    if (!m_source.showsCamera()) {
        LiveImageSubject& live = m_source.picture;
        dc.drawImage(target, Placeholder(QSize(live.Width(), live.Height())));
        return;
    }
    {
        // The QImage only wraps the subject's pixels and copies nothing, so the drawing has to
        // finish before the lock is released. The block ends the lock before RequestRefresh is
        // called.
        CriticalSectionGuard lock(m_source.pictureLock);
        LiveImageSubject& live = m_source.picture;
        const QImage shown(reinterpret_cast<const uchar*>(live.Pixels()), live.Width(), live.Height(),
            QImage::Format_ARGB32);
        dc.drawImage(target, shown);
    }
    m_source.picture.RequestRefresh();
}

} // namespace viewer
