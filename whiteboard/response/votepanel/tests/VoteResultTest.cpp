// The vote result panel: the chart of each view, the legend's places, the table and answer rows
// of a stored result, and the result-display state of the pages it is shown and hidden on.
#include "canvas/document/Canvas.h"
#include "classdb/AnswerRecord.h"
#include "whiteboard/response/chart/CGraph.h"
#include "whiteboard/response/chart/ChartColors.h"
#include "whiteboard/response/votepanel/CVoteResultPanel.h"
#include "whiteboard/response/votepanel/VoteResultHost.h"
#include "whiteboard/response/votepanel/VoteResultRules.h"

#include <algorithm>
#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

// A page with four choices whose stop counted 3, 0, 5 and 1, three pens of which 7 answered
// second and 2 first.
void FillStoredResult(Canvas& page)
{
    page.votingTable.choiceCount = 4;
    page.votingTable.question = QStringLiteral("Which one?");
    for (int i = 0; i < 4; ++i)
        page.votingTable.answers[i] = QString(QChar(u'A' + i)) + QStringLiteral(".choice");
    // Flags are counted from 0, so this marks the third choice, C, as right.
    page.votingTable.correctAnswers[2] = 1;
    ResultTable& result = page.resultTable;
    const signed char counts[4] = {3, 0, 5, 1};
    // Overwrites just the first four counts; the rest keep what the page was built with.
    std::copy(std::begin(counts), std::end(counts), result.answerCounts);
    result.studentCount = 3;
    // Has to come from new[], as the scrolling test releases it with delete[] before putting in a
    // longer one. studentCount must match its length, since readers go by that count.
    result.studentAnswers = new AnswerTable[3];
    // Pen, name, answer text with a blank after each label, and last a mark that is 1 for a pen of
    // a student of the class. Pen 5 has 0 there and no answer.
    result.studentAnswers[0] = {2, QStringLiteral("Lee Ann;"), QStringLiteral("A "), 1};
    result.studentAnswers[1] = {5, QStringLiteral("Kim Bo;"), QString(), 0};
    result.studentAnswers[2] = {7, QStringLiteral("Ode Cy;"), QStringLiteral("C "), 1};
    // The order in which pens answered. A pen's rank is its place here counted from 1: pen 2 gets
    // 1, pen 7 gets 2, and pen 5, which is not listed, gets 0.
    result.firstPens[0] = 2;
    result.firstPens[1] = 7;
    result.startTime = QStringLiteral("20261219093000");
    result.showNames = 1;
}

