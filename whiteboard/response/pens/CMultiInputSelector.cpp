/*
 * Shows the pens of the vote tool's table as a scrolling grid of numbered cells and lets marked
 * pens be handed to student panels. The table is not copied: cell i is record i, looked up at each
 * paint and press, while m_selected holds marks by cell position. A press marks, the release
 * settles a press on a cell already marked, and a drag or a double click passes the marks on. Both
 * recycle calls fill one panel list, which a shared timer works through. UpdateScrollBar has to
 * run after the table changes, so that the bar, Bind and the class combo follow it.
 */
#include "whiteboard/response/pens/CMultiInputSelector.h"

#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"
#include "whiteboard/response/database/CManagementDB.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/votepanel/VotePanelRules.h"
#include "whiteboard/shell/controls/SkinPicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {

// Both folders begin with a slash because ImagePath joins them to the install folder by plain
// concatenation.
const QString kSelectorFolder = QStringLiteral("/ToolBarDialogImage/MultiInputPanel/");
const QString kCommonFolder = QStringLiteral("/ToolBarDialogImage/Common/");
const QString kFullBackground = QStringLiteral("Multiple-Inputs-Student-Background.png");
constexpr int kCaptionHeight = 20;
// Both places are the top left of a text; OnPaint adds the font's ascent to reach the baseline
// that drawText expects.
constexpr POINT kHintPlace{16, 184};
constexpr POINT kPauseCaptionPlace{15, 145};
// What the grid's scrolling redraws.
constexpr RECT kGridArea{13, 40, 152, 141};
// The main window's rectangle the strip goes to when there is none.
constexpr RECT kNoMainWindow{800, 600, 1024, 768};
constexpr int kFirstSixCells = 6;

