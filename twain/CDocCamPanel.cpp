/*
 * Shows the document camera's picture in a window with its controls, a message laid over the
 * picture and a full-screen mode. Buttons are built from a table and known by command id; their
 * events go on to m_controls, which is given the panel and can act on it through the id methods
 * such as Enable. New frames and stills replace m_pCurrentFrame under m_frameLock, once the
 * painter's mark on the old one is gone. The frame timer turns a changed frame count into a
 * repaint, and the refresh timer ages the message and runs the idle work.
 */
#include "twain/CDocCamPanel.h"

#include "platform/base/Dib.h"
#include "platform/base/TickCount.h"
#include "platform/settings/AppProfile.h"
#include "platform/shell/LinkOpener.h"
#include "platform/ui/MessageBox.h"
#include "support/skin/SkinMessages.h"
#include "support/skin/SkinWidget.h"
#include "twain/CTarvexApp.h"
#include "twain/FrameConversions.h"
#include "twain/SourceBitmaps.h"
#include "twain/SourceStrings.h"
#include "twain/TwainSource.h"

#include <QColor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>
#include <utility>

namespace {

// One row of the control table: command, kind, position, pictures (normal, hover, disabled,
// pressed or first state, second state), and the tooltip's section, key and default text.
struct ControlRow {
    WORD id;
    int kind;
    int x, y;
    UINT pictures[5];
    int states;
    const char16_t* section;
    const char16_t* key;
    const char16_t* text;
};

// In the order the buttons are created.
constexpr ControlRow kButtonTable[16] = {
    {kCmdAutoFocus, ZynButton::PushButton, 603, 180, {162, 161, 159, 160}, 1, u"CDocCamPanel",
        u"tipAutoFocus", u"Auto focus"},
    {kCmdZoomIn, ZynButton::PressButton, 727, 133, {166, 165, 163, 164}, 1, u"CDocCamPanel", u"tipZoomIn",
        u"Zoom in"},
    {kCmdZoomOut, ZynButton::PressButton, 603, 133, {170, 169, 167, 168}, 1, u"CDocCamPanel", u"tipZoomOut",
        u"Zoom out"},
    {kCmdZoomReset, ZynButton::PushButton, 686, 180, {179, 178, 176, 177}, 1, u"CDocCamPanel",
        u"tipZoomingReset", u"Zooming reset"},
    {kCmdCapture, ZynButton::PushButton, 601, 350, {631, 632, 630, 629}, 1, u"CMainFrame", u"tipSnapshot",
        u"Image capture"},
    {kCmdHighQuality, ZynButton::PushButton, 686, 350, {675, 676, 674, 673}, 1, u"CMainFrame",
        u"tipHQSnapshot", u"High Quality Capture"},
    {kCmdClose, ZynButton::PushButton, 645, 394, {635, 636, 634, 633}, 1, nullptr, nullptr, u"Close"},
    {kCmdAbout, ZynButton::PushButton, 704, 5, {639, 640, 638, 637}, 1, nullptr, nullptr, u"About"},
    {kCmdFullScreen, ZynButton::PushButton, 727, 5, {660, 659, 657, 658}, 1, nullptr, nullptr,
        u"Full screen"},
    {kCmdTitleClose, ZynButton::PushButton, 750, 5, {643, 644, 642, 641}, 1, nullptr, nullptr, u"Close"},
    {kCmdFreeze, ZynButton::PushButton, 601, 234, {647, 648, 646, 645}, 1, u"CDocCamPanel", u"tipFreeze",
        u"Freeze"},
    {kCmdRotate, ZynButton::PushButton, 656, 234, {664, 663, 661, 662}, 1, u"CDocCamPanel",
        u"tipRotatedDisplay", u"Rotated display"},
    {kCmdMirror, ZynButton::PushButton, 711, 234, {668, 667, 665, 666}, 1, u"CDocCamPanel",
        u"tipMirroredDisplay", u"Mirrored display"},
    {kCmdColorMode, ZynButton::OwnerCheck, 601, 284, {174, 173, 171, 172, 175}, 2, u"CDocCamPanel",
        u"tipColorDisplay", u"Color display"},
    {kCmdAutoExposure, ZynButton::PushButton, 656, 284, {655, 656, 654, 653}, 1, u"CDocCamPanel",
        u"tipAutoExposureControl", u"Auto exposure control"},
    {kCmdAutoWhiteBalance, ZynButton::PushButton, 711, 284, {651, 652, 650, 649}, 1, u"CDocCamPanel",
        u"tipAutoWhiteBalancing", u"Auto White Balancing"},
};

constexpr COLORREF kKey = RGB(255, 0, 255);

QString Text(const char16_t* section, const char16_t* key, const char16_t* fallback)
{
    // Without a section or key there is nothing to look up, and the row's own text is used, as for
    // the Close, About and Full screen buttons.
    if (!section || !key)
        return QString::fromUtf16(fallback);
    return QString::fromUtf16(zynGetString(section, key, fallback));
}

// The placement the window keeps of itself, as the source's profile.
AppProfile SourceProfile()
{
    return AppProfile(u"QuorMedia", u"scansource");
}

} // namespace

