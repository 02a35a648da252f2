/*
 * Lists pens with a rank picture, number, name and answer, and does its own scrolling. The rows
 * live in m_rows; Fill, SetAnswer, SetRanks and ScrollTo change the rows or the top position and
 * then call ShowRows, which puts only the rows in view into the list control. Build has to succeed
 * first, as it makes the columns, pictures and scroll bar that ShowRows uses.
 */
#include "whiteboard/response/votepanel/VoteAnswerList.h"

#include "platform/ui/WindowMessages.h"
#include "support/strings/LocalText.h"
#include "whiteboard/response/votepanel/VotePanelDrawing.h"
#include "whiteboard/shell/controls/BitmapResource.h"

#include <algorithm>
#include <utility>

namespace {

constexpr unsigned kMaskColour = 0xFF00FF;
constexpr UINT kScrollBarId = 1;
constexpr int kWheelRows = 3;

} // namespace

// Returns false before anything else is made if the control cannot be created. The list ends up
// hidden, and its owner decides when to show it.
bool VoteAnswerList::Build(CWnd* parent, UINT id, const RECT& rect, const std::array<int, 4>& widths,
    QString section, const std::filesystem::path& installFolder)
{
    m_section = std::move(section);
    if (!Create(LVS_SINGLESEL | LVS_SHOWSELALWAYS, rect, parent, id))
        return false;
    // The picture is registered under a shared id, so a second list finds it there and does not
    // register it again.
    if (LoadBitmapResource(kRankBitmap).isNull())
        RegisterBitmapResource(kRankBitmap,
            InstallPicturePath(installFolder,
                QStringLiteral("\\ToolBarDialogImage\\VoteStatusPanel\\Voting-RankMarks.png")));
    m_rankImages.Create(22, 22, ILC_COLOR32 | ILC_MASK, 4, 1);
    m_rankImages.AddStrip(LoadBitmapResource(kRankBitmap), kMaskColour);
    SetImageList(&m_rankImages);
    SetRowHeight(kAnswerRowHeight);
    InsertColumn(0, QString(), LVCFMT_CENTER, widths[0]);
    InsertColumn(1, QString(), LVCFMT_LEFT, widths[1]);
    InsertColumn(2, QString(), LVCFMT_LEFT, widths[2]);
    InsertColumn(3, QString(), LVCFMT_LEFT, widths[3]);
    // The full width is remembered because ShowRows narrows this column for the scroll bar;
    // working from the current width would shrink it further at each refresh.
    m_answerWidth = widths[3];
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const int bar = CScrollBar::SystemThickness();
    m_scrollBar.Create(
        SBS_VERT, RECT{width - bar - 1, kHeaderHeight, width - 1, height - 1}, this, kScrollBarId);
    m_scrollBar.ShowWindow(SW_HIDE);
    LoadTexts();
    ShowWindow(SW_HIDE);
    return true;
}

void VoteAnswerList::LoadTexts()
{
    const std::u16string section = m_section.toStdU16String();
    SetColumnTitle(1, LocalText(section.c_str(), u"Pen Number", u"Pen Number"));
    SetColumnTitle(2, LocalText(section.c_str(), u"Name", u"Name"));
    SetColumnTitle(3, LocalText(section.c_str(), u"Answer", u"Answer"));
}

// At least 1 even in a very low window, so that a page step still moves and a row is still shown.
int VoteAnswerList::VisibleRows() const
{
    const RECT client = GetClientRect();
    return std::max(1, (client.Height() - kHeaderHeight) / kAnswerRowHeight);
}

void VoteAnswerList::Fill(const std::vector<AnswerRow>& rows)
{
    m_rows = rows;
    ShowRows();
}

// A row outside the list is ignored, so callers may pass a slot that has no row.
void VoteAnswerList::SetAnswer(int row, const QString& answer)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_rows[size_t(row)].answer = answer;
    ShowRows();
}

// Ranks are matched by position, and the shorter of the two lists sets the end; rows beyond it
// keep their rank.
void VoteAnswerList::SetRanks(const std::vector<int>& ranks)
{
    for (size_t i = 0; i < ranks.size() && i < m_rows.size(); ++i)
        m_rows[i].rank = ranks[i];
    ShowRows();
}

// Takes any number, since ShowRows brings it back into range. Callers can therefore add or
// subtract steps without checking.
void VoteAnswerList::ScrollTo(int top)
{
    m_top = top;
    ShowRows();
}

// Rebuilds the visible part from m_rows. With 20 rows, 8 in view and a top of 15, the top is
// clamped to 12 and rows 12 to 19 become items 0 to 7. If all rows fit, the top is 0 and the bar
// is hidden.
void VoteAnswerList::ShowRows()
{
    const int visible = VisibleRows();
    const int rows = int(m_rows.size());
    m_top = std::clamp(m_top, 0, std::max(0, rows - visible));
    const bool scrolls = rows > visible;
    // The scroll bar takes its width from the answers, not from a column cut off at the edge.
    SetColumnWidth(3, m_answerWidth - (scrolls ? CScrollBar::SystemThickness() : 0));
    DeleteAllItems();
    for (int i = m_top; i < std::min(rows, m_top + visible); ++i) {
        const AnswerRow& row = m_rows[size_t(i)];
        const int item = InsertItem(i - m_top, QString(), row.rank);
        SetItemText(item, 1, QString::number(row.pen));
        SetItemText(item, 2, row.name);
        SetItemText(item, 3, row.answer);
    }
    if (scrolls) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // A scroll bar with a page size stops at nMax - nPage + 1: for 20 rows and 8 in view that
        // is 19 - 8 + 1 = 12, the same limit as the clamp above.
        info.nMax = rows - 1;
        info.nPage = UINT(visible);
        info.nPos = m_top;
        m_scrollBar.SetScrollInfo(&info);
    }
    m_scrollBar.ShowWindow(scrolls ? SW_SHOW : SW_HIDE);
    Invalidate(false);
}

// Handles the wheel and the bar itself, because the control holds only the visible items and has
// nothing of its own to scroll. When all rows fit, the wheel is left to the base class.
LRESULT VoteAnswerList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEWHEEL) {
        if (int(m_rows.size()) <= VisibleRows())
            return CListCtrl::WindowProc(message, wParam, lParam);
        // A positive wheel distance goes towards the first row, so the step is negative; the cast
        // to short keeps the sign.
        ScrollTo(m_top + (short(HIWORD(wParam)) > 0 ? -kWheelRows : kWheelRows));
        return 1;
    }
    if (message == WM_VSCROLL) {
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            ScrollTo(m_top - 1);
            break;
        case SB_LINEDOWN:
            ScrollTo(m_top + 1);
            break;
        case SB_PAGEUP:
            ScrollTo(m_top - VisibleRows());
            break;
        case SB_PAGEDOWN:
            ScrollTo(m_top + VisibleRows());
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            ScrollTo(short(HIWORD(wParam)));
            break;
        default:
            break;
        }
        return 0;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}