DialogTemplate selectorTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("MultiInputSelectorDlg");
    t.rect = RECT{0, 0, 190, 205};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    // The buttons start as one-pixel placeholders; OnInitDialog loads their pictures and moves
    // them into place. The combo and the scroll bar are not in the template, since OnInitDialog
    // creates them itself.
    for (const UINT id :
        {CMultiInputSelector::IDC_CLOSE, CMultiInputSelector::IDC_MINIMIZE, CMultiInputSelector::IDC_BIND,
            CMultiInputSelector::IDC_RECYCLE, CMultiInputSelector::IDC_PAUSE_ACTIVATE})
        t.controls.push_back({id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

QString text(const char16_t* key, const char16_t* fallback)
{
    return LocalText(u"CMultiInputSelector", key, fallback);
}

} // namespace

CMultiInputSelector::CMultiInputSelector(
    CVoteTool& votes, MultiInputSelectorHost& host, TimerHost& timers, std::filesystem::path installFolder)
    : CLxBaseDialog(selectorTemplate())
    , m_votes(votes)
    , m_host(host)
    , m_timers(timers)
    , m_installFolder(std::move(installFolder))
{
    // Closing only hides the window: the marks stay and a recycle run in progress goes on ticking.
    AddCommandHandler(IDC_CLOSE, [this] { ShowWindow(SW_HIDE); });
    AddCommandHandler(IDC_MINIMIZE, [this] { OnMinimize(); });
    AddCommandHandler(IDC_BIND, [this] { OnBind(); });
    AddCommandHandler(IDC_RECYCLE, [this] { RefreshActivePens(); });
    AddCommandHandler(IDC_PAUSE_ACTIVATE, [this] { OnPauseActivate(); });
    AddCommandHandler(IDC_CLASS, CBN_SELCHANGE, [this] { OnClassChosen(); });
}

CMultiInputSelector::~CMultiInputSelector()
{
    // The timer's callback holds this object's address, so it must not outlive the selector.
    m_timers.KillTimer({0, int(kRecycleTimer)});
}

QString CMultiInputSelector::ImagePath(const QString& name) const
{
    return QString::fromStdU16String(m_installFolder.u16string()) + name;
}

bool CMultiInputSelector::CreateSelector(CWnd* parent)
{
    if (!Create(parent))
        return false;
    SetBackgroundImage(ImagePath(kSelectorFolder + kFullBackground));
    SetRoundRegion();
    ShowWindow(SW_HIDE);
    return true;
}

void CMultiInputSelector::DoDataExchange()
{
    DDX_Control(IDC_CLOSE, m_close);
    DDX_Control(IDC_MINIMIZE, m_minimize);
    DDX_Control(IDC_BIND, m_bind);
    DDX_Control(IDC_RECYCLE, m_recycle);
    DDX_Control(IDC_PAUSE_ACTIVATE, m_pause);
}

void CMultiInputSelector::LoadButton(CHoverPNGButton& button, const QString& normal, const QString& selected)
{
    button.LoadPNG(ImagePath(normal), 'o');
    button.LoadPNG(ImagePath(selected), 'q');
    button.Invalidate(true);
}

// An id that matches none of the cases gives the Close button, so a caller never gets a null but
// may get a button it did not ask for.
CHoverPNGButton& CMultiInputSelector::Button(UINT id)
{
    switch (id) {
    case IDC_MINIMIZE:
        return m_minimize;
    case IDC_BIND:
        return m_bind;
    case IDC_RECYCLE:
        return m_recycle;
    case IDC_PAUSE_ACTIVATE:
        return m_pause;
    default:
        return m_close;
    }
}

BOOL CMultiInputSelector::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    SetWindowText(QStringLiteral("MultiInputSelectorDlg"));
    m_online = LoadSkinPicture(ImagePath(kSelectorFolder + QStringLiteral("Number_f2.png")));
    m_assigned = LoadSkinPicture(ImagePath(kSelectorFolder + QStringLiteral("Number_f2_mask.png")));
    m_offline = LoadSkinPicture(ImagePath(kSelectorFolder + QStringLiteral("Number_f5.png")));
    // Each stem stands for two files, one ending in -Normal.png and one in -Select.png. The pause
    // button starts with the Activate pair, which agrees with m_bActive starting at 1;
    // OnPauseActivate keeps the two in step afterwards.
    const struct {
        CHoverPNGButton& button;
        QString stem;
        POINT place;
    } buttons[] = {
        {m_close, kCommonFolder + QStringLiteral("Close"), {137, 0}},
        {m_minimize, kCommonFolder + QStringLiteral("Minimize"), {116, 0}},
        {m_bind, kSelectorFolder + QStringLiteral("Connect"), {15, 0}},
        {m_recycle, kSelectorFolder + QStringLiteral("Reset"), {126, 20}},
        {m_pause, kSelectorFolder + QStringLiteral("Activate"), {11, 161}},
    };
    for (const auto& b : buttons) {
        LoadButton(b.button, b.stem + QStringLiteral("-Normal.png"), b.stem + QStringLiteral("-Select.png"));
        b.button.MoveTo(b.place.x, b.place.y);
    }
    m_cbClass.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{12, 18, 123, 35}, this, IDC_CLASS);
    m_scrollBar.Create(SBS_VERT, RECT{161, 19, 182, 144}, this, IDC_SCROLL);
    m_scrollBar.ShowWindow(SW_HIDE);
    m_scrollBar.LoadSkinPicture(
        ImagePath(QStringLiteral("/ToolBarDialogImage/PageBroswerDialog/PageBroswer-ScrollBar.png")));
    LoadTooltips();
    if (m_host.ReceiverPresent())
        m_votes.ReadPenTable();
    // Pause/Activate stays disabled until EnablePauseActivate is called with true.
    m_pause.EnableWindow(false);
    return TRUE;
}

void CMultiInputSelector::LoadTooltips()
{
    m_minimize.SetTooltip(text(u"Minimize", u"Minimize"));
    m_bind.SetTooltip(text(u"Bind", u"Bind"));
    m_recycle.SetTooltip(text(u"Recycleallpens", u"Recycle All Pens"));
}

