/*
 * Runs the popup from which the user drags tools onto the tool bar. Config.ini is parsed into
 * records, and button j of the four-column grid stands for record j. CreatePanel hooks the popup
 * to the bar, whose customise button then toggles it and whose moves it follows; placement
 * remembers the docked side between those calls. Dragging a grid button feeds the drop object, and
 * the release changes the bar's own records, after which the bar is rebuilt and saved. While the
 * popup is shown, a shared flag makes the bar treat its buttons as things to drag, not to run.
 */
#include "whiteboard/shell/toolbar/CCustomizedToolBar.h"

#include "platform/base/AtomicFile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenMetrics.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/shell/controls/SkinPicture.h"
#include "whiteboard/shell/controls/ToolBarCustomizer.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"
#include "whiteboard/shell/toolbar/DragPicture.h"
#include "whiteboard/shell/toolbar/ToolBarConfig.h"
#include "whiteboard/shell/toolbar/ToolBarLayout.h"

#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

// Both buttons start as 1 x 1 boxes in the corner; OnInitDialog gives them their pictures and
// places.
DialogTemplate customizerTemplate()
{
    DialogTemplate t;
    t.rect = RECT{0, 0, 150, 176};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    for (UINT id : {UINT(CCustomizedToolBar::IDC_CLOSE), UINT(CCustomizedToolBar::IDC_DEFAULT_SETTING)})
        t.controls.push_back({id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

// The customiser's captions: the bar's position table, with its own defaults for the two
// programs of the suite.
QString customizerCaption(int position)
{
    if (position == ToolCapture)
        return LocalText(u"ToolBarDialog", u"Quor+Capture", u"Quor+ Capture");
    if (position == ToolRecord)
        return LocalText(u"ToolBarDialog", u"Quor+Record", u"Quor+ Record");
    return ToolBarConfig::PositionCaption(position);
}

// Snaps the customiser to the bar while the user drags it.
class SnapWatch : public QObject {
public:
    explicit SnapWatch(CCustomizedToolBar& customizer)
        : customizer_(customizer)
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Snapping can move the window, which raises another Move event inside this one. The flag
        // stops that inner event from snapping again.
        if (event->type() == QEvent::Move && !busy_) {
            busy_ = true;
            customizer_.SnapCustomizerToToolBar();
            busy_ = false;
        }
        // The event is only watched, so the widget still gets it.
        return false;
    }

private:
    CCustomizedToolBar& customizer_;
    bool busy_ = false;
};

} // namespace

CCustomizedToolBar::CCustomizedToolBar(std::filesystem::path installFolder, CDYNTOOLVIEW& bar)
    : CLxBaseDialog(customizerTemplate())
    , m_installFolder(std::move(installFolder))
    , m_bar(bar)
{
    AddCommandHandler(IDC_CLOSE, [this] { OnClose(); });
    AddCommandHandler(IDC_DEFAULT_SETTING, [this] { OnDefaultSetting(); });
}

CCustomizedToolBar::~CCustomizedToolBar()
{
    // The tool buttons are children of this window and go before the other members and the window
    // itself.
    buttons.clear();
}

// The two parts are joined as plain text, so relative has to begin with its own separator.
QString CCustomizedToolBar::SkinPath(const char* relative) const
{
    return QString::fromStdU16String(m_installFolder.u16string()) + QString::fromLatin1(relative);
}

bool CCustomizedToolBar::CreatePanel(CWnd* parent)
{
    // Without a window no hook is set, and the bar never calls a customiser that failed to open.
    if (!Create(parent))
        return false;
    SetBackgroundImage(
        SkinPath("\\ToolBarDialogImage\\CustomizedToolbarDialog\\CustomizedToolBar-Background.png"));
    // The bar keeps these lambdas, which hold a bare pointer to the customiser, so it must live
    // for as long as the bar can call them.
    m_bar.m_pfnShowCustomizer = [this] { OnShowCustomizer(); };
    // Following comes first, using the current side; the second step then checks the position
    // reached and may switch the side.
    m_bar.m_pfnOnMoved = [this] {
        FollowBar();
        KeepCustomizerOnScreen();
    };
    // Owned by the window, and gone with it.
    auto* watch = new SnapWatch(*this);
    watch->setParent(GetWidget());
    GetWidget()->installEventFilter(watch);
    return true;
}

void CCustomizedToolBar::DoDataExchange()
{
    DDX_Control(IDC_CLOSE, m_btnClose);
    DDX_Control(IDC_DEFAULT_SETTING, m_btnDefaultSetting);
}

BOOL CCustomizedToolBar::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    ModifyStyleEx(WS_EX_LAYERED, 0);
    // LoadTools returns early when its file can't be read, and the count must then already be 0.
    buttonCount = 0;
    LoadTools();
    m_btnClose.LoadPNG(
        SkinPath("\\ToolBarDialogImage\\CustomizedToolbarDialog\\CustomizedToolBar-Close-Normal.png"), 'o');
    m_btnClose.LoadPNG(
        SkinPath("\\ToolBarDialogImage\\CustomizedToolbarDialog\\CustomizedToolBar-Close-Select.png"), 'q');
    m_btnClose.SetTooltip(LocalText(u"ToolBarDialog", u"Close", u"Close"));
    m_btnClose.m_nHoverStyle = 2;
    m_btnClose.m_bClickLock = FALSE;
    m_btnClose.MoveTo(126, 0);
    m_btnDefaultSetting.LoadPNG(
        SkinPath("\\ToolBarDialogImage\\CustomizedToolbarDialog\\CustomizedToolBar-Reset-Normal.png"), 'o');
    m_btnDefaultSetting.LoadPNG(
        SkinPath("\\ToolBarDialogImage\\CustomizedToolbarDialog\\CustomizedToolBar-Reset-Select.png"), 'q');
    m_btnDefaultSetting.LoadPNG(
        SkinPath("\\ToolBarDialogImage\\CustomizedToolbarDialog\\CustomizedToolBar-Reset-Over.png"), 'p');
    m_btnDefaultSetting.m_nHoverStyle = 3;
    m_btnDefaultSetting.m_bClickLock = FALSE;
    m_btnDefaultSetting.MoveTo(115, 17);
    m_btnDefaultSetting.SetTooltip(LocalText(u"CustomizeToolBar", u"Default Setting", u"Default Setting"));
    // Snaps after a hit test too, in addition to the snap on each Move event.
    m_pfnAfterHitTest = [this] { SnapCustomizerToToolBar(); };
    return TRUE;
}

