/*
 * Runs the floating tool bar: loads its layout, shows one button per record, runs or hands on the
 * tool pressed and lets the user rearrange buttons. The records and buttons lists run in parallel,
 * and position j in both is also the button's id less IDC_FIRST_TOOL, so a change to records must
 * be followed by CreateButtons or by refreshing the buttons concerned. A press goes from OnButton
 * to the host as a command or to RunTool, which marks the button and switches the tool panel. A
 * drag goes through OnToolButtonDrag and DragMove, and its result is applied after the release in
 * FinishButtonDrag.
 */
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"

#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "whiteboard/shell/controls/SkinPicture.h"
#include "whiteboard/shell/controls/ToolBarCustomizer.h"
#include "whiteboard/shell/toolbar/DragPicture.h"
#include "whiteboard/shell/toolbar/ToolBarConfig.h"
#include "whiteboard/shell/toolbar/ToolBarHost.h"
#include "whiteboard/shell/toolbar/ToolBarLayout.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

// The tool numbers of the tool-panel switch.
constexpr int kSelectNumber = 0, kLineNumber = 1, kPenNumber = 2, kTextNumber = 3, kShapeNumber = 4,
              kCameraNumber = 15, kCaptureNumber = 102, kEraserNumber = 200, kOcrNumber = 300;

DialogTemplate toolBarTemplate()
{
    DialogTemplate t;
    t.rect = RECT{0, 0, ToolBarLayout::kFullWidth, ToolBarLayout::kFullHeight};
    t.style = WS_POPUP;
    // A floating panel stays above the board.
    t.exStyle = WS_EX_TOPMOST;
    for (UINT id : {UINT(CDYNTOOLVIEW::IDC_CUSTOMIZE), UINT(CDYNTOOLVIEW::IDC_MINIMIZE)})
        t.controls.push_back({id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

QString toolBarText(const char16_t* key, const char16_t* defaultText)
{
    return QString::fromUtf16(zynGetString(u"ToolBarDialog", key, defaultText));
}

// Tells the bar of each move of its window, as WM_MOVE does.
class MoveWatch : public QObject {
public:
    explicit MoveWatch(CDYNTOOLVIEW& bar)
        : bar_(bar)
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move)
            bar_.OnMove();
        // The move is only observed; the widget still handles it.
        return false;
    }

private:
    CDYNTOOLVIEW& bar_;
};

} // namespace

CDYNTOOLVIEW::CDYNTOOLVIEW(
    std::filesystem::path installFolder, std::filesystem::path documentsFolder, ToolBarHost& host)
    : CLxBaseDialog(toolBarTemplate())
    , m_installFolder(std::move(installFolder))
    , m_documentsFolder(std::move(documentsFolder))
    , m_host(host)
{
    // Every possible tool id gets its handler once, here, so rebuilding the buttons needs no new
    // handlers. OnButton checks whether the position is in use.
    for (UINT id = IDC_FIRST_TOOL; id <= IDC_LAST_TOOL; ++id)
        AddCommandHandler(id, [this, id] { OnButton(int(id - IDC_FIRST_TOOL)); });
    AddCommandHandler(IDC_CUSTOMIZE, [this] {
        // Looked up at the press, because the customiser sets the hook only after the bar has been
        // constructed.
        if (m_pfnShowCustomizer)
            m_pfnShowCustomizer();
    });
    AddCommandHandler(IDC_MINIMIZE, [this] { OnMinimize(); });
}

CDYNTOOLVIEW::~CDYNTOOLVIEW()
{
    // From here on no move may call back into a bar that is being taken apart.
    if (m_moveWatch && GetWidget())
        GetWidget()->removeEventFilter(m_moveWatch.get());
    // The tool buttons go before the window that holds them.
    buttons.clear();
    records.clear();
}

QString CDYNTOOLVIEW::SkinPath(const char* relative) const
{
    return QString::fromStdU16String(m_installFolder.u16string()) + QString::fromLatin1(relative);
}