// Texts are looked up at the time of the call, so after a change of language the combo's first
// entry and the tooltips are set again, and the repaint fetches the pause caption anew.
void CMultiInputSelector::LoadTexts()
{
    FillClassCombo();
    LoadTooltips();
    Invalidate(true);
}

void CMultiInputSelector::EnableBindButton()
{
    if (m_bind.GetSafeHwnd())
        m_bind.EnableWindow(m_host.ReceiverPresent());
}

int CMultiInputSelector::ScrollMax(int cells)
{
    // One spare row when the pens fill the last row (cells - 12 a multiple of four), as before.
    return cells > kColumns * kVisibleRows ? (cells - kColumns * kVisibleRows) / kColumns + 1 : 0;
}

int CMultiInputSelector::FirstRow() const
{
    // m_nFirstRow may be left over from a longer table, so it is clamped on each read. With 20
    // pens the highest row is 8 / 4 + 1 = 3, so a stored 5 reads as 3; with twelve pens or fewer
    // the result is 0.
    return std::min(m_nFirstRow, ScrollMax(CellCount()));
}

void CMultiInputSelector::UpdateScrollBar()
{
    const int count = CellCount();
    if (count <= kColumns * kVisibleRows) {
        m_scrollBar.ShowWindow(SW_HIDE);
    } else {
        // With a page of 1 the bar can reach every position up to nMax. A stored row past the new
        // range goes back to the top instead of to the last row, and is written back so that the
        // grid and the bar agree.
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = ScrollMax(count);
        info.nPage = 1;
        info.nPos = m_nFirstRow <= info.nMax ? m_nFirstRow : 0;
        m_nFirstRow = info.nPos;
        m_scrollBar.SetScrollInfo(&info);
        InvalidateRect(kGridArea, false);
        m_scrollBar.ShowWindow(Minimised() ? SW_HIDE : SW_SHOW);
    }
    EnableBindButton();
    FillClassCombo();
}

void CMultiInputSelector::Scroll(UINT code, int trackPosition)
{
    m_nFirstRow = m_scrollBar.Scroll(code, trackPosition);
    InvalidateRect(kGridArea, false);
}

LRESULT CMultiInputSelector::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message is used up here even when it comes from another bar, so the base class does not
    // see WM_VSCROLL.
    if (message == WM_VSCROLL) {
        if (m_scrollBar.GetSafeHwnd() && lParam == LPARAM(m_scrollBar.GetSafeHwnd()))
            Scroll(LOWORD(wParam), short(HIWORD(wParam)));
        return 0;
    }
    // The wheel is turned into a line scroll of the bar, one row a message whatever the size of
    // the turn. The cast to short restores the sign: a turn of -120 arrives as 65416 in the high
    // word and scrolls down. The message still goes on to the base class.
    if (message == WM_MOUSEWHEEL && CellCount() > kColumns * kVisibleRows && !Minimised())
        SendMessage(WM_VSCROLL, short(HIWORD(wParam)) < 0 ? SB_LINEDOWN : SB_LINEUP,
            LPARAM(m_scrollBar.GetSafeHwnd()));
    return CLxBaseDialog::WindowProc(message, wParam, lParam);
}

void CMultiInputSelector::OnBind()
{
    // All records count as taken, also those past the 90 cells the grid can show, so a pen without
    // a cell does not lose its number to a new one.
    std::vector<BYTE> bound;
    for (int k = 0; k < m_votes.PenCount(); ++k)
        bound.push_back(m_votes.Record(k).penId);
    const int pen = LowestFreePen(bound);
    // 0 is the answer when no number is free, so it cannot serve as a pen number here.
    if (pen == 0) {
        MessageBox(this, text(u"Full!", u"Full!"), QStringLiteral("boardapp"), MB_OK);
        return;
    }
    if (!m_host.BindPen(BYTE(pen)))
        return;
    // The vote tool is told, and the poll started, only once the receiver has accepted; a refusal
    // leaves everything as it was.
    m_votes.OnBindStarted();
    Invalidate(false);
    m_votes.StartBindPoll();
}