void CBasePanel::OnInitialUpdate(ZynDocCamController*) { }
void CBasePanel::OnUpdate(ZynDocCamController*) { }

// The current frame starts as a real buffer, so MakeCurrent and MakeStillCurrent can look at its
// drawing mark before a first frame has come.
CDocCamPanel::CDocCamPanel()
    : m_pCurrentFrame(&m_liveFrame1)
    , m_controls(*this, *this, theApp)
{
}

CDocCamPanel::~CDocCamPanel()
{
    // Closed here while this class's overrides still answer: from the base destructor,
    // OnDestroyWindow would no longer be reached. The restore panel is freed afterwards, since
    // OnDestroyWindow still uses it.
    DestroyWindow();
    m_pCancelPanel.reset();
}

BOOL CDocCamPanel::CreateCameraWindow(HWND owner)
{
    if (GetWidget())
        return TRUE;
    SetPanelStyle(Draggable | KeysToParent);
    const QImage face = LoadSourceBitmap(zynPickResource(m_docCamPanelBmpTable, 68));
    // The framed form needs an owner; an application that names none owns it itself.
    if (!CreatePanel(QStringLiteral("QuorPlus DocCam TWAIN"), 50, 50, nullptr, QString(), face, kKey, TRUE,
            owner ? owner : HWND(1)))
        return FALSE;
    // Where the window was when it last closed, when that is a size it takes and it would be
    // seen on a screen.
    const AppProfile profile = SourceProfile();
    // INT_MIN stands for nothing stored, as 0 and negative positions are real ones: a screen left
    // of the primary one has x below 0. The size defaults to 0 and so fails the minimum test by
    // itself.
    const int x = int(profile.GetProfileInt(u"Settings", u"XPos", INT_MIN));
    const int y = int(profile.GetProfileInt(u"Settings", u"YPos", INT_MIN));
    const int width = int(profile.GetProfileInt(u"Settings", u"Width", 0));
    const int height = int(profile.GetProfileInt(u"Settings", u"Height", 0));
    // The virtual geometry spans the screens joined into one desktop, and a partial overlap is
    // enough. A window last closed on a screen that is now gone keeps the place CreatePanel gave
    // it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (x != INT_MIN && y != INT_MIN && width >= kMinWidth && height >= kMinHeight && screen
        && screen->virtualGeometry().intersects(QRect(x, y, width, height)))
        MoveWindow(x, y, width, height, TRUE);
    return TRUE;
}

void CDocCamPanel::ShowCameraWindow(ZynDocCamController* controller)
{
    ConfigUpdate(controller);
    OnInitialUpdate(controller);
    OnUpdate(controller);
    ShowWindow(SW_SHOW);
    UpdateWindow();
    AdjustPanel();
    // Activated once, when shown; the refresh never takes the focus.
    if (QWidget* widget = GetWidget())
        widget->activateWindow();
}

