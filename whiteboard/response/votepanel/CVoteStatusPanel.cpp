/*
 * Follows a running vote and ends it, with or without a result. StartStatus takes the page from
 * the host and fills the pen list; as answers arrive, UpdatePenAnswer, SetIndicatorLevel and
 * InvalidatePenCell refresh the list, the indicator and single cells of the grid. The counts and
 * pens are read from the host's vote tool at each paint, so the panel keeps no copy of them for
 * the grid. OnStopVote fills the page's result and then saves it through SaveStop, while OnEndVote
 * stops the tool and drops the page. StartStatus has to run before answers or a stop can have any
 * effect on a page.
 */
#include "whiteboard/response/votepanel/CVoteStatusPanel.h"

#include "canvas/document/Canvas.h"
#include "classdb/DAOQuizInfoBase.h"
#include "classdb/QuizRecord.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "support/strings/LocalText.h"
#include "whiteboard/response/database/CManagementDB.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/vote/PenRecord.h"
#include "whiteboard/response/votepanel/VotePanelDrawing.h"
#include "whiteboard/response/votepanel/VotePanelRules.h"
#include "whiteboard/response/votepanel/VoteStatusHost.h"
#include "whiteboard/response/votepanel/VoteStatusRules.h"

#include <QDir>
#include <QFont>
#include <QPainter>