void CMultiInputSelector::StartRecycleTimer()
{
    // The interval is chosen when a run starts and kept for all of its ticks: 2500 ms for receiver
    // version 2, 1500 ms for the others. The first panel gives its pen back one interval after the
    // start, not at once.
    m_timers.SetTimer(
        {0, int(kRecycleTimer)}, RecycleInterval(m_host.ReceiverVersion()), [this] { OnRecycleTimer(); });
}

void CMultiInputSelector::RefreshActivePens()
{
    // A run for a view is not disturbed: its list would be overwritten before the remaining panels
    // had their turn. The request is only noted, and OnRecycleTimer calls this method again at the
    // end of that run. Several requests in the meantime lead to one repeat.
    if (m_bViewRecycle) {
        m_bRepeatRequested = 1;
        return;
    }
    m_nRecyclePosition = 0;
    m_nRecycleCount = 0;
    // The list has room for six panels; any further ones would be left out rather than written
    // past its end.
    for (const int k : m_host.BoundPanels(nullptr))
        if (m_nRecycleCount < int8_t(m_recycleList.size()))
            m_recycleList[size_t(m_nRecycleCount++)] = int8_t(k);
    m_selected.fill(0);
    if (m_nRecycleCount > 0)
        StartRecycleTimer();
    if (GetSafeHwnd())
        Invalidate(false);
}

void CMultiInputSelector::RefreshPensOfView(CMainFrame* frame)
{
    m_nRecyclePosition = 0;
    m_nRecycleCount = 0;
    for (const int k : m_host.BoundPanels(frame))
        if (m_nRecycleCount < int8_t(m_recycleList.size()))
            m_recycleList[size_t(m_nRecycleCount++)] = int8_t(k);
    // The flag is set only when there is something to take back, because only a timer tick clears
    // it. Set for an empty list, it would make RefreshActivePens put off its work without a run to
    // wait for.
    if (m_nRecycleCount > 0) {
        m_bViewRecycle = 1;
        StartRecycleTimer();
    }
    m_selected.fill(0);
    if (GetSafeHwnd())
        Invalidate(false);
}

void CMultiInputSelector::OnRecycleTimer()
{
    // The end of a run takes a tick of its own. With two panels, ticks one and two recycle them
    // and the third closes the run, so Recycling() stays true for one interval after the last
    // panel was asked.
    if (m_nRecyclePosition < m_nRecycleCount) {
        m_host.RecyclePanel(m_recycleList[size_t(m_nRecyclePosition)]);
        ++m_nRecyclePosition;
        return;
    }
    m_nRecycleCount = 0;
    // The timer is killed and the view flag cleared before the repeat: RefreshActivePens starts
    // the timer anew, and with the flag still set it would only note the request again.
    m_timers.KillTimer({0, int(kRecycleTimer)});
    m_bViewRecycle = 0;
    if (m_bRepeatRequested) {
        m_bRepeatRequested = 0;
        RefreshActivePens();
    }
}

void CMultiInputSelector::FillClassCombo()
{
    // The class list can change before the window exists; OnInitDialog does not fill the combo, so
    // a later UpdateScrollBar or LoadTexts does.
    if (!m_cbClass.GetSafeHwnd())
        return;
    m_cbClass.ResetContent();
    m_cbClass.AddString(text(u"No Selection", u"No Selection"));
    CManagementDB* classes = m_host.Classes();
    if (!classes) {
        m_cbClass.SetCurSel(0);
        return;
    }
    for (const QString& name : classes->GetClassNames())
        m_cbClass.AddString(name);
    if (classes->CurrentClass() == -1) {
        m_cbClass.SetCurSel(0);
        return;
    }
    // The current class is no longer in the list, so the database's own choice is reset as well;
    // otherwise it would disagree with the "No Selection" shown.
    if (!classes->FindClassIndex(classes->CurrentClass())) {
        classes->SelectClass(-1);
        m_cbClass.SetCurSel(0);
        return;
    }
    // Entry 0 is "No Selection", so a class at list position 2 is combo entry 3.
    const std::vector<ClassFolderRecord>& list = classes->Classes();
    const auto current = std::find_if(
        list.begin(), list.end(), [id = classes->CurrentClass()](const ClassFolderRecord& record) {
            return record.GetClassID() == id;
        });
    m_cbClass.SetCurSel(int(current - list.begin()) + 1);
}