// Finds a control by command id: the two sliders by name, the buttons by their row, because
// m_buttons[i] is built from kButtonTable[i]. An unknown id gives null, which the callers below
// turn into no action or a zero answer. The array must not be longer than the table.
CWnd* CDocCamPanel::Control(WORD id)
{
    if (id == kCmdBrightness)
        return &m_brightnessSlider;
    if (id == kCmdZoomIndicator)
        return &m_zoomLevel;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (kButtonTable[i].id == id)
            return &m_buttons[i];
    return nullptr;
}

int CDocCamPanel::OnCreateWindow()
{
    m_osdBrightnessText = Text(u"CMainFrame", u"osdBrightness", u"Brightness").left(63);
    m_osdFrozenText = Text(u"CMainFrame", u"osdFrozen", u"Frozen").left(63);
    m_osdButtonNoEffectText
        = Text(u"CMainFrame", u"osdButtonNoEffect", u"This button is not supported").left(63);
    m_brightnessSlider.CreateSlider(
        596, 60, this, this, kCmdBrightness, FALSE, FALSE, QString(), {}, {}, {}, {}, kKey, TRUE);
    m_brightnessSlider.SetRange(0, 100);
    m_zoomLevel.CreateSlider(
        596, 120, this, this, kCmdZoomIndicator, FALSE, TRUE, QString(), {}, {}, {}, {}, kKey, TRUE);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const ControlRow& row = kButtonTable[i];
        const QImage states[2] = {LoadSourceBitmap(row.pictures[3]), LoadSourceBitmap(row.pictures[4])};
        m_buttons[i].CreateButton(row.kind, row.x, row.y, this, this, row.id, QString(),
            LoadSourceBitmap(row.pictures[0]), LoadSourceBitmap(row.pictures[1]),
            LoadSourceBitmap(row.pictures[2]), states, row.states, kKey, TRUE);
        // Qt's tooltips show the texts the balloon tips and the shared tip hold.
        if (QWidget* widget = m_buttons[i].GetWidget())
            widget->setToolTip(Text(row.section, row.key, row.text));
    }
    if (QWidget* widget = m_brightnessSlider.GetWidget())
        widget->setToolTip(Text(u"CDocCamPanel", u"tipBrightness", u"Brightness"));
    if (QWidget* widget = m_zoomLevel.GetWidget())
        widget->setToolTip(Text(u"CDocCamPanel", u"tipZoommedSize", u"Zoommed size"));
    // The refresh runs 5 times a second and is the unit in which message ticks are counted. The
    // frame check runs 25 times, which bounds how often new frames cause a repaint.
    SetTimer(kRefreshTimer, 200);
    SetTimer(kFrameTimer, 40);
    m_pCancelPanel = std::make_unique<CCancelPanel>(*this);
    if (!m_pCancelPanel->Create())
        return 0;
    // Create makes the panel visible; it stays hidden until OnChangeSize finds the window
    // full-screen.
    m_pCancelPanel->ShowWindow(SW_HIDE);
    return 1;
}

void CDocCamPanel::OnPaint(QPainter& dc)
{
    ZynPanel::OnPaint(dc);
    // The title on the face, except in full-screen mode, where the picture covers the window.
    if (!IsFullscreen()) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        font.setBold(true);
        dc.setFont(font);
        dc.setPen(QColor(0xE6, 0xEA, 0xEF));
        dc.drawText(QRect(20, 4, 680, 20), Qt::AlignLeft | Qt::AlignVCenter, GetWindowText());
    }
}

