/*
 * Builds the indicator strip and keeps its icons in step with the activity flags. The constructor
 * wires the icon ids to host calls, CreatePanel makes the window, and DoDataExchange and
 * OnInitDialog bind, load and size the buttons. After that, UpdateIndicators folds m_bActive into
 * a bit mask, has IndicatorLayout::For turn it into positions, and moves the windows. The flags
 * change nothing on screen until UpdateIndicators runs, and it needs the window to exist.
 */
#include "whiteboard/camera/indicator/CIndicatorPanel.h"

#include "whiteboard/camera/indicator/IndicatorPanelHost.h"

namespace {

// White in either byte order, so COLORREF's blue-green-red layout makes no difference here.
constexpr COLORREF kLabelText = 0xFFFFFF;

struct Icon {
    UINT id;
    const char* picture; // under ToolBarDialogImage
};

// The order must match Buttons(): DoDataExchange and OnInitDialog pair the two by index, so a row
// moved here alone gives a button another icon's id and picture.
constexpr Icon kIcons[] = {
    {CIndicatorPanel::IDC_DOCCAM_RECORD, "Icons\\Infinite-DocCamRecord"},
    {CIndicatorPanel::IDC_NETWORK_SHARING_IN, "Icons\\Infinite-NetworkSharingIn"},
    {CIndicatorPanel::IDC_CONTINUE_CAPTURE, "Icons\\Infinite-ContinueCapture"},
    {CIndicatorPanel::IDC_SCREEN_RECORD, "Icons\\Infinite-ScreenRecord"},
    {CIndicatorPanel::IDC_PAGE_SHARING_IN, "Icons\\Infinite-PageSharingIn"},
    {CIndicatorPanel::IDC_PAGE_SHARING_OUT, "Icons\\Infinite-PageSharingOut"},
    {CIndicatorPanel::IDC_NETWORK_SHARING_OUT, "Icons\\Infinite-NetworkSharingOut"},
    {CIndicatorPanel::IDC_CLOSE, "Common\\Close"},
};

DialogTemplate indicatorTemplate()
{
    DialogTemplate t;
    // 220 is the width IndicatorLayout::For returns for all activities: 5 + 5 * 30 + 55 + 10.
    t.rect = RECT{0, 0, 220, 35};
    t.style = WS_POPUP;
    // A floating panel stays above the board.
    t.exStyle = WS_EX_TOPMOST;
    // One pixel square is a placeholder; OnInitDialog gives each button its real size once the
    // picture is loaded.
    for (const Icon& icon : kIcons)
        t.controls.push_back({icon.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    t.controls.push_back({CIndicatorPanel::IDC_LABEL, ControlKind::Static,
        RECT{IndicatorLayout::kOffPanel, IndicatorLayout::kLabelY,
            IndicatorLayout::kOffPanel + IndicatorLayout::kLabelWidth,
            IndicatorLayout::kLabelY + IndicatorLayout::kLabelHeight},
        {}, {}, {}});
    return t;
}

} // namespace

CIndicatorPanel::CIndicatorPanel(std::filesystem::path installFolder, IndicatorPanelHost& host)
    : CLxBaseDialog(indicatorTemplate())
    , m_installFolder(std::move(installFolder))
    , m_host(host)
{
    // The handlers run later and go through m_host, a reference, so the host must outlive the
    // panel. IDC_CLOSE gets no handler here.
    AddCommandHandler(IDC_DOCCAM_RECORD, [this] { m_host.StopCameraRecording(); });
    AddCommandHandler(IDC_NETWORK_SHARING_IN, [this] { m_host.StartStopCameraSharing(); });
    AddCommandHandler(IDC_CONTINUE_CAPTURE, [this] { m_host.ToggleContinuousCapture(); });
    AddCommandHandler(IDC_SCREEN_RECORD, [this] { m_host.StopScreenRecording(); });
    AddCommandHandler(IDC_PAGE_SHARING_IN, [this] { m_host.StartStopPageSharing(); });
    AddCommandHandler(IDC_PAGE_SHARING_OUT, [this] { OnStopNetworkSharing(); });
    AddCommandHandler(IDC_NETWORK_SHARING_OUT, [this] { m_host.LeaveRemoteCamera(); });
}

CIndicatorPanel::~CIndicatorPanel() = default;

bool CIndicatorPanel::CreatePanel(CWnd* parent)
{
    // A failed Create returns before the background is loaded; the caller must not go on to
    // UpdateIndicators.
    if (!Create(parent))
        return false;
    SetBackgroundImage(QString::fromStdU16String(m_installFolder.u16string())
        + QStringLiteral("\\ToolBarDialogImage\\Icons\\Infinite-Background.png"));
    return true;
}

std::array<CHoverPNGButton*, 8> CIndicatorPanel::Buttons()
{
    return {&m_btnDocCamRecord, &m_btnNetworkSharingIn, &m_btnContinueCapture, &m_btnScreenRecord,
        &m_btnPageSharingIn, &m_btnPageSharingOut, &m_btnNetworkSharingOut, &m_btnClose};
}

void CIndicatorPanel::DoDataExchange()
{
    const auto buttons = Buttons();
    for (size_t i = 0; i < buttons.size(); ++i)
        DDX_Control(kIcons[i].id, *buttons[i]);
    DDX_Control(IDC_LABEL, m_label);
}

BOOL CIndicatorPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    const QString pictures
        = QString::fromStdU16String(m_installFolder.u16string()) + QStringLiteral("\\ToolBarDialogImage\\");
    const auto buttons = Buttons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        CHoverPNGButton* button = buttons[i];
        const QString stem = pictures + QString::fromLatin1(kIcons[i].picture);
        button->LoadPNG(stem + QStringLiteral("-Normal.png"), 'o');
        button->LoadPNG(stem + QStringLiteral("-Select.png"), 'q');
        // Comes after LoadPNG because the width and height are the picture's. x is 3000, far right
        // of the strip, until a layout places the icon.
        button->MoveWindow(
            IndicatorLayout::kOffPanel, IndicatorLayout::kIconY, button->m_nWidth, button->m_nHeight, true);
    }
    m_label.m_crText = kLabelText;
    return TRUE;
}

