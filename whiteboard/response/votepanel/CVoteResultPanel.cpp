/*
 * Shows the stopped vote of the host's current page as a pie, bars or a table, and writes its
 * answers to the class database on request. ShowPageResult picks the page and moves the "shown"
 * mark to it; SwitchView then builds the chart or fills the table from that page's data, and
 * OnPaint draws the chart, question and legend from the same page. The panel only points at the
 * page, so painting, closing and saving first ask the host whether it is still open. CreatePanel
 * must succeed before a result is shown, because OnInitDialog sets up the buttons and the table.
 */
#include "whiteboard/response/votepanel/CVoteResultPanel.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "classdb/AnswerRecord.h"
#include "classdb/DAOAnswerInfoBase.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"
#include "whiteboard/response/chart/CGraph.h"
#include "whiteboard/response/chart/ChartColors.h"
#include "whiteboard/response/chart/QtGdiPainter.h"
#include "whiteboard/response/database/CManagementDB.h"
#include "whiteboard/response/votepanel/VotePanelDrawing.h"
#include "whiteboard/response/votepanel/VoteResultHost.h"

#include <QPainter>
#include <algorithm>
#include <utility>

namespace {

constexpr int kResultWidth = 384, kResultHeight = 340;
constexpr DWORD kCaptionColour = 0xFF000000;
constexpr DWORD kTableCaptionColour = 0xFF7E7E7E;
constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kReportWaitMs = 5000;
constexpr QRect kQuestionBox(120, 20, 260, 40);
const QString kResultFolder = QStringLiteral("\\ToolBarDialogImage\\VoteResultPanel\\");

DialogTemplate resultTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("CVoteResultPanel");
    t.rect = RECT{0, 0, kResultWidth, kResultHeight};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    // Each button that DoDataExchange binds needs its id in this list. The 1 by 1 rectangles are
    // placeholders: MoveTo in OnInitDialog gives the real positions.
    for (UINT id : {CVoteResultPanel::IDC_CLOSE, CVoteResultPanel::IDC_PIE, CVoteResultPanel::IDC_BAR,
             CVoteResultPanel::IDC_TABLE, CVoteResultPanel::IDC_SAVE, CVoteResultPanel::IDC_TABLE_CLOSE})
        t.controls.push_back({id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

QString resultText(const char16_t* key, const char16_t* english)
{
    return LocalText(u"CVoteResultDialog", key, english);
}

// RECT holds edges while QRect takes a size, so the edges are subtracted: {120, 60, 360, 290}
// becomes 240 wide and 230 high.
QRect qrect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Bounds the loops that index the answers, the correct marks and the palette. A stored count of 9
// gives 6 and a count of -1 gives 0, so a bad count cannot run past the sixth entry.
int choicesOf(const Canvas& page)
{
    return std::clamp<int>(page.votingTable.choiceCount, 0, 6);
}

} // namespace

CVoteResultPanel::CVoteResultPanel(std::filesystem::path installFolder, VoteResultHost& host)
    : CLxBaseDialog(resultTemplate())
    , m_installFolder(std::move(installFolder))
    , m_host(host)
{
    AddCommandHandler(IDC_PIE, [this] { OnPieView(); });
    AddCommandHandler(IDC_BAR, [this] { OnBarView(); });
    AddCommandHandler(IDC_TABLE, [this] { OnTableView(); });
    AddCommandHandler(IDC_CLOSE, [this] { OnClose(); });
    AddCommandHandler(IDC_TABLE_CLOSE, [this] { OnClose(); });
    AddCommandHandler(IDC_SAVE, [this] { OnSaveAndClose(); });
}

CVoteResultPanel::~CVoteResultPanel() = default;

QString CVoteResultPanel::InstallPath(const QString& relative) const
{
    return InstallPicturePath(m_installFolder, relative);
}

// An id that is not listed yields the top close button, so the returned reference is valid for any
// argument.
CHoverPNGButton& CVoteResultPanel::Button(UINT id)
{
    switch (id) {
    case IDC_PIE:
        return m_btnPie;
    case IDC_BAR:
        return m_btnBar;
    case IDC_TABLE:
        return m_btnTable;
    case IDC_SAVE:
        return m_btnSave;
    case IDC_TABLE_CLOSE:
        return m_btnTableClose;
    default:
        return m_btnClose;
    }
}

// The pictures and the region are set only once the window exists; on false the panel has no
// window and must not be shown.
bool CVoteResultPanel::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    SetBackgroundImage(InstallPath(kResultFolder + QStringLiteral("VoteResultPanel.png")));
    SetRoundRegion();
    return true;
}

void CVoteResultPanel::DoDataExchange()
{
    DDX_Control(IDC_CLOSE, m_btnClose);
    DDX_Control(IDC_PIE, m_btnPie);
    DDX_Control(IDC_BAR, m_btnBar);
    DDX_Control(IDC_TABLE, m_btnTable);
    DDX_Control(IDC_SAVE, m_btnSave);
    DDX_Control(IDC_TABLE_CLOSE, m_btnTableClose);
}

// Loads pictures, fonts and positions once per window. The table's four columns, 25 + 70 + 70 +
// 75, add up to 240, the width of its rectangle (360 - 120); changing one width means changing
// another or the rectangle.
BOOL CVoteResultPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    m_check.load(InstallPath(kResultFolder + QStringLiteral("Check.png")));
    m_btnClose.LoadPNG(InstallPath(QStringLiteral("\\ToolBarDialogImage\\Common\\Close-Normal.png")), 'o');
    m_btnClose.LoadPNG(InstallPath(QStringLiteral("\\ToolBarDialogImage\\Common\\Close-Select.png")), 'q');
    m_btnClose.MoveTo(364, 0);
    const std::pair<CHoverPNGButton*, const char*> views[]
        = {{&m_btnPie, "Pie"}, {&m_btnBar, "Bar"}, {&m_btnTable, "Table"}};
    int top = 19;
    // The view buttons stand 44 apart in one column, at y 19, 63 and 107. Check mode lets
    // SwitchView keep the button of the current view marked through m_bChecked.
    for (const auto& [button, name] : views) {
        const QString stem = kResultFolder + QStringLiteral("Voting-VoteResultIn") + QLatin1String(name);
        LoadButtonPictures(*button, m_installFolder, stem);
        button->MoveTo(2, top);
        button->m_bCheckMode = TRUE;
        button->m_pFont = std::make_unique<QFont>(TimesFont(12));
        button->SetTextColor(kCaptionColour);
        button->SetSelectedTextColor(kWhite);
        top += 44;
    }
    const std::pair<CHoverPNGButton*, QString> tableButtons[]
        = {{&m_btnTableClose, QStringLiteral("Voting-VoteResultInTableClose")},
            {&m_btnSave, QStringLiteral("Voting-VoteResultInTableSave&Close")}};
    for (const auto& [button, stem] : tableButtons) {
        button->LoadPNG(InstallPath(kResultFolder + stem + QStringLiteral("-Normal.png")), 'o');
        button->LoadPNG(InstallPath(kResultFolder + stem + QStringLiteral("-Select.png")), 'q');
        button->m_pFont = std::make_unique<QFont>(TimesFont(9));
        button->SetTextColor(kTableCaptionColour);
        button->SetSelectedTextColor(kWhite);
    }
    m_btnTableClose.MoveTo(224, 306);
    m_btnSave.MoveTo(302, 306);
    // The columns share the table's width: it has no horizontal scroll bar.
    m_table.Build(this, IDC_RESULTS, RECT{120, 60, 360, 290}, {25, 70, 70, 75},
        QStringLiteral("CVoteResultDialog"), m_installFolder);
    LoadTexts();
    return TRUE;
}

