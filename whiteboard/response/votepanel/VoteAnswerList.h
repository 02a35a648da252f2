#pragma once
// The answer list of the vote status and result panels: a report list with a rank-mark column
// (the first three pens to answer) and the columns "Pen Number", "Name" and "Answer", whose
// headings come from the panel's text section. More pens than its height holds scroll, by its
// scroll bar or the wheel; the list shows the rows from the top one on.

#include "platform/ui/CImageList.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CScrollBar.h"

#include <QString>
#include <array>
#include <filesystem>
#include <vector>

// One row: the pen's number, and its name and answer (empty when names are not shown).
struct AnswerRow {
    int pen = 0;
    QString name;
    QString answer;
    int rank = 0; // 0 none, 1..3 the first three to answer
};

class VoteAnswerList : public CListCtrl {
public:
    static constexpr UINT kRankBitmap = 3119;
    static constexpr int kAnswerRowHeight = 24;

    // Made hidden at rect with the widths of its four columns; section names the headings.
    bool Build(CWnd* parent, UINT id, const RECT& rect, const std::array<int, 4>& widths, QString section,
        const std::filesystem::path& installFolder);
    // The headings again, in the current language.
    void LoadTexts();
    void Fill(const std::vector<AnswerRow>& rows);
    void SetAnswer(int row, const QString& answer);
    void SetRanks(const std::vector<int>& ranks);

    const std::vector<AnswerRow>& Rows() const { return m_rows; }
    // The first row shown, and how many rows the list's height holds.
    int TopRow() const { return m_top; }
    int VisibleRows() const;
    void ScrollTo(int top);
    const CScrollBar& ScrollBar() const { return m_scrollBar; }
    const CImageList& RankImages() const { return m_rankImages; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowRows();

    CImageList m_rankImages;
    CScrollBar m_scrollBar;
    QString m_section;
    std::vector<AnswerRow> m_rows;
    int m_top = 0;
    int m_answerWidth = 0;
};