// Both charts are built from the same page, so the differences checked here come from the view
// alone.
TEST(VoteResultRulesTest, EachChartViewIsSetUpFromTheStoredTotals)
{
    Canvas page{nullptr, nullptr, L""};
    FillStoredResult(page);
    const auto pie = ResultChart(ResultView::Pie, page.votingTable, page.resultTable);
    EXPECT_EQ(pie->Kind(), CGraph::Pie3D);
    EXPECT_DOUBLE_EQ(pie->DepthFraction(), 0.1);
    // Stops the test when a colour is missing, as the loop below indexes four of them.
    ASSERT_EQ(pie->Colors().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(pie->Colors()[i].color, BarPalette[i]) << "answer colour " << i;
    ASSERT_EQ(pie->Series().size(), 1u);
    // Points are counted from 0, so point 2 is choice C with its 5 answers.
    EXPECT_EQ(pie->Series()[0]->ValueOf(2), 5);

    const auto bars = ResultChart(ResultView::Bar, page.votingTable, page.resultTable);
    EXPECT_EQ(bars->Kind(), CGraph::Bars3D);
    EXPECT_EQ(bars->Colors()[1].color, RGB(255, 255, 255)) << "bars colour themselves";
    EXPECT_EQ(bars->TickMin(), 0);
    // The scale ends one above the highest count: 5 gives 6, and with a step of 1 that makes six
    // ticks.
    EXPECT_EQ(bars->TickMax(), 6);
    EXPECT_EQ(bars->TickStep(), 1);
    EXPECT_EQ(bars->TickCount(), 6);

    // A question without choices: no points, ticks up to 1.
    page.votingTable.choiceCount = 0;
    // The counts 3, 0, 5 and 1 are still stored, but no choice is left to read them for. The
    // highest is then 0 and the scale ends at 1, so it never shrinks to nothing.
    const auto empty = ResultChart(ResultView::Bar, page.votingTable, page.resultTable);
    EXPECT_EQ(empty->Series()[0]->PointCount(), 0);
    EXPECT_EQ(empty->TickMax(), 1);
}

TEST(VoteResultRulesTest, TheLegendRunsThreeChoicesToARow)
{
    // The column is choice % 3 and the row choice / 3, with 88 between columns and 22 between
    // rows. Choice 5 is column 2 of row 1: 115 + 176 = 291 and 260 + 22 = 282.
    struct Case {
        int choice;
        LONG x, y;
    } cases[] = {{0, 115, 260}, {2, 291, 260}, {3, 115, 282}, {5, 291, 282}};
    for (const Case& c : cases) {
        const LegendPlace place = LegendPlaceOf(c.choice);
        EXPECT_EQ(place.swatch.left, c.x) << c.choice;
        EXPECT_EQ(place.swatch.top, c.y) << c.choice;
        EXPECT_EQ(place.swatch.right - place.swatch.left, 15);
        EXPECT_EQ(place.swatch.bottom - place.swatch.top, 10);
        EXPECT_EQ(place.text.left, c.x + 20);
        EXPECT_EQ(place.text.top, c.y - 5);
        // 20 to the left of the text and 68 of text add up to the 88 of a column, so a text ends
        // exactly where the next swatch begins.
        EXPECT_EQ(place.text.right - place.text.left, 68);
        EXPECT_EQ(place.check.x, c.x + 3);
    }
}

// The same page is read three times with one field changed between, first showNames and then
// classId, so each difference in the rows has one cause.
TEST(VoteResultRulesTest, TheTableAndTheSavedRowsComeFromTheStoredPensAndClass)
{
    Canvas page{nullptr, nullptr, L""};
    FillStoredResult(page);
    std::vector<AnswerRow> rows = ResultRows(page.resultTable);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].pen, 2);
    EXPECT_EQ(rows[0].rank, 1);
    EXPECT_EQ(rows[1].rank, 0);
    EXPECT_EQ(rows[2].rank, 2);
    EXPECT_EQ(rows[2].answer.toStdString(), "C ");
    // Hiding names empties the name and the answer of a row but not its rank, so a class can see
    // who was quick without seeing who chose what.
    page.resultTable.showNames = 0;
    rows = ResultRows(page.resultTable);
    EXPECT_TRUE(rows[0].name.isEmpty() && rows[0].answer.isEmpty()) << "pen numbers and marks only";
    EXPECT_EQ(rows[0].rank, 1);

    // Turns each record into one line of text, so that order, number and content are compared at
    // once and a failure prints readable rows.
    const auto described = [](const std::vector<AnswerRecord>& saved) {
        std::vector<std::string> lines;
        for (const AnswerRecord& r : saved)
            lines.push_back(r.GetDate().toStdString() + " class " + std::to_string(r.GetClassID()) + " pen "
                + std::to_string(r.GetPenID()) + " '" + r.GetAnswer().toStdString() + "'");
        return lines;
    };
    // classId is still at its starting value of -1, which stands for no class; pen 5 is therefore
    // saved even with its empty answer.
    EXPECT_THAT(described(AnswerRowsOf(page.resultTable)),
        ElementsAre("20261219093000 class -1 pen 2 'A '", "20261219093000 class -1 pen 5 ''",
            "20261219093000 class -1 pen 7 'C '"))
        << "no class: every pen, also one without an answer";
    // The class number has nothing to do with pen 7. Pen 5 drops out now, as its student mark is
    // 0.
    page.resultTable.classId = 7;
    EXPECT_THAT(described(AnswerRowsOf(page.resultTable)),
        ElementsAre("20261219093000 class 7 pen 2 'A '", "20261219093000 class 7 pen 7 'C '"))
        << "under a class: its students' pens only";
}

// Holds three pages by value and lets a test choose which one is current; no class database is
// offered.
class PagesHost : public VoteResultHost {
public:
    Canvas* CurrentPage() override { return current; }
    // Compares addresses and never looks into the page it is given, so the panel can ask about a
    // page that may have been closed meanwhile.
    bool IsOpenPage(const Canvas* page) override
    {
        return std::any_of(
            std::begin(pages), std::end(pages), [page](const Canvas& p) { return &p == page; });
    }
    CManagementDB* Classes() override { return nullptr; }