void CMultiInputSelector::ClearFirstSixMarks()
{
    // Marks of cells 6 and up are kept; only the hint and the first six go.
    std::fill(m_selected.begin(), m_selected.begin() + kFirstSixCells, 0);
    m_hint.clear();
    if (GetSafeHwnd())
        Invalidate(false);
}

void CMultiInputSelector::ReloadClasses()
{
    // The refill shows the class that is still current, so dropping the choice and going back to
    // entry 0 have to come after it.
    FillClassCombo();
    if (CManagementDB* classes = m_host.Classes())
        classes->SelectClass(-1);
    if (m_cbClass.GetSafeHwnd())
        m_cbClass.SetCurSel(0);
    ClearFirstSixMarks();
}

void CMultiInputSelector::ClassesChanged()
{
    FillClassCombo();
    ClearFirstSixMarks();
}

void CMultiInputSelector::OnClassChosen()
{
    CManagementDB* classes = m_host.Classes();
    const int chosen = m_cbClass.GetCurSel();
    const int count = classes ? int(classes->Classes().size()) : 0;
    // Combo entry 3 is the class at position 2; entry 0, no entry or one past the list gives -1.
    // CurrentClass is a class id while SelectClass takes a list position, so both forms are needed
    // here.
    const int chosenId
        = chosen > 0 && chosen <= count ? classes->Classes()[size_t(chosen - 1)].GetClassID() : -1;
    // Choosing the class that is already current must not lock question pages or clear marks.
    if (!classes || chosenId == classes->CurrentClass())
        return;
    // The answers of the open questions belong to the class they were given under.
    if (m_host.HasQuestionPage())
        m_host.LockAllQuestionPages();
    classes->SelectClass(chosen > 0 && chosen <= count ? chosen - 1 : -1);
    ClearFirstSixMarks();
}

bool CMultiInputSelector::Minimised() const
{
    // No flag records the folding; it is read from the window's height. OnMinimize relies on this
    // and asks again once the background has been replaced.
    const RECT window = GetWindowRect();
    return window.bottom - window.top <= kStripMaxHeight;
}

void CMultiInputSelector::OnMinimize()
{
    if (!Minimised()) {
        // The place is stored before the background changes, because unfolding returns there even
        // when the strip has been dragged elsewhere in the meantime.
        m_rcFull = GetWindowRect();
        const RECT main = m_host.MainWindowRect().value_or(kNoMainWindow);
        // The strip is placed from the main window's bottom right corner. Without a main window
        // the stand-by rectangle ends at 1024, 768, which puts the strip at 794, 718.
        SetBackgroundImageAt(main.right - 230, main.bottom - 50,
            ImagePath(kSelectorFolder + QStringLiteral("Multiple-Inputs-Student-Minimize-Background.png")));
        const QString full = kCommonFolder + QStringLiteral("FullSrc_f1.png");
        LoadButton(m_minimize, full, full);
    } else {
        SetBackgroundImageAt(m_rcFull.left, m_rcFull.top, ImagePath(kSelectorFolder + kFullBackground));
        LoadButton(m_minimize, kCommonFolder + QStringLiteral("Minimize-Normal.png"),
            kCommonFolder + QStringLiteral("Minimize-Select.png"));
    }
    // The strip cuts the combo, Recycle All Pens and the bar to slivers: they wait unfolded.
    const bool folded = Minimised();
    for (CWnd* control : {static_cast<CWnd*>(&m_cbClass), static_cast<CWnd*>(&m_recycle)})
        control->ShowWindow(folded ? SW_HIDE : SW_SHOW);
    m_scrollBar.ShowWindow(!folded && CellCount() > kColumns * kVisibleRows ? SW_SHOW : SW_HIDE);
    SetRoundRegion();
    Invalidate(false);
}