void CCustomizedToolBar::LoadTools()
{
    std::string bytes;
    const auto file = m_installFolder / "ToolBarDialogImage" / "CustomizedToolbarDialog" / "Config.ini";
    // On failure the user is told and the grid stays as it was; the dialog still opens.
    if (readWholeFile(file, bytes) != FileRead::Read) {
        MessageBox(this, QStringLiteral("CustomizedToolBar Config.ini is missing"), QString(), MB_OK);
        return;
    }
    records = ToolBarConfig::ParseDefaultFile(
        bytes, SkinPath("\\ToolBarDialogImage\\CustomizedToolbarDialog\\"), customizerCaption);
    CreateButtons();
}

void CCustomizedToolBar::CreateButtons()
{
    // Rebuilding starts from an empty list so that button j and record j always belong together.
    buttons.clear();
    buttonCount = int(records.size());
    for (int j = 0; j < buttonCount; ++j) {
        auto button = std::make_unique<CHoverPNGButton>();
        button->Create(
            QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{0, 0, 0, 0}, this, UINT(100 + j));
        const ToolButtonRecord& record = records[size_t(j)];
        button->LoadPNG(record.normalPath, 'o');
        button->LoadPNG(record.selectedPath, 'q');
        button->m_nUserData = j;
        button->m_bDragEnabled = TRUE;
        button->m_bCheckMode = TRUE;
        button->SetTooltip(record.caption);
        button->m_pfnOnDrag = [this](int position) { OnCustomizerButtonDrag(position); };
        button->m_pfnOnRelease = [this] { OnCustomizerButtonRelease(); };
        button->m_nHoverStyle = 2;
        button->m_bClickLock = FALSE;
        // Four columns, 34 pixels apart both ways, starting at (10, 36). Button 5 is in column 1
        // of row 1, at (44, 70).
        button->MoveTo(10 + 34 * (j % 4), 36 + 34 * (j / 4));
        button->ShowWindow(SW_SHOW);
        buttons.push_back(std::move(button));
    }
}