// Looks each caption up again on every call, so it can be repeated after the window is built, when
// the texts have to change.
void CVoteResultPanel::LoadTexts()
{
    m_btnPie.SetCaption(resultText(u"Pie", u"Pie"));
    m_btnBar.SetCaption(resultText(u"Bar", u"Bar"));
    m_btnTable.SetCaption(resultText(u"Table", u"Table"));
    m_btnSave.SetCaption(resultText(u"Save & Close", u"Save & Close"));
    m_btnTableClose.SetCaption(resultText(u"Close", u"Close"));
    m_table.LoadTexts();
    Invalidate(true);
}

// Keeps at most one page marked as shown by this panel. If the current page has a result, the
// earlier page drops from 2 to 1 and the current one becomes 2. If it has none, the earlier page
// still drops to 1 and the panel hides. Without a current page the panel hides too, but the
// earlier page's mark is left alone.
void CVoteResultPanel::ShowPageResult()
{
    Canvas* page = m_host.CurrentPage();
    // Asked before m_pPage is followed: the pointer may outlive its page, and the host is the one
    // that knows the open pages.
    const bool shownStillOpen = m_pPage && m_host.IsOpenPage(m_pPage);
    if (page && page->voteState != 0) {
        // The page shown before is no longer the panel's.
        if (shownStillOpen && m_pPage != page && m_pPage->voteState != 0)
            m_pPage->voteState = 1;
        // Set before SwitchView and FillTable, since both read their data through m_pPage.
        m_pPage = page;
        page->voteState = 2;
        SwitchView(m_view);
        // State 1 means the answers are already in the database; OnSaveAndClose sets it, and a
        // second save would insert the same rows again.
        m_btnSave.EnableWindow(page->resultTable.state != 1);
        FillTable();
        return;
    }
    if (page && shownStillOpen && m_pPage->voteState != 0)
        m_pPage->voteState = 1;
    // A closed page is forgotten, while an open one is kept although the panel hides.
    if (!shownStillOpen)
        m_pPage = nullptr;
    ShowWindow(SW_HIDE);
}