void CMultiInputSelector::PenReleased(int pen)
{
    // A pen that is not in the table, or whose record lies past the last cell, has no mark to
    // clear.
    const int cell = m_votes.FindPenIndex(pen);
    if (cell < 0 || cell >= CellCount())
        return;
    m_selected[size_t(cell)] = 0;
    if (GetSafeHwnd())
        Invalidate(false);
}

void CMultiInputSelector::OnPauseActivate()
{
    // Pausing first ends the strokes in progress and then clears the flag; resuming only sets the
    // flag again.
    if (m_bActive) {
        m_host.ResetStudentTools();
        m_bActive = 0;
    } else {
        m_bActive = 1;
    }
    const QString stem
        = kSelectorFolder + (m_bActive ? QStringLiteral("Activate") : QStringLiteral("Freeze"));
    LoadButton(m_pause, stem + QStringLiteral("-Normal.png"), stem + QStringLiteral("-Select.png"));
}

void CMultiInputSelector::EnablePauseActivate(bool enable)
{
    if (m_pause.GetSafeHwnd() && m_pause.IsWindowEnabled() != enable)
        m_pause.EnableWindow(enable);
}

int CMultiInputSelector::CellCount() const
{
    // The cap at 90 keeps each index below the count inside m_selected, however long the pen table
    // grows.
    return std::min(m_votes.PenCount(), kCells);
}

POINT CMultiInputSelector::CellPlace(int cell) const
{
    // With first row 2, cell 17 lies in column 1 and row 4: x is 14 + 35 = 49 and y is 40 + 136 -
    // 68 = 108. Cells scrolled off the top get a y above the grid's origin.
    return POINT{kGridOrigin.x + kCell.cx * (cell % kColumns),
        kGridOrigin.y + kCell.cy * (cell / kColumns) - kCell.cy * FirstRow()};
}

int CMultiInputSelector::CellAt(POINT client) const
{
    // The reverse of CellPlace. The grid covers x 14 to 153 and y 40 to 141; with first row 2 the
    // point 49, 108 gives 1 + 4 * (2 + 2) = 17. The result may lie past the last pen, so callers
    // compare it with CellCount.
    const int right = kGridOrigin.x + kCell.cx * kColumns - 1;
    const int bottom = kGridOrigin.y + kCell.cy * kVisibleRows - 1;
    if (client.x < kGridOrigin.x || client.x > right || client.y < kGridOrigin.y || client.y > bottom)
        return -1;
    return (client.x - kGridOrigin.x) / kCell.cx
        + kColumns * (FirstRow() + (client.y - kGridOrigin.y) / kCell.cy);
}

void CMultiInputSelector::InvalidatePenCell(int pen)
{
    const int cell = m_votes.FindPenIndex(pen);
    if (cell >= CellCount() || !GetSafeHwnd())
        return;
    const POINT at = CellPlace(cell);
    InvalidateRect(RECT{at.x, at.y, at.x + kCell.cx, at.y + kCell.cy}, false);
}