namespace {

constexpr int kStatusWidth = 232, kStatusHeight = 320;
constexpr int kGridTop = 80;
// The height fits the grid: six rows of 34 from y 80 end at 284. Painting clips to this area, and
// scrolling redraws it.
constexpr RECT kGridArea{18, 79, 194, 284};
constexpr RECT kCounterBox{20, 20, 110, 44};
constexpr DWORD kStopCaptionColour = 0xFFFFFFFF;
constexpr DWORD kStopSelectedColour = 0xFF7E7E7E;
const QString kStatusFolder = QStringLiteral("\\ToolBarDialogImage\\VoteStatusPanel\\");

DialogTemplate statusTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("CVoteStatusPanel");
    t.rect = RECT{0, 0, kStatusWidth, kStatusHeight};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    t.controls.push_back(
        {CVoteStatusPanel::IDC_STOP, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    t.controls.push_back(
        {CVoteStatusPanel::IDC_END, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    t.controls.push_back(
        {CVoteStatusPanel::IDC_EXPAND, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

QString statusText(const char16_t* key, const char16_t* english)
{
    return LocalText(u"CVoteStatusDialog", key, english);
}

// Lays the pens out five to a row in cells of 35 by 34, moved up by whole rows. Index 12 with
// scroll 1 is column 2, row 2: x = 2 * 35 + 20 = 90 and y = 68 - 34 + 80 = 114. Rows scrolled out
// at the top get a y below 80.
POINT cellOrigin(int index, int scroll)
{
    return POINT{(index % 5) * 35 + 20, (index / 5) * 34 - 34 * scroll + kGridTop};
}

} // namespace

// The clock starts as the system's local time and can be replaced through m_pfnNow. It must stay
// callable: OnStopVote calls it without a test, and an empty std::function throws.
CVoteStatusPanel::CVoteStatusPanel(std::filesystem::path installFolder, VoteStatusHost& host)
    : CLxBaseDialog(statusTemplate())
    , m_pfnNow([] { return QDateTime::currentDateTime(); })
    , m_installFolder(std::move(installFolder))
    , m_host(host)
{
    AddCommandHandler(IDC_STOP, [this] { OnStopVote(); });
    AddCommandHandler(IDC_END, [this] { OnEndVote(); });
    AddCommandHandler(IDC_EXPAND, [this] { OnToggleExpand(); });
}

CVoteStatusPanel::~CVoteStatusPanel() = default;

QString CVoteStatusPanel::InstallPath(const QString& relative) const
{
    return InstallPicturePath(m_installFolder, relative);
}

// Starts with the narrow background, which matches m_nExpanded being 0; OnToggleExpand swaps both
// together.
bool CVoteStatusPanel::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    SetBackgroundImage(InstallPath(kStatusFolder + QStringLiteral("VoteStatusPanel-Background.png")));
    SetRoundRegion();
    return true;
}

void CVoteStatusPanel::DoDataExchange()
{
    DDX_Control(IDC_STOP, m_btnStop);
    DDX_Control(IDC_END, m_btnEnd);
    DDX_Control(IDC_EXPAND, m_btnExpand);
}

// The answer list begins at x 232, just past the narrow panel's width, so it has room only once
// the panel is expanded. Its columns, 25 + 64 + 50 + 60, add up to 199, the width of its rectangle
// (431 - 232).
BOOL CVoteStatusPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    // The position in the array is the entry number that IndicatorEntry returns in OnPaint, so the
    // pictures must be loaded in that order. One that fails to load stays null and is not drawn.
    for (int entry = 0; entry < int(m_indicators.size()); ++entry)
        m_indicators[size_t(entry)].load(InstallPath(kStatusFolder + IndicatorPictureName(entry)));
    m_penOnline.load(InstallPath(kStatusFolder + QStringLiteral("Number_f3.png")));
    m_penIdle.load(InstallPath(QStringLiteral("\\ToolBarDialogImage\\VotePanel\\Number_f5.png")));
    m_btnStop.LoadPNG(InstallPath(kStatusFolder + QStringLiteral("Voting-Stop-Normal.png")), 'o');
    m_btnStop.LoadPNG(InstallPath(kStatusFolder + QStringLiteral("Voting-Stop-Select.png")), 'q');
    m_btnStop.MoveTo(16, 288);
    m_btnStop.m_pFont = std::make_unique<QFont>(TimesFont(9));
    m_btnStop.SetTextColor(kStopCaptionColour);
    m_btnStop.SetSelectedTextColor(kStopSelectedColour);
    m_btnEnd.LoadPNG(InstallPath(QStringLiteral("\\ToolBarDialogImage\\Common\\Close-Normal.png")), 'o');
    m_btnEnd.LoadPNG(InstallPath(QStringLiteral("\\ToolBarDialogImage\\Common\\Close-Select.png")), 'q');
    m_btnEnd.MoveTo(194, 0);
    LoadExpandPictures();
    m_btnExpand.MoveTo(216, 111);
    // The columns share the list's width: it has no horizontal scroll bar.
    m_answerList.Build(this, IDC_ANSWERS, RECT{232, 19, 431, 285}, {25, 64, 50, 60},
        QStringLiteral("CVoteStatusDialog"), m_installFolder);
    m_scrollBar.Create(SBS_VERT, RECT{194, 80, 210, 283}, this, IDC_SCROLL);
    LoadTexts();
    return TRUE;
}

void CVoteStatusPanel::LoadTexts()
{
    m_btnStop.SetCaption(statusText(u"Stop", u"Stop"));
    m_answerList.LoadTexts();
    Invalidate(true);
}

// Takes the vote's page and starts the list again with blank answers and rank 0. Without a page it
// reports this and leaves the panel as it was, including any earlier page.
void CVoteStatusPanel::StartStatus()
{
    Canvas* page = m_host.VotePage();
    if (!page) {
        MessageBox(this, QStringLiteral("Canvas is NULL! "), QStringLiteral("boardapp"), MB_OK);
        return;
    }
    m_btnStop.EnableWindow(true);
    m_btnEnd.EnableWindow(true);
    m_pPage = page;
    const CVoteTool& tool = m_host.VoteTool();
    std::vector<AnswerRow> rows;
    // Both limits are needed: rows are wanted only for the entries of the vote, and Record is read
    // only for pens that exist. With 30 entries and 24 pens the list gets 24 rows. Names stay
    // blank unless the page shows names.
    for (int i = 0; i < tool.EntryCount() && i < tool.PenCount(); ++i)
        rows.push_back({tool.Record(i).penId,
            page->votingTable.showNames == 1 ? tool.Record(i).name : QString(), QString(), 0});
    m_answerList.Fill(rows);
    m_nLevel = 0;
    UpdateScrollBar();
    Invalidate(false);
}

// The answer text goes into the list only when the page shows names; the ranks are refreshed
// either way. The indicator is not touched here, as SetIndicatorLevel does that.
void CVoteStatusPanel::UpdatePenAnswer(BYTE answerBits, int slot)
{
    if (!m_pPage)
        return;
    const CVoteTool& tool = m_host.VoteTool();
    if (m_pPage->votingTable.showNames == 1)
        m_answerList.SetAnswer(slot, AnswerText(answerBits, m_pPage->votingTable.choiceNumberType != 0));
    // RankMarks gets the pens twice: in row order, the order StartStatus filled the list in, and
    // in order of arrival. Its marks go back by row position, so the two methods must walk the
    // records in the same order.
    std::vector<int> rowPens, firstPens;
    for (int i = 0; i < tool.PenCount(); ++i)
        rowPens.push_back(tool.Record(i).penId);
    for (const PenRecord& arrived : tool.AnswerOrder())
        firstPens.push_back(arrived.penId);
    m_answerList.SetRanks(RankMarks(rowPens, firstPens));
}

// Chooses the pictures by m_nExpanded, so a caller has to change that field first.
void CVoteStatusPanel::LoadExpandPictures()
{
    const QString stem = kStatusFolder
        + (m_nExpanded ? QStringLiteral("Voting-ExpandButtonExpand-")
                       : QStringLiteral("Voting-ExpandButton-"));
    m_btnExpand.LoadPNG(InstallPath(stem + QStringLiteral("Normal.png")), 'o');
    m_btnExpand.LoadPNG(InstallPath(stem + QStringLiteral("Select.png")), 'q');
    m_btnExpand.Invalidate(false);
}

// The flag is flipped first because everything after it depends on the new state. The region is
// set again after the new background, and the close button moves to the new right side, x 412 or
// 194. The list is only hidden when collapsed and goes on receiving answers.
void CVoteStatusPanel::OnToggleExpand()
{
    m_nExpanded = m_nExpanded ? 0 : 1;
    SetBackgroundImage(InstallPath(kStatusFolder
        + (m_nExpanded ? QStringLiteral("VoteStatusPanel-Expand-Background.png")
                       : QStringLiteral("VoteStatusPanel-Background.png"))));
    SetRoundRegion();
    m_btnEnd.MoveTo(m_nExpanded ? 412 : 194, 0);
    m_answerList.ShowWindow(m_nExpanded ? SW_SHOW : SW_HIDE);
    LoadExpandPictures();
    Invalidate(true);
}

void CVoteStatusPanel::SetIndicatorLevel(int level)
{
    m_nLevel = level;
    Invalidate(false);
}

// Uses the same scroll rule as OnPaint: m_nScroll counts only while the bar is visible. With a
// different rule the redrawn rectangle would miss the painted cell.
void CVoteStatusPanel::InvalidatePenCell(int index)
{
    const POINT origin = cellOrigin(index, m_scrollBar.IsWindowVisible() ? m_nScroll : 0);
    InvalidateRect(RECT{origin.x, origin.y, origin.x + 35, origin.y + 34}, false);
}

// Both numbers are padded to two places, which keeps the text from shifting: 3 answers of 24 read
// " 3/24".
QString CVoteStatusPanel::CounterText() const
{
    const CVoteTool& tool = m_host.VoteTool();
    return QString::asprintf("%2d/%2d", tool.Answered(), tool.EntryCount());
}

std::vector<ShownText> CVoteStatusPanel::ShownTexts() const
{
    const QRect box(kCounterBox.left, kCounterBox.top, kCounterBox.right - kCounterBox.left,
        kCounterBox.bottom - kCounterBox.top);
    return {TextFit::Fit(CounterText(), TimesFont(12), box, Qt::AlignLeft | Qt::AlignTop, false)};
}

// The grid is redrawn only when ShowPenScrollBar returns true.
void CVoteStatusPanel::UpdateScrollBar()
{
    if (ShowPenScrollBar(m_scrollBar, m_host.VoteTool().PenCount(), m_nScroll))
        InvalidateRect(kGridArea, false);
}

// Scrolls the pen grid by whole rows; page and line commands both move one row. The wheel counts
// only with the bar visible and more than 30 pens, the number that six rows of five hold. Other
// messages, and the wheel otherwise, go to the base class.
LRESULT CVoteStatusPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int pens = m_host.VoteTool().PenCount();
    if (message == WM_VSCROLL || (message == WM_MOUSEWHEEL && m_scrollBar.IsWindowVisible() && pens > 30)) {
        // The wheel is turned into a line command. Its distance is signed: -120 arrives as 0xFF88,
        // which without the cast to short would be 65416 and scroll up instead of down.
        const UINT code
            = message == WM_VSCROLL ? LOWORD(wParam) : (short(HIWORD(wParam)) > 0 ? SB_LINEUP : SB_LINEDOWN);
        int next = m_nScroll;
        if (code == SB_LINEUP || code == SB_PAGEUP)
            --next;
        else if (code == SB_LINEDOWN || code == SB_PAGEDOWN)
            ++next;
        else if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)
            next = short(HIWORD(wParam));
        // Clamped after every command, since the steps above may leave the range at either end.
        // Codes not handled above leave the position as it was.
        m_nScroll = PenGrid::ClampScroll(next, pens);
        UpdateScrollBar();
        return 0;
    }
    return CLxBaseDialog::WindowProc(message, wParam, lParam);
}

void CVoteStatusPanel::OnPaint(QPainter& dc)
{
    CLxBaseDialog::OnPaint(dc);
    const CVoteTool& tool = m_host.VoteTool();
    if (m_pPage && IsWindowVisible()) {
        // A negative entry means that no indicator is drawn, so it must be tested before it
        // indexes the array.
        const int entry = IndicatorEntry(m_nLevel, m_pPage->votingTable.responseCounterType);
        if (entry >= 0 && !m_indicators[size_t(entry)].isNull())
            dc.drawImage(18, 19, m_indicators[size_t(entry)]);
    }
    dc.setFont(TimesFont(12));
    dc.setPen(Qt::black);
    for (const ShownText& shown : ShownTexts()) {
        dc.setFont(shown.font);
        dc.drawText(shown.box, shown.flags, shown.text);
    }
    const int top = m_scrollBar.IsWindowVisible() ? m_nScroll : 0;
    // The clip, the smoothing and the smaller font are meant for the cells alone; restore takes
    // them off again.
    dc.save();
    dc.setClipRect(QRect(
        kGridArea.left, kGridArea.top, kGridArea.right - kGridArea.left, kGridArea.bottom - kGridArea.top));
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setFont(TimesFont(10));
    // Draws at most the six rows in view: with top 1 these are pens 5 to 34, and pen 5 lands at y
    // 80. The pen count ends the loop early on a last page that is not full.
    for (int i = 5 * top; i < 5 * top + 30 && i < tool.PenCount(); ++i)
        DrawPenCell(dc, cellOrigin(i, top), tool.Record(i), m_penOnline, m_penIdle, true);
    dc.restore();
}

// Keeps the result, then stops the tool, then saves. Nothing happens without a page or when the
// tool is already stopped or idle.
void CVoteStatusPanel::OnStopVote()
{
    Canvas* page = m_pPage;
    CVoteTool& tool = m_host.VoteTool();
    if (!page || tool.Control() == CVoteTool::kStop || tool.Control() == CVoteTool::kIdle)
        return;
    // The records are copied and the result filled before StartGroupVoting changes the tool's
    // state.
    std::vector<PenRecord> pens;
    for (int k = 0; k < tool.PenCount(); ++k)
        pens.push_back(tool.Record(k));
    // One stamp ties the parts of a stop together: it goes into the result, the question's start
    // time, the picture's file name and the database row. The last stamp is handed in so that the
    // next one can be chosen with regard to it.
    const QString stamp = NextDateStamp(m_pfnNow(), m_strLastStamp);
    m_strLastStamp = stamp;
    FillResult(page->resultTable, page->votingTable, pens, tool.AnswerOrder(), CurrentClassId(), stamp);
    page->votingTable.startTime = stamp;
    m_btnStop.EnableWindow(false);
    m_btnEnd.EnableWindow(false);
    tool.m_nCursor = 1;
    tool.StartGroupVoting(CVoteTool::kStop);
    // Comes last because SaveStop names the picture by startTime, and its message boxes would
    // otherwise hold up the stopping of the vote.
    SaveStop(*page);
}

// A missing database gives -1 as the class, so a vote can be stopped without one.
int CVoteStatusPanel::CurrentClassId()
{
    const CManagementDB* classes = m_host.Classes();
    return classes ? classes->CurrentClass() : -1;
}

// Saves the picture first, because the question's row holds its path. Either failure is reported
// and nothing is undone: the result is already in the page.
void CVoteStatusPanel::SaveStop(Canvas& page)
{
    const QString folder = m_host.PictureFolder();
    // Creates missing parent folders as well and succeeds if the folder is already there.
    QDir().mkpath(folder);
    QString picture = folder + QLatin1Char('/') + page.votingTable.startTime + QStringLiteral(".jpg");
    if (!m_host.SavePagePicture(page, picture)) {
        // The answers still go into the class database, without a picture that is not there.
        MessageBox(this,
            statusText(u"The picture of the page could not be saved.",
                u"The picture of the page could not be saved."),
            QStringLiteral("boardapp"), MB_OK);
        picture.clear();
    }
    CManagementDB* classes = m_host.Classes();
    std::unique_ptr<DataAccess::CDAOQuizInfoBase> quizzes = classes ? classes->CreateQuizReader() : nullptr;
    // No database, no reader and a failed insert all end in the same message; the order of the
    // tests keeps a null reader from being used.
    if (!quizzes || !quizzes->Insert(QuizRowOf(page.votingTable, page.votingTable.startTime, picture)))
        MessageBox(this,
            statusText(u"The question could not be written into the class database.",
                u"The question could not be written into the class database."),
            QStringLiteral("boardapp"), MB_OK);
}

// Stops the tool as OnStopVote does, but calls neither FillResult nor SaveStop, so the page gets
// no result and the database no row.
void CVoteStatusPanel::OnEndVote()
{
    CVoteTool& tool = m_host.VoteTool();
    if (tool.Control() == CVoteTool::kStop || tool.Control() == CVoteTool::kIdle)
        return;
    m_host.ForgetVotePage();
    m_btnStop.EnableWindow(false);
    m_btnEnd.EnableWindow(false);
    tool.m_nCursor = 1;
    tool.StartGroupVoting(CVoteTool::kStop);
}