// Paints the current frame into rect, fitted and centred on black, then the message over it. The
// work on the bits stays inside the ReadCurrentFrame callback, because the frame may be replaced
// once the painter's mark is off. Without a controller or a picture the area is just black and no
// message is drawn.
void CDocCamPanel::OnDraw(QPainter& dc, const RECT& rect)
{
    const QRect area(rect.left, rect.top, rect.Width(), rect.Height());
    if (!theApp.m_pController || !HasCurrentPicture()) {
        dc.fillRect(area, Qt::black);
        return;
    }
    ReadCurrentFrame([&](CFrameBuffer& frame) {
        const BITMAPINFOHEADER& header = frame.header;
        const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
        // The image borrows the frame's bits without copying them. Rows are 24-bit and padded to
        // four bytes: 5 pixels take 15 bytes and a stride of 16.
        const QImage rows(static_cast<const uchar*>(frame.GetBits()), header.biWidth, height,
            int(dibStride(header.biWidth, 24)), QImage::Format_BGR888);
        QRect source(
            frame.m_srcRect.left, frame.m_srcRect.top, frame.m_srcRect.Width(), frame.m_srcRect.Height());
        if (source.isEmpty())
            source = QRect(0, 0, header.biWidth, height);
        // Bottom-up rows: the source rectangle counts from the top of the picture.
        const QImage picture = rows.mirrored(false, header.biHeight > 0).copy(source);
        dc.fillRect(area, Qt::black);
        // A 640 x 480 picture in an area of 580 x 400 is scaled to 533 x 400 and starts (580 -
        // 533) / 2 = 23 pixels in; the fill above leaves the bars black.
        const QSize fitted = picture.size().scaled(area.size(), Qt::KeepAspectRatio);
        const QRect target(area.left() + (area.width() - fitted.width()) / 2,
            area.top() + (area.height() - fitted.height()) / 2, fitted.width(), fitted.height());
        dc.setRenderHint(QPainter::SmoothPixmapTransform);
        dc.drawImage(target, picture);
    });
    // Tells the frame timer that this frame is done, so it asks for no repaint until the count
    // moves again.
    m_framesPainted = m_framesShown;
    if (m_osdMessage != kOsdNone)
        DrawOsd(dc, rect);
}

// Worked out at paint time from the current values. Messages without a case of their own read as
// frozen.
QString CDocCamPanel::OsdText()
{
    ZynDocCamController* c = theApp.m_pController;
    switch (m_osdMessage.load()) {
    case kOsdBrightness: {
        int value = 0;
        if (c) {
            if (c->m_isQuorUvc) {
                c->GetBrightnessConfig();
                value = c->m_brightness;
            } else {
                // Models with feature bit 0x1000 show the stored value as it is; others have it
                // shifted by 50, so 50 reads as 0 and 20 as -30.
                value = (c->GetDocCamModelFeature(0) & 0x1000) ? c->m_brightness : c->m_brightness - 50;
            }
        }
        return QStringLiteral("%1 %2").arg(m_osdBrightnessText).arg(value);
    }
    case kOsdZoom:
        return QStringLiteral("%1%").arg(c ? c->GetZoomSize(0) : 0, 4);
    case kOsdRotation: {
        // A rotation set in the application wins over the controller's own and is written into it;
        // 0 leaves the controller's value. The value counts quarter turns, so 3 shows 270 degrees.
        if (c && theApp.m_rotation != 0)
            c->m_rotate = BYTE(theApp.m_rotation.load());
        return QStringLiteral("%1\u00B0").arg(c ? c->m_rotate * 90 : 0, 3);
    }
    case kOsdButtonNoEffect:
        return m_osdButtonNoEffectText;
    default:
        return m_osdFrozenText;
    }
}

RECT CDocCamPanel::OsdRect(const QString& text, const RECT& video)
{
    // Estimates the width from the text's non-zero bytes, 13 pixels each and 10 more. "Frozen" has
    // 6 and gets a box 88 pixels wide; a character such as U+4E2D has two and counts double.
    int bytes = 0;
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        bytes += (unit & 0xFF) != 0;
        bytes += (unit >> 8) != 0;
    }
    return RECT{video.right - 13 * bytes - 10, video.bottom - 30, video.right, video.bottom};
}