void CCustomizedToolBar::OnPaint(QPainter& dc)
{
    CLxBaseDialog::OnPaint(dc);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(9);
    dc.setFont(font);
    dc.setPen(QColor(0x7E, 0x7E, 0x7E));
    // drawText takes the baseline, so the ascent is added to put the top of the text at 17.
    dc.drawText(QPointF(7, 17 + QFontMetricsF(font).ascent()),
        LocalText(u"CustomizeToolBar", u"Customize", u"Customize"));
}

void CCustomizedToolBar::LoadTexts()
{
    m_btnDefaultSetting.SetTooltip(LocalText(u"CustomizeToolBar", u"Default Setting", u"Default Setting"));
    QString previous = LocalText(u"ToolBarDialog", u"Close", u"Close");
    m_btnClose.SetTooltip(previous);
    for (size_t j = 0; j < buttons.size() && j < records.size(); ++j) {
        // One string is passed along the loop, so a tool for which ToolCaption left it unchanged
        // would show the caption before it.
        ToolBarConfig::ToolCaption(records[j].toolIndex, &previous);
        buttons[j]->SetTooltip(previous);
    }
}

void CCustomizedToolBar::SetBarDragging(bool on)
{
    for (auto& button : m_bar.buttons) {
        // A receiver button may be disabled and couldn't be dragged then. Turning dragging off
        // doesn't disable it again: the callers that hide the customiser follow with
        // UpdateReceiverButtons.
        if (on)
            button->EnableWindow(true);
        button->m_bDragEnabled = on ? TRUE : FALSE;
    }
}