QString CDYNTOOLVIEW::PictureFolder() const
{
    // Ends in a separator because file names are appended directly to it.
    return SkinPath("\\ToolBarDialogImage\\ToolBarDialog\\");
}

std::filesystem::path CDYNTOOLVIEW::DefaultFile() const
{
    return m_installFolder / "ToolBarDialogImage" / "ToolBarDialog" / "Config.ini";
}

bool CDYNTOOLVIEW::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    const RECT r = GetWindowRect();
    SetBackgroundImageAt(
        r.left, r.top, SkinPath("\\ToolBarDialogImage\\ToolBarDialog\\Toolbar-Background.png"));
    SetRoundRegion();
    // The window starts at full size and is brought to the width of the buttons actually loaded.
    FitToButtons();
    // The watch comes last, so the placing and sizing done above don't set off OnMove.
    m_moveWatch = std::make_unique<MoveWatch>(*this);
    GetWidget()->installEventFilter(m_moveWatch.get());
    return true;
}

void CDYNTOOLVIEW::DoDataExchange()
{
    DDX_Control(IDC_CUSTOMIZE, m_btnCustomize);
    DDX_Control(IDC_MINIMIZE, m_btnMinimize);
}

BOOL CDYNTOOLVIEW::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    ModifyStyleEx(WS_EX_LAYERED, 0);
    m_rightSide = LoadSkinPicture(SkinPath("\\ToolBarDialogImage\\ToolBarDialog\\Right-Side.png"));
    LoadConfig();
    m_btnCustomize.LoadPNG(
        SkinPath("\\ToolBarDialogImage\\ToolBarDialog\\ToolBar-Customized-Normal.png"), 'o');
    m_btnCustomize.LoadPNG(
        SkinPath("\\ToolBarDialogImage\\ToolBarDialog\\ToolBar-Customized-Select.png"), 'q');
    m_btnCustomize.m_nHoverStyle = 2;
    m_btnCustomize.SetTooltip(toolBarText(u"CustomizedToolbar", u"Customized Toolbar"));
    m_btnCustomize.MoveTo(1, 38);
    m_btnMinimize.LoadPNG(SkinPath("\\ToolBarDialogImage\\ToolBarDialog\\ToolBar-Minimize-Normal.png"), 'o');
    m_btnMinimize.LoadPNG(SkinPath("\\ToolBarDialogImage\\ToolBarDialog\\ToolBar-Minimize-Select.png"), 'q');
    m_btnMinimize.m_nHoverStyle = 2;
    m_btnMinimize.SetTooltip(toolBarText(u"Close", u"Close"));
    m_btnMinimize.MoveTo(1, 14);
    return TRUE;
}

void CDYNTOOLVIEW::LoadConfig()
{
    ToolBarConfig::Loaded loaded = ToolBarConfig::Load(UserFile(), DefaultFile(), PictureFolder());
    // With neither file to load, the user is told and the present records and buttons stay as they
    // are. OnDefaultSetting calls this on a running bar, so that case matters beyond the start.
    if (loaded.source == ToolBarConfig::Source::Missing) {
        MessageBox(this, QStringLiteral("Toolbar Config.ini is missing."), QString(), MB_OK);
        return;
    }
    records = std::move(loaded.records);
    CreateButtons();
    // CreateButtons makes buttons that drag. Outside the customiser they must only be pressed, so
    // dragging is turned off again here; the customiser turns it on while it is open.
    for (auto& button : buttons)
        button->m_bDragEnabled = FALSE;
}