// Brings the three buttons, the table and the chart in line with one view. The chart is rebuilt on
// each call, so it follows a change of page as well as a change of view. Going to the table leaves
// the old chart in place; OnPaint skips it by testing m_view.
void CVoteResultPanel::SwitchView(ResultView view)
{
    m_btnPie.m_bChecked = view == ResultView::Pie;
    m_btnBar.m_bChecked = view == ResultView::Bar;
    m_btnTable.m_bChecked = view == ResultView::Table;
    for (CHoverPNGButton* button : {&m_btnPie, &m_btnBar, &m_btnTable})
        button->Invalidate(false);
    m_view = view;
    if (view == ResultView::Table) {
        FillTable();
        Invalidate(false);
        m_table.ShowWindow(SW_SHOW);
        return;
    }
    m_table.ShowWindow(SW_HIDE);
    m_pChart.reset();
    if (m_pPage)
        m_pChart = ResultChart(view, m_pPage->votingTable, m_pPage->resultTable);
    Invalidate(false);
}

void CVoteResultPanel::OnPieView()
{
    SwitchView(ResultView::Pie);
}

void CVoteResultPanel::OnBarView()
{
    SwitchView(ResultView::Bar);
}

void CVoteResultPanel::OnTableView()
{
    SwitchView(ResultView::Table);
}

// With no page the table is emptied, so rows of an earlier page do not stay behind.
void CVoteResultPanel::FillTable()
{
    m_table.Fill(m_pPage ? ResultRows(m_pPage->resultTable) : std::vector<AnswerRow>{});
}

// Returns the page to state 1, which keeps its result for a later showing, and tells the root
// graphic of the change. A closed page is left untouched.
void CVoteResultPanel::CloseOnPage()
{
    if (!m_pPage || !m_host.IsOpenPage(m_pPage))
        return;
    m_pPage->voteState = 1;
    if (Graphic* root = m_pPage->GetRootGraphic())
        root->subjectDidChanged();
}

void CVoteResultPanel::OnClose()
{
    CloseOnPage();
    ShowWindow(SW_HIDE);
}

