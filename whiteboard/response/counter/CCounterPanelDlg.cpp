/*
 * Runs the counter panel's window around a CounterClock, which holds the mode, the count and the
 * selected digit pair. Button, key, mouse and timer handlers pass their input to m_clock, then
 * call Refresh when buttons or the timer may have to change, or RepaintDigits when only the
 * numbers do. OnPaint reads the values back from m_clock and draws them with digit pictures. One
 * table, kPictureButtons, drives the creation, binding, loading and stepping of the picture
 * buttons, and its order is also the order of m_buttons.
 */
#include "whiteboard/response/counter/CCounterPanelDlg.h"

#include "platform/base/TickCount.h"
#include "support/strings/LocalText.h"

#include <QDateTime>
#include <QPainter>
#include <QTime>

namespace {

// Red, green and blue are equal here, so the byte order of COLORREF makes no difference.
constexpr COLORREF kPanelColour = 0x323232;
constexpr COLORREF kLabelColour = 0xFFFFFF;
const QString kFolder = QStringLiteral("\\ToolBarDialogImage\\CounterPanelImage\\");

// The picture buttons: id, picture, place, and the pair an up or down button steps.
struct PictureButton {
    UINT id;
    const char* picture;
    POINT place;
    // Index of the pair as CounterClock numbers it, 0 at the right and 2 at the left; -1 marks a
    // button that steps nothing.
    int field;
    int delta;
};
// Each row's index is also its index in m_buttons, which has 12 places, so adding a row means
// enlarging that array. Play and Pause share one place, as do the 24 and 12 hour buttons; Refresh
// shows one of each two.
constexpr PictureButton kPictureButtons[] = {
    {CCounterPanelDlg::IDC_LEFT_UP, "ButtonUp", {30, 15}, 2, 1},
    {CCounterPanelDlg::IDC_LEFT_DOWN, "ButtonDown", {30, 67}, 2, -1},
    {CCounterPanelDlg::IDC_MIDDLE_UP, "ButtonUp", {95, 15}, 1, 1},
    {CCounterPanelDlg::IDC_MIDDLE_DOWN, "ButtonDown", {95, 67}, 1, -1},
    {CCounterPanelDlg::IDC_RIGHT_UP, "ButtonUp", {165, 15}, 0, 1},
    {CCounterPanelDlg::IDC_RIGHT_DOWN, "ButtonDown", {165, 67}, 0, -1},
    {CCounterPanelDlg::IDC_PLAY, "ButtonPlay", {215, 18}, -1, 0},
    {CCounterPanelDlg::IDC_PAUSE, "ButtonStop", {215, 18}, -1, 0},
    {CCounterPanelDlg::IDC_RESET, "ButtonReset", {215, 35}, -1, 0},
    {CCounterPanelDlg::IDC_24HR, "Button24hr", {215, 52}, -1, 0},
    {CCounterPanelDlg::IDC_12HR, "Button12hr", {215, 52}, -1, 0},
    {CCounterPanelDlg::IDC_CLOSE, "Close", {215, 82}, -1, 0},
};
// The digit places of the pairs, left to right (fields 2, 1, 0).
constexpr int kDigitX[3][2] = {{18, 48}, {85, 115}, {152, 182}};
constexpr int kDigitY = 25;

DialogTemplate counterTemplate()
{
    DialogTemplate t;
    t.rect = RECT{0, 0, 250, 125};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    // The one-pixel rectangle is only a placeholder; OnInitDialog moves each button to its place
    // in the table.
    for (const PictureButton& button : kPictureButtons)
        t.controls.push_back({button.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    t.controls.push_back({CCounterPanelDlg::IDC_CLOCK, ControlKind::Button, RECT{18, 97, 32, 111}, {}, {}, {},
        BS_AUTOCHECKBOX});
    t.controls.push_back(
        {CCounterPanelDlg::IDC_CLOCK_LABEL, ControlKind::Button, RECT{34, 94, 104, 114}, {}, {}, {}, 0});
    t.controls.push_back({CCounterPanelDlg::IDC_COUNTER, ControlKind::Button, RECT{108, 97, 122, 111}, {}, {},
        {}, BS_AUTOCHECKBOX});
    t.controls.push_back(
        {CCounterPanelDlg::IDC_COUNTER_LABEL, ControlKind::Button, RECT{124, 94, 208, 114}, {}, {}, {}, 0});
    return t;
}

QString text(const char16_t* key, const char16_t* english)
{
    return LocalText(u"CCounterPanelDlg", key, english);
}

CounterClock::LocalTime localTimeNow()
{
    // One reading supplies all three parts, so hour, minute and second belong to the same instant.
    const QTime now = QTime::currentTime();
    return {now.hour(), now.minute(), now.second()};
}

} // namespace

CCounterPanelDlg::CCounterPanelDlg(std::filesystem::path installFolder)
    : CLxBaseDialog(counterTemplate())
    , m_pfnTickCount([] { return GetTickCount(); })
    , m_pfnLocalTime(localTimeNow)
    , m_installFolder(std::move(installFolder))
{
    for (const PictureButton& button : kPictureButtons) {
        // The lambda holds its own copy of the row, so it doesn't depend on the loop variable.
        if (button.field >= 0)
            AddCommandHandler(button.id, [this, button] { OnStep(button.field, button.delta); });
    }
    AddCommandHandler(IDC_PLAY, [this] { OnPlay(); });
    AddCommandHandler(IDC_PAUSE, [this] { OnPause(); });
    AddCommandHandler(IDC_RESET, [this] { OnStop(); });
    // Each of these two buttons shows the present format and switches to the other: the 24 hour
    // button is visible while twelve-hour display is off, so pressing it turns that on.
    AddCommandHandler(IDC_24HR, [this] { OnTwelveHour(true); });
    AddCommandHandler(IDC_12HR, [this] { OnTwelveHour(false); });
    AddCommandHandler(IDC_CLOSE, [this] { OnClose(); });
    AddCommandHandler(IDC_CLOCK, [this] { OnClockMode(); });
    AddCommandHandler(IDC_COUNTER, [this] { OnCounterMode(); });
    AddCommandHandler(IDC_CLOCK_LABEL, [this] { OnClockMode(); });
    AddCommandHandler(IDC_COUNTER_LABEL, [this] { OnCounterMode(); });
}

CCounterPanelDlg::~CCounterPanelDlg() = default;

// The relative part brings its own leading separator, so the install folder is expected without a
// trailing one. Backslashes are turned into slashes over the whole path, the folder's included.
QString CCounterPanelDlg::InstallPath(const QString& relative) const
{
    QString path = QString::fromStdU16String(m_installFolder.u16string()) + relative;
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool CCounterPanelDlg::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    SetBackgroundImage(InstallPath(kFolder + QStringLiteral("Counter-Background.png")));
    SetBitmapRegion(InstallPath(kFolder + QStringLiteral("definedRgn.bmp")));
    return true;
}

// An id outside the table yields the last element, the Close button, so callers must pass a
// picture button's id.
CHoverPNGButton& CCounterPanelDlg::Button(UINT id)
{
    for (size_t i = 0; i < std::size(kPictureButtons); ++i)
        if (kPictureButtons[i].id == id)
            return m_buttons[i];
    return m_buttons.back();
}

void CCounterPanelDlg::DoDataExchange()
{
    for (size_t i = 0; i < std::size(kPictureButtons); ++i)
        DDX_Control(kPictureButtons[i].id, m_buttons[i]);
    DDX_Control(IDC_CLOCK, m_btnClock);
    DDX_Control(IDC_COUNTER, m_btnCounter);
    DDX_Control(IDC_CLOCK_LABEL, m_lblClock);
    DDX_Control(IDC_COUNTER_LABEL, m_lblCounter);
}

BOOL CCounterPanelDlg::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    ModifyStyleEx(WS_EX_LAYERED, 0);
    for (size_t i = 0; i < std::size(kPictureButtons); ++i) {
        const PictureButton& button = kPictureButtons[i];
        const QString stem = kFolder + QLatin1String(button.picture);
        m_buttons[i].LoadPNG(InstallPath(stem + QStringLiteral("-Normal.png")), 'o');
        m_buttons[i].LoadPNG(InstallPath(stem + QStringLiteral("-Select.png")), 'q');
        m_buttons[i].MoveTo(button.place.x, button.place.y);
    }
    for (CButtonTrans* control : {&m_btnClock, &m_btnCounter, &m_lblClock, &m_lblCounter}) {
        control->m_crBack = kPanelColour;
        control->m_crText = kLabelColour;
    }
    m_lblClock.SetWindowText(text(u"Clock", u"Clock"));
    m_lblCounter.SetWindowText(text(u"Counter", u"Counter"));
    // The panel starts as a counter; OnReset switches it to the clock before it is shown. Refresh
    // comes last because it shows and enables the buttons set up above.
    m_clock.StartCounter();
    Refresh();
    return TRUE;
}

void CCounterPanelDlg::OnReset()
{
    // A clock already showing is left running. The check box counts too: OnClose clears it, so the
    // next opening starts the clock from the current time.
    if (!m_clock.ClockMode() || !m_btnClock.GetCheck())
        m_clock.StartClock(m_pfnLocalTime());
    m_btnClock.SetCheck(BST_CHECKED);
    m_btnCounter.SetCheck(BST_UNCHECKED);
    Refresh();
}

void CCounterPanelDlg::OnClockMode()
{
    // Both boxes are set explicitly because an automatic check box toggles itself when clicked,
    // and a press on the label changes neither. Choosing the current mode again therefore keeps
    // its box checked and doesn't restart it.
    m_btnClock.SetCheck(BST_CHECKED);
    m_btnCounter.SetCheck(BST_UNCHECKED);
    if (!m_clock.ClockMode())
        m_clock.StartClock(m_pfnLocalTime());
    Refresh();
}

void CCounterPanelDlg::OnCounterMode()
{
    m_btnClock.SetCheck(BST_UNCHECKED);
    m_btnCounter.SetCheck(BST_CHECKED);
    if (m_clock.ClockMode())
        m_clock.StartCounter();
    Refresh();
}

void CCounterPanelDlg::OnTwelveHour(bool on)
{
    m_clock.SetTwelveHour(on);
    Refresh();
}

void CCounterPanelDlg::OnPlay()
{
    m_clock.Start(m_pfnTickCount());
    Refresh();
}

void CCounterPanelDlg::OnPause()
{
    m_clock.Pause(m_pfnTickCount());
    Refresh();
}

void CCounterPanelDlg::OnStop()
{
    // The wall clock has nothing to reset, so the button does nothing in that mode.
    if (m_clock.ClockMode())
        return;
    m_clock.Reset();
    Refresh();
}

void CCounterPanelDlg::OnClose()
{
    ShowWindow(SW_HIDE);
    m_clock.Close();
    m_btnClock.SetCheck(BST_UNCHECKED);
    Refresh();
}

void CCounterPanelDlg::OnStep(int field, int delta)
{
    m_clock.Step(field, delta);
    RepaintDigits();
}

void CCounterPanelDlg::Refresh()
{
    // Without a window there are no buttons to show and no timer to set.
    if (!GetSafeHwnd())
        return;
    const bool clock = m_clock.ClockMode();
    const bool running = m_clock.Counting() && !m_clock.Paused();
    Button(IDC_PAUSE).ShowWindow(!clock && running ? SW_SHOW : SW_HIDE);
    // Play is the exact opposite of Pause, so one of them is visible at all times; in clock mode
    // it is Play.
    Button(IDC_PLAY).ShowWindow(!clock && running ? SW_HIDE : SW_SHOW);
    Button(IDC_24HR).ShowWindow(m_clock.TwelveHour() ? SW_HIDE : SW_SHOW);
    Button(IDC_12HR).ShowWindow(m_clock.TwelveHour() ? SW_SHOW : SW_HIDE);
    Button(IDC_24HR).EnableWindow(clock);
    for (const PictureButton& button : kPictureButtons)
        if (button.field >= 0)
            Button(button.id).EnableWindow(m_clock.Editable());
    // One timer: a second for the clock, 50 ms for a running count, none otherwise.
    if (clock)
        SetTimer(kTimer, kClockPeriodMs);
    else if (running)
        SetTimer(kTimer, kCountPeriodMs);
    else
        KillTimer(kTimer);
    RepaintDigits();
}

void CCounterPanelDlg::RepaintDigits()
{
    RECT area = CounterClock::kDigitArea;
    // Only this local copy gets the new bottom edge; the constant in CounterClock is unchanged.
    area.bottom = 77;
    InvalidateRect(area, false);
}

void CCounterPanelDlg::OnTimer(UINT_PTR id)
{
    if (id != kTimer)
        return CLxBaseDialog::OnTimer(id);
    // The time is read afresh on each tick, not advanced by a second, so late or lost timer
    // messages add no error.
    if (m_clock.ClockMode()) {
        m_clock.ShowTime(m_pfnLocalTime());
        RepaintDigits();
        return;
    }
    // A true result calls for the full Refresh, which chooses the buttons and the timer again;
    // otherwise repainting the digits is enough.
    if (m_clock.Tick(m_pfnTickCount()))
        Refresh();
    else
        RepaintDigits();
}

void CCounterPanelDlg::OnDestroy()
{
    KillTimer(kTimer);
    m_clock.Close();
    CLxBaseDialog::OnDestroy();
}

BOOL CCounterPanelDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        const UINT key = UINT(msg->wParam);
        // CounterClock sees the key first, so Esc and Enter still reach it before they are
        // swallowed below. Other keys go on to the base class even when it used them.
        if (m_clock.Key(key))
            RepaintDigits();
        // Esc and Enter never close the panel; Esc only clears the pair being edited.
        if (key == VK_ESCAPE || key == VK_RETURN)
            return TRUE;
    }
    return CLxBaseDialog::PreTranslateMessage(msg);
}