void CDYNTOOLVIEW::CreateButtons()
{
    // Destroys the old button windows, so this must not run inside one of their own handlers;
    // drops are put off for that reason.
    buttons.clear();
    buttonCount = int(records.size());
    for (int j = 0; j < buttonCount; ++j) {
        auto button = std::make_unique<CHoverPNGButton>();
        button->Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{0, 0, 0, 0}, this,
            UINT(IDC_FIRST_TOOL + j));
        // All windows are created first and filled in a second pass, when the list is complete and
        // its positions are final.
        buttons.push_back(std::move(button));
    }
    for (int j = 0; j < buttonCount; ++j) {
        CHoverPNGButton& button = *buttons[size_t(j)];
        const ToolButtonRecord& record = records[size_t(j)];
        button.LoadPNG(record.normalPath, 'o');
        button.LoadPNG(record.selectedPath, 'q');
        // The position is stored in the button and holds only until the records change in number.
        button.m_nUserData = j;
        button.m_bDragEnabled = TRUE;
        button.m_bCheckMode = TRUE;
        button.m_pfnOnDrag = [this](int position) { OnToolButtonDrag(position); };
        button.m_pfnOnRelease = [this] { OnToolButtonRelease(); };
        button.SetTooltip(record.caption);
        button.m_nHoverStyle = 2;
        button.m_bClickLock = FALSE;
        button.MoveTo(ToolBarLayout::ButtonX(j), ToolBarLayout::kButtonY);
        button.ShowWindow(SW_SHOW);
    }
    // Makes FitToButtons renew the window's shape even when the size turns out unchanged.
    if (m_host.DockedTrashCan())
        regionPending = TRUE;
    FitToButtons();
    Invalidate();
}