void CMultiInputSelector::OnLButtonDown(UINT flags, POINT point)
{
    const int cell = CellAt(point);
    if (cell < 0 || cell >= CellCount())
        return;
    const PenRecord& record = m_votes.Record(cell);
    // A pen that already draws on a panel, or is not online, cannot be picked; pressing it leaves
    // the other marks alone and starts no drag.
    if (m_host.PenOnPanel(record.penId) || record.alive != 1)
        return;
    m_dragStart = point;
    // A press on a marked cell changes nothing yet, since it may be the start of a drag of all
    // marked pens. OnLButtonUp decides if the mouse is released without one: Ctrl removes this
    // mark, otherwise this cell alone stays marked.
    if (m_selected[size_t(cell)]) {
        m_nPendingCell = cell;
        return;
    }
    if (!(flags & MK_CONTROL))
        m_selected.fill(0);
    m_selected[size_t(cell)] = 1;
    // The hint names a pen only while exactly one cell is marked.
    const auto count = std::count(m_selected.begin(), m_selected.end(), 1);
    m_hint = count == 1 ? record.name : QString();
    Invalidate(false);
}

void CMultiInputSelector::OnLButtonUp(UINT flags, POINT)
{
    m_dragStart.x = -1;
    if (m_nPendingCell >= 0) {
        if (flags & MK_CONTROL) {
            m_selected[size_t(m_nPendingCell)] = 0;
        } else {
            m_selected.fill(0);
            m_selected[size_t(m_nPendingCell)] = 1;
        }
        m_nPendingCell = -1;
    }
    Invalidate(false);
}

std::vector<int> CMultiInputSelector::SelectedPens() const
{
    std::vector<int> pens;
    for (int cell = 0; cell < CellCount(); ++cell)
        if (m_selected[size_t(cell)] && m_votes.Record(cell).penId != 0)
            pens.push_back(m_votes.Record(cell).penId);
    return pens;
}

void CMultiInputSelector::ClearHandedSelection()
{
    // Skips the same cells as SelectedPens, so marks on records with pen id 0, which were not
    // handed over, stay.
    for (int cell = 0; cell < CellCount(); ++cell)
        if (m_votes.Record(cell).penId != 0)
            m_selected[size_t(cell)] = 0;
    if (GetSafeHwnd())
        Invalidate(false);
}

bool CMultiInputSelector::StartsDrag(POINT press, POINT point)
{
    // An x of -1 cannot be a real press, as the grid starts at x 14. The distance has to exceed 10
    // on one axis: from x 50, a move to 60 is still a click and a move to 61 is a drag.
    return press.x != -1
        && (std::abs(point.x - press.x) > kDragThreshold || std::abs(point.y - press.y) > kDragThreshold);
}