void CDocCamPanel::DrawOsd(QPainter& dc, const RECT& video)
{
    const QString text = OsdText();
    RECT box = OsdRect(text, video);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    font.setBold(true);
    // The estimate counts on a narrower face: a wider text takes what it needs, so that none
    // of it is cut off at the picture's edge.
    const int needed = QFontMetrics(font).horizontalAdvance(text) + 10;
    box.left = std::min<int>(box.left, video.right - needed);
    dc.save();
    dc.setFont(font);
    // A dark shadow one pixel down and right of the bright text.
    dc.setPen(QColor(0x3C, 0, 0));
    dc.drawText(QRect(box.left, box.top, box.Width(), box.Height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    dc.setPen(QColor(0xFF, 0x14, 0));
    dc.drawText(
        QRect(box.left - 1, box.top - 1, box.Width(), box.Height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    dc.restore();
}

// Other threads just set a flag or a count, and the window work is done here. An id other than the
// frame timer's is taken as the refresh.
void CDocCamPanel::OnTimerEvent(UINT_PTR id)
{
    if (id == kFrameTimer) {
        // A new frame from the camera thread, or the high-quality capture back after its still.
        if (m_bHQReady.exchange(0))
            Enable(kCmdHighQuality, true);
        // Outside full screen just the picture area is marked, so the controls do not repaint at
        // the frame rate.
        if (m_framesShown != m_framesPainted)
            InvalidateRect(IsFullscreen() ? GetClientRect() : kContent, false);
        return;
    }
    const int ticks = m_osdTicks;
    // The message goes on the step from 1 to 0. A count already at 0 is left alone, so a message
    // shown with 0 ticks stays up until something else changes it.
    if (ticks != 0) {
        m_osdTicks = ticks - 1;
        if (ticks == 1) {
            m_osdMessage = kOsdNone;
            InvalidateVideo();
        }
    }
    OnIdle(GetTickCount());
}

int CDocCamPanel::OnIdle(DWORD now)
{
    return m_controls.OnIdle(theApp.m_pController, now);
}

void CDocCamPanel::ShowControls(bool shown)
{
    for (ZynButton& button : m_buttons)
        button.ShowWindow(shown ? SW_SHOW : SW_HIDE);
    m_brightnessSlider.ShowWindow(shown ? SW_SHOW : SW_HIDE);
    m_zoomLevel.ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void CDocCamPanel::OnChangeSize(UINT type)
{
    const RECT rect = GetWindowRect();
    if (type == SIZE_MINIMIZED)
        return;
    if (IsFullscreen()) {
        ShowControls(false);
        if (m_pCancelPanel) {
            m_pCancelPanel->MoveWindow(rect.right - 60, 20, CCancelPanel::kSide, CCancelPanel::kSide, true);
            m_pCancelPanel->ShowWindow(SW_SHOW);
            m_pCancelPanel->BringWindowToTop();
        }
        return;
    }
    if (m_pCancelPanel)
        m_pCancelPanel->ShowWindow(SW_HIDE);
    // Showing comes first because it turns on the controls without distinction; the two updates
    // then have the last word on their state.
    ShowControls(true);
    OnInitialUpdate(theApp.m_pController);
    OnUpdate(theApp.m_pController);
    // One move mends both sizes when the width is short, so a size event that follows finds
    // nothing left to mend. A window too narrow but tall enough keeps its height.
    if (rect.Width() < kMinWidth)
        MoveWindow(rect.left, rect.top, kMinWidth, std::max<int>(rect.Height(), kMinHeight), true);
    else if (rect.Height() < kMinHeight)
        MoveWindow(rect.left, rect.top, rect.Width(), kMinHeight, true);
}

void CDocCamPanel::OnMoveWindow(int, int)
{
    // A maximised window may take its place after its size: the restore panel follows it.
    if (IsFullscreen() && m_pCancelPanel)
        m_pCancelPanel->MoveWindow(
            GetWindowRect().right - 60, 20, CCancelPanel::kSide, CCancelPanel::kSide, true);
}

// Order matters: the timers stop first, then the capture, then a running callback is waited out,
// and the place is read while the window still has one.
void CDocCamPanel::OnDestroyWindow()
{
    KillTimer(kRefreshTimer);
    KillTimer(kFrameTimer);
    if (ZynDocCamController* controller = theApp.m_pController)
        controller->StopCapture();
    // Holds the window's thread until the callback has left, since it may still be using this
    // object. A callback must therefore not wait for this thread, or both would hang.
    while (m_bInCallback)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const RECT rect = GetWindowRect();
    const AppProfile profile = SourceProfile();
    profile.WriteProfileInt(u"Settings", u"XPos", rect.left);
    profile.WriteProfileInt(u"Settings", u"YPos", rect.top);
    profile.WriteProfileInt(u"Settings", u"Width", rect.Width());
    profile.WriteProfileInt(u"Settings", u"Height", rect.Height());
    if (m_pCancelPanel)
        m_pCancelPanel->DestroyWindow();
}

int CDocCamPanel::OnButtonEvent(UINT commandId)
{
    return m_controls.OnButtonEvent(commandId, theApp.m_pController);
}

void CDocCamPanel::OnInitialUpdate(ZynDocCamController* controller)
{
    m_controls.OnInitialUpdate(controller);
}

void CDocCamPanel::OnUpdate(ZynDocCamController* controller)
{
    m_controls.OnUpdate(controller);
}

void CDocCamPanel::OnUpdate2(ZynDocCamController* controller)
{
    m_controls.OnUpdate2(controller);
}

void CDocCamPanel::ConfigUpdate(ZynDocCamController* controller)
{
    m_controls.ConfigUpdate(controller);
}

bool CDocCamPanel::IsEnabled(WORD id)
{
    CWnd* control = Control(id);
    return control && control->IsWindowEnabled();
}

void CDocCamPanel::Enable(WORD id, bool enabled)
{
    if (CWnd* control = Control(id)) {
        control->EnableWindow(enabled);
        // Repainted because a button has a picture of its own for the disabled state.
        control->Invalidate(false);
    }
}

void CDocCamPanel::Show(WORD id, bool shown)
{
    if (CWnd* control = Control(id))
        control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

// The cast gives null for a slider as for an unknown id, and both read as 0. The other typed
// methods work likewise: setting a value on the wrong kind of control does nothing.
int CDocCamPanel::CheckState(WORD id)
{
    auto* button = dynamic_cast<ZynButton*>(Control(id));
    return button ? button->GetCheckState() : 0;
}

void CDocCamPanel::SetCheck(WORD id, int state)
{
    if (auto* button = dynamic_cast<ZynButton*>(Control(id)))
        button->SetCheck(state);
}

void CDocCamPanel::SetRange(WORD id, int minimum, int maximum)
{
    if (auto* slider = dynamic_cast<ZynSlider*>(Control(id)))
        slider->SetRange(minimum, maximum);
}

int CDocCamPanel::Position(WORD id)
{
    auto* slider = dynamic_cast<ZynSlider*>(Control(id));
    return slider ? slider->GetPos() : 0;
}

void CDocCamPanel::SetPosition(WORD id, int position)
{
    if (auto* slider = dynamic_cast<ZynSlider*>(Control(id)))
        slider->SetPos(position);
}

void CDocCamPanel::SetSeparator(WORD id, int value)
{
    if (auto* slider = dynamic_cast<ZynSlider*>(Control(id))) {
        slider->SetSep(value);
        slider->Invalidate(false);
    }
}

void CDocCamPanel::SetTip(WORD id, const QString& text)
{
    if (CWnd* control = Control(id))
        if (QWidget* widget = control->GetWidget())
            widget->setToolTip(text);
}

void CDocCamPanel::InvalidateControls()
{
    InvalidateRect(kControlColumn, false);
}

void CDocCamPanel::InvalidateVideo()
{
    // The message lies over the picture: the whole picture is painted again with it.
    if (GetWidget())
        InvalidateRect(IsFullscreen() ? GetClientRect() : kContent, false);
}

int CDocCamPanel::Osd()
{
    return m_osdMessage;
}

// Replaces a message already up and starts a new count. Ticks are refresh steps of 200 ms, so 10
// keep it for about 2 seconds.
void CDocCamPanel::ShowOsd(int message, int ticks)
{
    m_osdMessage = message;
    m_osdTicks = ticks;
    InvalidateVideo();
}

bool CDocCamPanel::IsMinimized()
{
    return GetWidget() && ::IsMinimized(*this);
}

void CDocCamPanel::Maximize()
{
    ShowMaximized(*this);
}

// The :: picks the free function below; without it the method would call itself without end.
void CDocCamPanel::ShowAbout()
{
    ::ShowAbout();
}

void CDocCamPanel::After(int milliseconds, std::function<void()> then)
{
    // The widget is the timer's context, so destroying the window drops the pending call. With no
    // window, then runs at once, before After returns, and callers must be ready for both.
    if (QWidget* widget = GetWidget())
        QTimer::singleShot(milliseconds, widget, std::move(then));
    else
        then();
}

CCancelPanel::CCancelPanel(CWnd& mainWindow)
    : m_mainWindow(mainWindow)
{
}

BOOL CCancelPanel::Create()
{
    if (!CreateEx(WS_EX_TOOLWINDOW, QStringLiteral("#32770"), QString(), WS_POPUP | WS_VISIBLE,
            RECT{10, 10, 10 + kSide, 10 + kSide}, nullptr, 0))
        return FALSE;
    // Owned by the camera window, so that it stays above the full-screen picture.
    QWidget* widget = GetWidget();
    QWidget* owner = m_mainWindow.GetWidget();
    if (widget && owner) {
        // Qt's setParent with new flags hides the widget and may move it, so the place is kept and
        // set again, and showing it is left to the caller.
        const QRect geometry = widget->geometry();
        widget->setParent(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        widget->setGeometry(geometry);
    }
    return TRUE;
}

int CCancelPanel::OnCreate()
{
    if (CWnd::OnCreate() == -1)
        return -1;
    const QImage face = LoadSourceBitmap(CCancelPanelPicture);
    m_restore.CreateButton(ZynButton::PushButton, 4, 4, this, this, kRestoreCommand, QString(), face, {}, {},
        nullptr, 1, kKey, FALSE);
    if (QWidget* widget = m_restore.GetWidget())
        widget->setToolTip(Text(u"CDocCamPanel", u"tipRestore", u"Restore"));
    return 0;
}

BOOL CCancelPanel::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(DWORD(wParam)) == kRestoreCommand) {
        cancelFullScreen();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CCancelPanel::cancelFullScreen()
{
    // The panel does not hide itself: the main window's size change does that in OnChangeSize and
    // brings the controls back.
    ShowRestored(m_mainWindow);
}

void ShowAbout()
{
    // Lives on the stack for the length of exec, which returns when the dialog closes. The labels
    // and buttons become its children through the layout and go with it.
    QDialog dialog;
    dialog.setWindowTitle(Text(u"CAboutDlg", u"abDlgTitle", u"About..."));
    auto* layout = new QVBoxLayout(&dialog);
    auto* product = new QLabel(QStringLiteral("QuorPlus DocCam TWAIN 1.2.1.0015"));
    product->setObjectName(QStringLiteral("1000"));
    auto* legal
        = new QLabel(Text(u"CAboutDlg", u"abCopyright", u"Copyright (C) QuorMedia. All rights reserved."));
    legal->setObjectName(QStringLiteral("1001"));
    legal->setWordWrap(true);
    const QString address = QStringLiteral("https://www.quormedia.example/");
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(address));
    link->setObjectName(QStringLiteral("1002"));
    QObject::connect(link, &QLabel::linkActivated, [](const QString& target) { shell::OpenLink(target); });
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(Text(u"Messages", u"hintOk", u"OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton* update
        = buttons->addButton(Text(u"Messages", u"hintUpdate", u"Update"), QDialogButtonBox::ActionRole);
    update->setObjectName(QStringLiteral("1033"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    // The button has the action role, so it shows a message and the dialog stays open.
    QObject::connect(update, &QPushButton::clicked, &dialog,
        [] { MessageBox(nullptr, QStringLiteral("Not supported yet!!"), QString(), MB_OK); });
    for (QWidget* part :
        {static_cast<QWidget*>(product), static_cast<QWidget*>(legal), static_cast<QWidget*>(link)})
        layout->addWidget(part);
    layout->addWidget(buttons);
    dialog.exec();
}

// Gives a live buffer that is not on show, so a new frame can be written without touching the
// painted one. With frame 1 current it is frame 2; with frame 2 or a still current it is frame 1.
CFrameBuffer* CDocCamPanel::SpareFrame()
{
    return m_pCurrentFrame.load(std::memory_order_relaxed) == &m_liveFrame1 ? &m_liveFrame2 : &m_liveFrame1;
}

void CDocCamPanel::MakeCurrent(CFrameBuffer* frame)
{
    // Declared before the lock, so it is destroyed after the lock is released and freeing a large
    // still does not hold up the painter.
    std::unique_ptr<CFrameBuffer> replaced;
    std::lock_guard lock(m_frameLock);
    // The painter sets its mark under this lock and clears it without, so waiting here with
    // the lock held cannot block it.
    while (m_pCurrentFrame.load(std::memory_order_relaxed)->m_bDrawing)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A still is given up when another frame takes its place. Passing the still itself keeps it,
    // as freeing it would leave the current pointer dangling.
    if (m_still && m_pCurrentFrame.load(std::memory_order_relaxed) == m_still.get() && frame != m_still.get())
        replaced = std::move(m_still);
    m_pCurrentFrame = frame;
}

void CDocCamPanel::MakeStillCurrent(std::unique_ptr<CFrameBuffer> still)
{
    CFrameBuffer* frame = still.get();
    // The earlier still is freed after the inner block, once the lock is off and the pointer names
    // the new one.
    std::unique_ptr<CFrameBuffer> previous;
    {
        std::lock_guard lock(m_frameLock);
        while (m_pCurrentFrame.load(std::memory_order_relaxed)->m_bDrawing)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        previous = std::exchange(m_still, std::move(still));
        m_pCurrentFrame = frame;
    }
}

bool CDocCamPanel::HasCurrentPicture()
{
    return ReadCurrentFrame(
        [](CFrameBuffer& frame) { return frame.GetBits() && frame.header.biSizeImage > 0; });
}

long CLxDoccamFrameGrabCallback::SampleCB(double, void*)
{
    return 0;
}

// Turns a JPEG still into the current picture and announces it. A null or empty buffer, or one
// that does not decode, gives 0 and leaves the picture shown as it was.
long CLxDoccamFrameGrabCallback::BufferCB(double, unsigned char* buffer, long length)
{
    zynDebugPrintA("HQ image from still image \n");
    auto still = std::make_unique<CFrameBuffer>();
    // long can be 64 bits wide, so the length is checked before it is narrowed to int for the
    // decoder.
    if (!buffer || length <= 0 || length > INT32_MAX
        || !zynDecodeJpegToBuffer(still.get(), buffer, int(length)))
        return 0;
    still->m_srcRect = {0, 0, still->Width(), still->Height()};
    // The still is in place before the flag and the notice go out, so whoever acts on them can
    // find it.
    panel_.MakeStillCurrent(std::move(still));
    theApp.m_bStillHeld = 1;
    NotifyXferReady();
    return 1;
}