void CDYNTOOLVIEW::FitToButtons()
{
    // Without a window there is nothing to measure or resize.
    if (!GetSafeHwnd())
        return;
    const RECT r = GetWindowRect();
    // Only a bar with the full number of buttons is set back to the full height; with any other
    // number the present height stays.
    const int height
        = buttonCount == ToolBarLayout::kFullCount ? ToolBarLayout::kFullHeight : r.bottom - r.top;
    const int width = ToolBarLayout::BarWidth(buttonCount);
    if (r.right - r.left != width || r.bottom - r.top != height) {
        // SWP_NOMOVE makes the call ignore the position, so the bar changes size with its top left
        // corner fixed.
        SetWindowPos(nullptr, r.left, r.top, width, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        regionPending = TRUE;
    }
    if (regionPending) {
        // The shape is set after the resize, since it has to match the new size, and the flag is
        // cleared so that it is done once.
        SetRoundRegion();
        regionPending = FALSE;
    }
    if (CWnd* trash = m_host.DockedTrashCan()) {
        const RECT t = trash->GetWindowRect();
        // The docked trash can is moved to the new end of the bar. SWP_NOSIZE makes the call
        // ignore the width and height given.
        trash->SetWindowPos(nullptr, ToolBarLayout::TrashCanX(r.left, buttonCount), r.top, t.right - t.left,
            t.bottom - t.top, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void CDYNTOOLVIEW::OnPaint(QPainter& dc)
{
    CLxBaseDialog::OnPaint(dc);
    // A bar of another length doesn't end where the background picture does, so the right end is
    // drawn over it, flush with the client edge: a client 300 wide and a picture 12 wide give x =
    // 288.
    if (buttonCount != ToolBarLayout::kFullCount && !m_rightSide.isNull()) {
        const RECT client = GetClientRect();
        dc.drawImage(client.right - m_rightSide.width(), 0, m_rightSide);
    }
}

void CDYNTOOLVIEW::SaveConfig()
{
    // A failed write is only logged; the layout stays in use for this run.
    if (!ToolBarConfig::Save(UserFile(), records))
        std::fprintf(
            stderr, "boardapp: the tool bar's layout could not be written to %s\n", UserFile().c_str());
}

void CDYNTOOLVIEW::LoadTexts()
{
    m_btnCustomize.SetTooltip(toolBarText(u"CustomizedToolbar", u"Customized Toolbar"));
    QString previous = toolBarText(u"Close", u"Close");
    m_btnMinimize.SetTooltip(previous);
    for (size_t j = 0; j < buttons.size() && j < records.size(); ++j) {
        // The same string goes through the whole loop, so a tool whose caption is not written
        // would repeat the text before it.
        ToolBarConfig::ToolCaption(records[j].toolIndex, &previous);
        buttons[j]->SetTooltip(previous);
    }
}

void CDYNTOOLVIEW::UpdateReceiverButtons()
{
    const bool usable = m_host.ReceiverButtonsUsable();
    // The receiver may open at any time: the marked tool stays marked.
    for (int tool : {int(ToolMultipleInputs), int(ToolGrs)}) {
        const int position = PositionOfTool(tool);
        // The user may have taken the tool off the bar, and then there is no button to enable.
        if (position >= 0)
            buttons[size_t(position)]->EnableWindow(usable);
    }
}

int CDYNTOOLVIEW::FindButtonOfTool(int toolIndex)
{
    // The lookup also clears every mark, even when the tool isn't found. Code that only needs the
    // position uses PositionOfTool, as UpdateReceiverButtons does to keep the marked tool.
    ClearSelection();
    return PositionOfTool(toolIndex);
}

int CDYNTOOLVIEW::PositionOfTool(int toolIndex) const
{
    // Stops at the shorter list, so a position returned here is valid in both. If a tool were on
    // the bar twice, the first would be found.
    for (size_t j = 0; j < records.size() && j < buttons.size(); ++j)
        if (records[j].toolIndex == toolIndex)
            return int(j);
    return -1;
}

void CDYNTOOLVIEW::ClearSelection()
{
    for (auto& button : buttons) {
        button->m_bChecked = FALSE;
        button->Invalidate();
    }
}

void CDYNTOOLVIEW::RefreshButton(int position)
{
    // Ignores a position outside either list, such as a drag source of -1.
    if (position < 0 || size_t(position) >= buttons.size() || size_t(position) >= records.size())
        return;
    CHoverPNGButton& button = *buttons[size_t(position)];
    button.LoadPNG(records[size_t(position)].normalPath, 'o');
    button.LoadPNG(records[size_t(position)].selectedPath, 'q');
    button.m_nHoverStyle = 2;
    button.Invalidate();
}

void CDYNTOOLVIEW::OnButton(int position)
{
    // While the customiser is open, a press belongs to dragging and must not run the tool.
    if (IsToolBarCustomizerShown() || position < 0 || size_t(position) >= records.size())
        return;
    const int tool = records[size_t(position)].toolIndex;
    // A nonzero command is the host's to run; 0 means the tool is handled here by RunTool.
    if (const UINT command = ToolCommandOf(tool))
        m_host.RunCommand(command);
    else
        RunTool(tool);
}

void CDYNTOOLVIEW::OnMinimize()
{
    // The bar stays visible while the customiser is docked to it and needs it as the drop target.
    if (!IsToolBarCustomizerShown())
        ShowWindow(SW_HIDE);
}

void CDYNTOOLVIEW::Mark(int toolIndex)
{
    const int position = FindButtonOfTool(toolIndex);
    // A tool that isn't on the bar gets no mark, but the old mark is already gone.
    if (position < 0)
        return;
    buttons[size_t(position)]->m_bChecked = TRUE;
    buttons[size_t(position)]->Invalidate();
}

void CDYNTOOLVIEW::RunTool(int toolIndex)
{
    switch (toolIndex) {
    case ToolFreehand:
        SelectFreehand();
        break;
    case ToolLineIndex:
        SelectLine();
        break;
    case ToolEraserIndex:
        SelectEraser();
        break;
    case ToolTextIndex:
        SelectText();
        break;
    case ToolMove:
        SelectMoveTool();
        break;
    case ToolShapeIndex:
        SelectShape();
        break;
    case ToolCapture:
        SelectCapture();
        break;
    case ToolSpecialTools:
        OpenSpecialTools();
        break;
    case ToolRecord:
        OpenRecordPanel();
        break;
    case ToolCamera:
        SelectCamera();
        break;
    case ToolGrs:
        StartGrs();
        break;
    case ToolMultipleInputs:
        StartMultipleInputs();
        break;
    case ToolOcr:
        SelectOcr();
        // Leaves before the cleanup below, which would remove the range selectors the OCR tool has
        // just been given.
        return;
    default:
        break;
    }
    // Every other choice ends here, so no OCR range selector stays behind on the board.
    m_host.RemoveOcrRangeSelectors();
}

void CDYNTOOLVIEW::SelectFreehand()
{
    Mark(ToolFreehand);
    m_host.SwitchToolPanel(kPenNumber);
}

void CDYNTOOLVIEW::SelectLine()
{
    Mark(ToolLineIndex);
    m_host.SwitchToolPanel(kLineNumber);
}

void CDYNTOOLVIEW::SelectEraser()
{
    Mark(ToolEraserIndex);
    m_host.SwitchToolPanel(kEraserNumber);
    m_host.FlushChangedGraphics();
}

void CDYNTOOLVIEW::SelectText()
{
    Mark(ToolTextIndex);
    m_host.SwitchToolPanel(kTextNumber);
}

void CDYNTOOLVIEW::SelectMoveTool()
{
    Mark(ToolMove);
    m_host.SwitchToolPanel(kSelectNumber);
}

void CDYNTOOLVIEW::SelectShape()
{
    // Range mode ends before the panel switches, ahead of the general cleanup in RunTool.
    m_host.EndOcrRangeMode();
    Mark(ToolShapeIndex);
    m_host.SwitchToolPanel(kShapeNumber);
}

void CDYNTOOLVIEW::SelectCapture()
{
    Mark(ToolCapture);
    m_host.SwitchToolPanel(kCaptureNumber);
}

void CDYNTOOLVIEW::OpenSpecialTools()
{
    Mark(ToolSpecialTools);
    m_host.OpenSpecialTools();
}

void CDYNTOOLVIEW::OpenRecordPanel()
{
    Mark(ToolRecord);
    m_host.OpenRecordPanel();
}

void CDYNTOOLVIEW::SelectCamera()
{
    Mark(ToolCamera);
    m_host.SwitchToolPanel(kCameraNumber);
    m_host.InsertLiveCameraPicture();
}

void CDYNTOOLVIEW::StartGrs()
{
    // Marked only when the host reports success. On failure Mark isn't called, so the tool marked
    // before keeps its mark.
    if (m_host.StartGrs())
        Mark(ToolGrs);
}

void CDYNTOOLVIEW::StartMultipleInputs()
{
    // As with StartGrs, a failed start leaves the earlier mark in place.
    if (m_host.StartMultipleInputs())
        Mark(ToolMultipleInputs);
}

void CDYNTOOLVIEW::SelectOcr()
{
    m_host.ShowOcrPanel();
    Mark(ToolOcr);
    m_host.SwitchToolPanel(kOcrNumber);
    // The range mode is chosen last, once the panel switch is done.
    m_host.ChooseOcrRangeMode();
}

void CDYNTOOLVIEW::OnMove()
{
    // The docked trash can moves first, to the bar's right edge, and then the hook lets the
    // customiser follow.
    if (CWnd* trash = m_host.DockedTrashCan()) {
        const RECT r = GetWindowRect();
        trash->SetWindowPos(nullptr, r.right, r.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (m_pfnOnMoved)
        m_pfnOnMoved();
}

CWnd* CDYNTOOLVIEW::WindowAt(QPoint screen)
{
    // The widget under the cursor may be an inner one without a CWnd, so the search climbs to the
    // nearest parent that has one. Over no window of this application the result is null.
    for (QWidget* w = QApplication::widgetAt(screen); w; w = w->parentWidget())
        if (CWnd* window = CWnd::FromWidget(w))
            return window;
    return nullptr;
}

void CDYNTOOLVIEW::OnToolButtonDrag(int position)
{
    if (!m_drag.dragging) {
        // Begin can refuse the position; nothing has been changed then and no picture is made.
        if (!m_drag.Begin(position, buttonCount))
            return;
        dragSource = position;
        dragging = TRUE;
        m_dragPicture = std::make_unique<DragPicture>(
            LoadSkinPicture(records[size_t(position)].normalPath), QSize(36, 37));
    }
    DragMove(QCursor::pos());
}

void CDYNTOOLVIEW::DragMove(QPoint screen)
{
    if (m_dragPicture)
        m_dragPicture->MoveTo(screen);
    CWnd* under = WindowAt(screen);
    // Only children with a tool id count as drop positions: with 12 buttons, IDC_FIRST_TOOL up to
    // IDC_FIRST_TOOL + 11. Another child of the bar is not the bar itself either, so it ends in
    // the last branch.
    if (under && under->GetParent() == this && under->GetDlgCtrlID() >= IDC_FIRST_TOOL
        && under->GetDlgCtrlID() < IDC_FIRST_TOOL + UINT(buttonCount)) {
        m_drag.OverButton(int(under->GetDlgCtrlID() - IDC_FIRST_TOOL));
    } else if (under == this) {
        const POINT client = ScreenToClient(POINT{screen.x(), screen.y()});
        const RECT r = GetClientRect();
        m_drag.OverBar(client, r.right - r.left, buttonCount);
    } else {
        // Also taken when no window is under the cursor. The drag is told whether the customiser
        // is open, as dropping a button off the bar to remove it belongs to customising.
        m_drag.OverOtherWindow(IsToolBarCustomizerShown());
    }
    dropMode = m_drag.dropMode;
    dropTarget = m_drag.dropTarget;
}

void CDYNTOOLVIEW::OnToolButtonRelease()
{
    // A release without a drag is an ordinary press and changes nothing here.
    if (!m_drag.dragging)
        return;
    // The button whose release this is may go with the drop: the drop runs after its handler.
    QTimer::singleShot(0, GetWidget(), [this] { FinishButtonDrag(); });
}

void CDYNTOOLVIEW::FinishButtonDrag()
{
    m_dragPicture.reset();
    dragging = FALSE;
    // Read before Drop, which ends the drag.
    const int source = m_drag.dragSource;
    // Drop changes records in place, so until the switch below is done the buttons may still show
    // the old order.
    const ToolBarButtonDrag::Result result = m_drag.Drop(records);
    switch (result.change) {
    case ToolBarButtonDrag::Change::None:
        RefreshButton(source);
        break;
    case ToolBarButtonDrag::Change::Removed:
        // One record is gone and every position after it has shifted, so all buttons are rebuilt
        // with new ids and places.
        CreateButtons();
        regionPending = TRUE;
        FitToButtons();
        Invalidate();
        SaveConfig();
        break;
    case ToolBarButtonDrag::Change::Swapped:
    case ToolBarButtonDrag::Change::Moved:
        // The button windows stay where they are and take on the pictures of the records now at
        // their positions. Both ends are included: from 2 to 5 refreshes four buttons.
        for (int i = result.refreshFrom; i <= result.refreshTo; ++i) {
            RefreshButton(i);
            // RefreshButton reloads only the pictures, so the tooltip has to follow separately.
            buttons[size_t(i)]->SetTooltip(records[size_t(i)].caption);
        }
        SaveConfig();
        break;
    }
    // -1 stands for no position and no drop.
    dropMode = dropTarget = dragSource = -1;
    // The drag began with a press, and no button may go on looking pressed after the drop.
    for (auto& button : buttons)
        button->m_bPressed = FALSE;
}