    Canvas pages[3]{{nullptr, nullptr, L""}, {nullptr, nullptr, L""}, {nullptr, nullptr, L""}};
    Canvas* current = nullptr;
};

// Pages 0 and 2 carry a result and page 1 none, so a test can move between two results or from a
// result to an empty page.
class VoteResultPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(panel.CreatePanel(nullptr));
        FillStoredResult(host.pages[0]);
        FillStoredResult(host.pages[2]);
        // voteState 1 is a page with a result that is not on display and 2 one whose result is; a
        // page without a result stays at 0.
        host.pages[0].voteState = 1;
        host.pages[2].voteState = 1;
    }
    // Shows page index as the current pane's page, as the view and the engine do.
    void ShowOn(int index)
    {
        host.current = index < 0 ? nullptr : &host.pages[index];
        // The panel settles the page's state in this call but leaves showing its window to the
        // caller, hence the check for state 2 after it.
        panel.ShowPageResult();
        if (host.current && host.current->voteState == 2)
            panel.ShowWindow(SW_SHOW);
    }
    // One digit per page in order, then the window: "201 shown" is page 0 on display, page 1
    // without a result and page 2 with one put away.
    std::string States() const
    {
        std::string states;
        for (const Canvas& page : host.pages)
            states += char('0' + page.voteState);
        return states + (panel.IsWindowVisible() ? " shown" : " hidden");
    }

    PagesHost host;
    CVoteResultPanel panel{BOARDAPP_IMAGE_DIR, host};
};

TEST_F(VoteResultPanelTest, TheResultDisplayStateFollowsShowingHidingAndPageChanges)
{
    // Pages 0 and 2 hold results, page 1 none.
    struct Step {
        // The steps share one panel and one set of pages, so each starts from what the step before
        // left; they cannot be reordered or run singly.
        const char* what;
        int page; // -1 no page; 9 the close button
        const char* states;
    } steps[] = {
        {"page 0 shows its result", 0, "201 shown"},
        {"a page without a result hides the panel", 1, "101 hidden"},
        {"page 2 shows", 2, "102 shown"},
        {"page 0 again: page 2's is closed", 0, "201 shown"},
        {"no page at all hides and leaves the states", -1, "201 hidden"},
        {"page 0 again", 0, "201 shown"},
        {"the close button", 9, "101 hidden"},
    };
    for (const Step& step : steps) {
        // 9 is no page index but selects the close button, which is clicked like any other control
        // instead of changing the page.
        if (step.page == 9)
            panel.SendMessage(WM_COMMAND, MAKEWPARAM(CVoteResultPanel::IDC_CLOSE, BN_CLICKED), 1);
        else
            ShowOn(step.page);
        EXPECT_EQ(States(), step.states) << step.what;
    }
}

TEST_F(VoteResultPanelTest, TheViewIsKeptBetweenShowingsAndEachViewShowsItsPart)
{
    ShowOn(0);
    EXPECT_EQ(panel.View(), ResultView::Table) << "the table first";
    EXPECT_TRUE(panel.Table().IsWindowVisible());
    EXPECT_EQ(panel.Table().GetItemCount(), 3);
    // The picture's index is the rank: pen 2 in the first row answered first and shows picture 1.
    EXPECT_EQ(panel.Table().GetItemImage(0), 1);
    // Row 2 is pen 7, and column 3 holds the answer.
    EXPECT_EQ(panel.Table().GetItemText(2, 3).toStdString(), "C ");
    // The chart exists just while a chart view is on, so code reading it has to expect null in the
    // table view.
    EXPECT_EQ(panel.Chart(), nullptr);
    EXPECT_TRUE(panel.Button(CVoteResultPanel::IDC_TABLE).m_bChecked);
    EXPECT_EQ(panel.ShownTexts().size(), 1u) << "the question, no legend";

    panel.SendMessage(WM_COMMAND, MAKEWPARAM(CVoteResultPanel::IDC_PIE, BN_CLICKED), 1);
    EXPECT_FALSE(panel.Table().IsWindowVisible());
    ASSERT_NE(panel.Chart(), nullptr);
    EXPECT_EQ(panel.Chart()->Kind(), CGraph::Pie3D);
    EXPECT_TRUE(panel.Button(CVoteResultPanel::IDC_PIE).m_bChecked);
    EXPECT_FALSE(panel.Button(CVoteResultPanel::IDC_TABLE).m_bChecked);
    const std::vector<ShownText> shown = panel.ShownTexts();
    // The table view showed the question alone; a chart adds one legend text for each of the four
    // choices.
    ASSERT_EQ(shown.size(), 5u) << "the question and four choices";
    for (const ShownText& text : shown)
        EXPECT_TRUE(TextFit::Fits(text.text, text.font, text.box, text.flags)) << text.text.toStdString();

    // The result is closed and another page shown, which proves that the view belongs to the panel
    // and not to the page.
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(CVoteResultPanel::IDC_CLOSE, BN_CLICKED), 1);
    ShowOn(2);
    EXPECT_EQ(panel.View(), ResultView::Pie) << "the view is kept";
    EXPECT_EQ(panel.Chart()->Kind(), CGraph::Pie3D);
    EXPECT_EQ(panel.Page(), &host.pages[2]);

    // Every caption fits its button.
    for (UINT id : {CVoteResultPanel::IDC_PIE, CVoteResultPanel::IDC_BAR, CVoteResultPanel::IDC_TABLE,
             CVoteResultPanel::IDC_SAVE, CVoteResultPanel::IDC_TABLE_CLOSE})
        for (const ShownText& caption : panel.Button(id).ShownTexts())
            EXPECT_TRUE(TextFit::Fits(caption.text, caption.font, caption.box, caption.flags))
                << caption.text.toStdString();
}