void CCustomizedToolBar::MoveTo(POINT topLeft)
{
    SetWindowPos(nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CCustomizedToolBar::OnShowCustomizer()
{
    if (IsToolBarCustomizerShown()) {
        ShowWindow(SW_HIDE);
        SetToolBarCustomizerShown(false);
        SetBarDragging(false);
        m_bar.UpdateReceiverButtons();
        return;
    }
    const RECT self = GetWindowRect();
    const auto beside = CustomizerDock::ShowBeside(m_bar.GetWindowRect(), self.bottom - self.top);
    placement = beside.placement;
    MoveTo(beside.topLeft);
    // Shown without activation, so the window the user works in keeps the focus.
    ShowWindow(SW_SHOWNA);
    // The flag also makes the bar's OnButton and OnMinimize do nothing while the customiser is
    // open.
    SetToolBarCustomizerShown(true);
    SetBarDragging(true);
}

void CCustomizedToolBar::OnClose()
{
    SetToolBarCustomizerShown(false);
    SetBarDragging(false);
    m_bar.UpdateReceiverButtons();
    ShowWindow(SW_HIDE);
}

void CCustomizedToolBar::OnDefaultSetting()
{
    std::error_code error;
    // The saved layout has to go before LoadConfig, which would otherwise read it again. With the
    // error code a file that doesn't exist is no failure and nothing is thrown.
    std::filesystem::remove(m_bar.UserFile(), error);
    const RECT r = m_bar.GetWindowRect();
    m_bar.SetWindowPos(nullptr, r.left, r.top, ToolBarLayout::kFullWidth, ToolBarLayout::kFullHeight,
        SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    m_bar.ShowWindow(SW_SHOWNA);
    m_bar.LoadConfig();
    // LoadConfig leaves the buttons fixed, but the customiser is still open and they must drag.
    SetBarDragging(true);
    m_bar.SetBackgroundImage(SkinPath("\\ToolBarDialogImage\\ToolBarDialog\\Toolbar-Background.png"));
    m_bar.SetRoundRegion();
    m_bar.CreateButtons();
    m_bar.Invalidate();
}

void CCustomizedToolBar::FollowBar()
{
    const RECT self = GetWindowRect();
    // An empty answer means there is nowhere to follow to, and the customiser stays where it is.
    if (const auto at = CustomizerDock::FollowBar(m_bar.GetWindowRect(), self.bottom - self.top, placement))
        MoveTo(*at);
}

void CCustomizedToolBar::KeepCustomizerOnScreen()
{
    if (!IsWindowVisible())
        return;
    // Only the screen's height is passed, as the customiser docks above or below the bar. A new
    // side is stored so that later moves of the bar follow on that side.
    if (const auto at = CustomizerDock::KeepOnScreen(
            GetWindowRect(), m_bar.GetWindowRect(), GetScreenSize().cy, placement)) {
        placement = at->placement;
        MoveTo(at->topLeft);
    }
}

void CCustomizedToolBar::SnapCustomizerToToolBar()
{
    if (!m_bar.IsWindowVisible() || !IsWindowVisible())
        return;
    const RECT self = GetWindowRect();
    const auto snapped = CustomizerDock::Snap(m_bar.GetWindowRect(), self);
    placement = snapped.placement;
    // The side is stored in any case, but the window moves only when its corner changes, which
    // spares a needless Move event.
    if (snapped.topLeft.x != self.left || snapped.topLeft.y != self.top)
        MoveTo(snapped.topLeft);
}

void CCustomizedToolBar::OnCustomizerButtonDrag(int position)
{
    // The button reports the drag repeatedly; only the first report picks the tool and makes the
    // picture that follows the cursor.
    if (!drop.dragging) {
        if (position < 0 || size_t(position) >= records.size())
            return;
        drop.Begin(position);
        m_dragPicture = std::make_unique<DragPicture>(
            LoadSkinPicture(records[size_t(position)].normalPath), QSize(33, 33));
    }
    const QPoint screen = QCursor::pos();
    m_dragPicture->MoveTo(screen);
    if (CDYNTOOLVIEW::WindowAt(screen) == &m_bar) {
        const RECT r = m_bar.GetClientRect();
        drop.OverBar(
            m_bar.ScreenToClient(POINT{screen.x(), screen.y()}), r.right - r.left, m_bar.buttonCount);
    } else {
        drop.OverNoTarget();
    }
}

void CCustomizedToolBar::OnCustomizerButtonRelease()
{
    if (!drop.dragging)
        return;
    // Runs from the event loop, after the button's release handler has returned. With the widget
    // as context, the call is dropped if the window goes first.
    QTimer::singleShot(0, GetWidget(), [this] {
        m_dragPicture.reset();
        const int source = drop.dragSource;
        if (source < 0 || size_t(source) >= records.size()) {
            drop.Drop(ToolButtonRecord{}, m_bar.records);
            return;
        }
        // A copy is changed, so the grid's record keeps its own pictures while the bar's copy
        // points into the bar's picture folder.
        ToolButtonRecord tool = records[size_t(source)];
        tool.normalPath = m_bar.PictureFolder() + tool.normalFile;
        tool.selectedPath = m_bar.PictureFolder() + tool.selectedFile;
        // Drop edits the bar's records directly, so the buttons must be rebuilt to match them
        // before the layout is saved.
        if (drop.Drop(tool, m_bar.records)) {
            m_bar.CreateButtons();
            m_bar.SaveConfig();
        }
    });
}