// Index i here must be the activity of kPlaced[i], since UpdateIndicators reads iconX[i] for it.
// The remote camera has mask bit 6 but index 4.
std::array<CHoverPNGButton*, 5> CIndicatorPanel::PlacedButtons()
{
    return {&m_btnDocCamRecord, &m_btnNetworkSharingIn, &m_btnContinueCapture, &m_btnScreenRecord,
        &m_btnNetworkSharingOut};
}

void CIndicatorPanel::UpdateIndicators()
{
    unsigned mask = 0;
    for (int i = 0; i < kActivities; ++i)
        if (m_bActive[i])
            mask |= 1u << i;
    // An unchanged mask moves nothing, so repeated timer calls cost little. The first call with no
    // activity also skips this, which is fine as OnInitDialog left the icons off the strip.
    if (mask != m_nLastMask) {
        const IndicatorLayout layout = IndicatorLayout::For(mask);
        const auto buttons = PlacedButtons();
        for (size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->MoveWindow(
                layout.iconX[i], IndicatorLayout::kIconY, buttons[i]->m_nWidth, buttons[i]->m_nHeight, true);
        // Off the strip while continuous capture is off, so it never covers an icon.
        m_label.MoveWindow(layout.labelX, IndicatorLayout::kLabelY, IndicatorLayout::kLabelWidth,
            IndicatorLayout::kLabelHeight, true);
        if (layout.visible) {
            // Position and height are read back and passed on unchanged, so just the width follows
            // the layout. SW_SHOWNA shows the strip without taking activation from the board.
            const RECT r = GetWindowRect();
            ShowWindow(SW_SHOWNA);
            SetWindowPos(nullptr, r.left, r.top, layout.width, r.bottom - r.top, SWP_NOZORDER);
            // The region depends on the window's size, so it is set after the resize.
            SetRoundRegion();
        }
    }
    // Outside the comparison on purpose: a strip shown by other code is hidden again even when the
    // mask was already 0.
    if (mask == 0)
        ShowWindow(SW_HIDE);
    m_nLastMask = mask;
}

void CIndicatorPanel::OnStopNetworkSharing()
{
    m_host.LeaveWatchedPage();
}