void CCounterPanelDlg::OnLButtonDown(UINT flags, POINT point)
{
    m_clock.PressAt(point);
    RepaintDigits();
    CLxBaseDialog::OnLButtonDown(flags, point);
}

LRESULT CCounterPanelDlg::OnNcHitTest(POINT screenPoint)
{
    // The point is in screen coordinates, so the window's top is subtracted. Rows 0 to 17 act as a
    // title bar by which Windows lets the user drag the panel: with the top at 200, y 217 drags
    // and 218 is a client click that reaches OnLButtonDown.
    const RECT window = GetWindowRect();
    if (screenPoint.y - window.top <= 17)
        return HTCAPTION;
    return HTCLIENT;
}

// Runs at each paint but reads the files only once. The flag is set even if a picture fails to
// load; that image stays null, draws nothing and isn't tried again.
void CCounterPanelDlg::LoadDigits()
{
    if (m_digitsLoaded)
        return;
    for (int d = 0; d < 10; ++d) {
        m_digitNormal[size_t(d)] = QImage(InstallPath(kFolder + QStringLiteral("%1-Normal.png").arg(d)));
        m_digitOver[size_t(d)] = QImage(InstallPath(kFolder + QStringLiteral("%1-Over.png").arg(d)));
    }
    m_digitsLoaded = true;
}

void CCounterPanelDlg::OnPaint(QPainter& dc)
{
    // The base class paints first so that the digits land on top of its output.
    CLxBaseDialog::OnPaint(dc);
    LoadDigits();
    const std::array<int, 3> shown = m_clock.Shown();
    for (int pair = 0; pair < 3; ++pair) {
        // Places run left to right but fields right to left: pair 0 shows field 2.
        const int field = 2 - pair;
        const int value = shown[size_t(field)];
        // The highlighted digits appear only in counter mode, on the selected pair.
        const bool over = !m_clock.ClockMode() && m_clock.Selected() == field;
        const auto& digits = over ? m_digitOver : m_digitNormal;
        const int tens = value / 10;
        // A value of 100 or more would index past the ten pictures, so its tens digit is left out.
        // For 47, picture 4 goes to the pair's first place and 7 to its second.
        if (tens <= 9)
            dc.drawImage(kDigitX[pair][0], kDigitY, digits[size_t(tens)]);
        dc.drawImage(kDigitX[pair][1], kDigitY, digits[size_t(value % 10)]);
    }
}