// Inserts the page's answers, then marks the result saved and closes. If the database, the reader
// or any insert fails, the panel stays open with the result unmarked.
void CVoteResultPanel::OnSaveAndClose()
{
    if (!m_pPage || !m_host.IsOpenPage(m_pPage) || m_pPage->resultTable.state == 1)
        return;
    ResultTable& result = m_pPage->resultTable;
    CManagementDB* classes = m_host.Classes();
    std::unique_ptr<DataAccess::CDAOAnswerInfoBase> answers
        = classes ? classes->CreateAnswerReader() : nullptr;
    bool written = answers != nullptr;
    // Insert stands before "&& written", so the later rows are still tried after a failure. With
    // three rows and the second failing, written goes true, false, false, and the third row is
    // inserted all the same.
    for (const AnswerRecord& row : AnswerRowsOf(result))
        written = answers && answers->Insert(row) && written;
    // The reader is released before the message box or the calls to other windows can hold this
    // method up.
    answers.reset();
    if (!written) {
        // Marked saved, the answers could never be written again.
        MessageBox(this,
            resultText(u"The answers could not be written into the class database.",
                u"The answers could not be written into the class database."),
            QStringLiteral("boardapp"), MB_OK);
        return;
    }
    CloseOnPage();
    // The reference reaches into the page, so the mark stays with the page and ShowPageResult
    // finds it next time.
    result.state = 1;
    ShowWindow(SW_HIDE);
    // The answers are stored by now, so a manager that is not running ends the method without a
    // message. A report window that is not found is skipped, and the other is still told.
    const auto manager = FindWindowEndpoint(std::nullopt, u"Management System");
    if (!manager)
        return;
    for (const char16_t* report : {u"ClassReportDlg", u"StudentReportDlg"})
        if (const auto window = FindChildWindowEndpoint(*manager, report))
            SendCopyDataFlag(*window, kReportsReload, false, WPARAM(GetSafeHwnd()), kReportWaitMs);
}

// The one source of the panel's texts, used by OnPaint too. The question comes first; the charts
// add one entry per choice, so four choices give five texts and the table view gives one.
std::vector<ShownText> CVoteResultPanel::ShownTexts() const
{
    std::vector<ShownText> shown;
    // The page's document may have closed since it was shown.
    if (!m_pPage || !m_host.IsOpenPage(m_pPage))
        return shown;
    shown.push_back(TextFit::Fit(
        m_pPage->votingTable.question, TimesFont(12), kQuestionBox, Qt::AlignLeft | Qt::AlignTop, true));
    if (m_view == ResultView::Table)
        return shown;
    for (int i = 0; i < choicesOf(*m_pPage); ++i)
        shown.push_back(TextFit::Fit(m_pPage->votingTable.answers[i], TimesFont(12),
            qrect(LegendPlaceOf(i).text), Qt::AlignLeft | Qt::AlignVCenter, true));
    return shown;
}

void CVoteResultPanel::OnPaint(QPainter& dc)
{
    CLxBaseDialog::OnPaint(dc);
    if (!m_pPage || !IsWindowVisible() || !m_host.IsOpenPage(m_pPage))
        return;
    if (m_view != ResultView::Table && m_pChart) {
        // Chart painting may change the painter's settings; saving and restoring keeps them from
        // the texts and the legend drawn next.
        dc.save();
        QtGdiPainter chartDc(dc);
        m_pChart->Paint(chartDc);
        dc.restore();
    }
    dc.setPen(Qt::black);
    for (const ShownText& text : ShownTexts()) {
        dc.setFont(text.font);
        dc.drawText(text.box, text.flags, text.text);
    }
    if (m_view == ResultView::Table)
        return;
    for (int i = 0; i < choicesOf(*m_pPage); ++i) {
        const LegendPlace place = LegendPlaceOf(i);
        const COLORREF colour = BarPalette[size_t(i)];
        // COLORREF keeps red in its low byte, whereas QColor reads a plain number with blue there.
        // Red, 0x0000FF as a COLORREF, would come out blue, hence the split into parts.
        dc.fillRect(qrect(place.swatch), QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
        if (m_pPage->votingTable.correctAnswers[i] == 1 && !m_check.isNull())
            dc.drawImage(place.check.x, place.check.y, m_check);
    }
}