TEST_F(VoteResultPanelTest, MorePensThanTheTableHoldsScrollByTheWheelAndTheBar)
{
    ResultTable& result = host.pages[0].resultTable;
    // The filled-in answers are released first, and count and array are replaced together before
    // the panel reads the page.
    delete[] result.studentAnswers;
    result.studentCount = 12;
    result.studentAnswers = new AnswerTable[12];
    for (int i = 0; i < 12; ++i)
        result.studentAnswers[i]
            = {static_cast<signed char>(i + 1), QStringLiteral("Pupil"), QStringLiteral("B "), 1};
    ShowOn(0);
    const VoteAnswerList& table = panel.Table();
    const int visible = table.VisibleRows();
    // The rest of the test needs more pens than rows; a taller table would make the scrolling
    // checks meaningless, so it stops here.
    ASSERT_LT(visible, 12);
    EXPECT_TRUE(table.ScrollBar().IsWindowVisible());
    EXPECT_EQ(table.GetItemCount(), visible);
    // With the bar showing, the four columns have to leave room for its thickness within the
    // table's 240.
    const int columns = table.GetColumnWidth(0) + table.GetColumnWidth(1) + table.GetColumnWidth(2)
        + table.GetColumnWidth(3) + CScrollBar::SystemThickness();
    EXPECT_LE(columns, 240) << "the bar covers no column";

    // The panel hands out its table read-only, so the cast is needed to send it messages as a user
    // would.
    auto& list = const_cast<VoteAnswerList&>(table);
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(-120))), 0);
    // Row 3 counted from 0 is now on top, and as pens run from 1 to 12 its cell reads 4.
    EXPECT_EQ(table.TopRow(), 3) << "a wheel turn towards the user moves three rows down";
    EXPECT_EQ(table.GetItemText(0, 1).toStdString(), "4");
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    // A full page from row 3 is held back at 12 - visible, so that the last visible row is pen 12
    // and no empty rows follow it.
    EXPECT_EQ(table.TopRow(), 12 - visible) << "no further than the last row";
    EXPECT_EQ(table.GetItemText(visible - 1, 1).toStdString(), "12");
    for (const ShownText& text : table.ShownTexts())
        EXPECT_TRUE(TextFit::Fits(text.text, text.font, text.box, text.flags)) << text.text.toStdString();
}

TEST_F(VoteResultPanelTest, SaveAndCloseIsOffForAPageWhoseAnswersWereSaved)
{
    // Marks page 2 alone as saved. The same panel then shows both pages, so the button has to
    // follow the page and not keep its last state.
    host.pages[2].resultTable.state = 1;
    ShowOn(0);
    EXPECT_TRUE(panel.Button(CVoteResultPanel::IDC_SAVE).IsWindowEnabled());
    ShowOn(2);
    EXPECT_FALSE(panel.Button(CVoteResultPanel::IDC_SAVE).IsWindowEnabled());
}

} // namespace