void CMultiInputSelector::OnMouseMove(UINT, POINT point)
{
    if (!StartsDrag(m_dragStart, point))
        return;
    // Both are cleared before the drag begins: further moves then start no second drag, and a
    // later release does not cut the marks down to the pressed cell.
    m_dragStart.x = -1;
    m_nPendingCell = -1;
    // The drop side reads the selection itself; the block only names the format.
    static const UINT format = RegisterClipboardFormatW(QStringLiteral("QuorPlusMI"));
    DoDragDrop(GetWidget(), format, QByteArray(20, '\0'), DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

void CMultiInputSelector::OnLButtonDblClk(UINT, POINT)
{
    // The place of the double click is not looked at; whatever is marked by then is handed over.
    const std::vector<int> pens = SelectedPens();
    if (pens.empty())
        return;
    // Every outcome but Given returns early and keeps the marks, so the same pens can be tried
    // again.
    switch (m_host.GivePensToCurrentPane(pens)) {
    case MultiInputSelectorHost::Handed::Recycling:
        m_host.ShowWarning(QStringLiteral("please wait while pen recycling"));
        return;
    case MultiInputSelectorHost::Handed::NoFreePanel:
        m_host.ShowWarning(
            LocalText(u"CMultiInputSelector", u"Maximum number of multiple inputs are six student pens.",
                u"Maximum number of multiple inputs are six student pens."));
        return;
    case MultiInputSelectorHost::Handed::NoView:
        return;
    case MultiInputSelectorHost::Handed::Given:
        break;
    }
    ClearHandedSelection();
}

BOOL CMultiInputSelector::OnCopyData(CWnd* from, const COPYDATASTRUCT* data)
{
    // The table is read again before FreeOrphanedPanels runs, so that the panels are judged by the
    // new set of pens.
    if (data && data->dwData == kCopyPensChanged) {
        m_host.RereadPenTable();
        UpdateScrollBar();
    }
    m_host.FreeOrphanedPanels();
    Invalidate(false);
    return CLxBaseDialog::OnCopyData(from, data);
}

LRESULT CMultiInputSelector::OnNcHitTest(POINT screenPoint)
{
    const RECT window = GetWindowRect();
    // The top 20 pixels act as a caption, so the window can be dragged by them without a title
    // bar. With the window's top at 100, y 119 drags and 120 does not. Close is left out so that
    // it still gets its clicks.
    if (screenPoint.y - window.top < kCaptionHeight && !m_close.GetWindowRect().PtInRect(screenPoint))
        return HTCAPTION;
    return HTCLIENT;
}

void CMultiInputSelector::OnPaint(QPainter& dc)
{
    CLxBaseDialog::OnPaint(dc);
    QFont hintFont(QStringLiteral("Times New Roman"));
    hintFont.setPointSize(10);
    dc.setFont(hintFont);
    dc.setPen(Qt::black);
    dc.drawText(QPoint(kHintPlace.x, kHintPlace.y + QFontMetrics(hintFont).ascent()), m_hint);

    const int count = CellCount();
    const int first = kColumns * FirstRow();
    dc.save();
    // The clip is two pixels wider than the grid on each side, leaving room for the frame of a
    // marked cell, which starts one pixel outside it.
    dc.setClipRect(
        QRect(kGridOrigin.x - 2, kGridOrigin.y - 2, kCell.cx * kColumns + 4, kCell.cy * kVisibleRows + 4));
    QFont numberFont(QStringLiteral("Times New Roman"));
    numberFont.setPointSize(10);
    dc.setFont(numberFont);
    const QFontMetrics metrics(numberFont);
    for (int cell = first; cell < count && cell < first + kColumns * kVisibleRows; ++cell) {
        const PenRecord& record = m_votes.Record(cell);
        const POINT at = CellPlace(cell);
        // A pen on a panel shows its picture alone, without number or mark.
        if (m_host.PenOnPanel(record.penId)) {
            dc.drawImage(at.x, at.y, m_assigned);
            continue;
        }
        dc.drawImage(at.x, at.y, record.alive == 1 ? m_online : m_offline);
        dc.setRenderHint(QPainter::Antialiasing, true);
        dc.setPen(Qt::NoPen);
        dc.setBrush(Qt::black);
        dc.drawEllipse(QRect(at.x + 8, at.y + 12, 18, 18));
        if (m_selected[size_t(cell)]) {
            // The translucent mark goes over the picture and the black disc but under the number,
            // which is drawn last and stays readable.
            dc.fillRect(QRect(at.x, at.y, kCell.cx, kCell.cy), QColor::fromRgba(0x32FFFF00));
            dc.setBrush(Qt::NoBrush);
            dc.setPen(QPen(QColor::fromRgba(0xFFFFC800), 2));
            dc.drawRect(QRect(at.x - 1, at.y - 1, 33, 32));
        }
        const QString number = QString::number(record.penId);
        dc.setPen(Qt::white);
        dc.drawText(QPoint((kCell.cx - metrics.horizontalAdvance(number)) / 2 + at.x,
                        at.y + 15 + metrics.ascent() - 4),
            number);
    }
    // The clip ends at y 144 and the pause caption starts at 145, so the clip has to be lifted
    // before the caption is drawn.
    dc.restore();
    if (m_host.EnglishInterface()) {
        dc.setFont(hintFont);
        dc.setPen(Qt::black);
        dc.drawText(QPoint(kPauseCaptionPlace.x, kPauseCaptionPlace.y + QFontMetrics(hintFont).ascent()),
            text(u"PauseActivatePens", u"Pause/Activate Student Pens"));
    }
}
