#include "whiteboard/response/votepanel/VoteAnswerList.h"

#include "support/strings/LocalText.h"
#include "whiteboard/response/votepanel/VotePanelDrawing.h"
#include "whiteboard/shell/controls/BitmapResource.h"

#include <utility>

namespace {

constexpr unsigned kMaskColour = 0xFF00FF;

} // namespace

bool VoteAnswerList::Build(CWnd* parent, UINT id, const RECT& rect, const std::array<int, 4>& widths,
    QString section, const std::filesystem::path& installFolder)
{
    m_section = std::move(section);
    if (!Create(LVS_SINGLESEL | LVS_SHOWSELALWAYS, rect, parent, id))
        return false;
    if (LoadBitmapResource(kRankBitmap).isNull())
        RegisterBitmapResource(kRankBitmap,
            InstallPicturePath(installFolder,
                QStringLiteral("\\ToolBarDialogImage\\VoteStatusPanel\\Voting-RankMarks.png")));
    m_rankImages.Create(22, 22, ILC_COLOR32 | ILC_MASK, 4, 1);
    m_rankImages.AddStrip(LoadBitmapResource(kRankBitmap), kMaskColour);
    SetImageList(&m_rankImages);
    SetRowHeight(24);
    InsertColumn(0, QString(), LVCFMT_CENTER, widths[0]);
    InsertColumn(1, QString(), LVCFMT_LEFT, widths[1]);
    InsertColumn(2, QString(), LVCFMT_LEFT, widths[2]);
    InsertColumn(3, QString(), LVCFMT_LEFT, widths[3]);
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

void VoteAnswerList::Fill(const std::vector<AnswerRow>& rows)
{
    DeleteAllItems();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int item = InsertItem(int(i), QString(), rows[i].rank);
        SetItemText(item, 1, QString::number(rows[i].pen));
        SetItemText(item, 2, rows[i].name);
        SetItemText(item, 3, rows[i].answer);
    }
}

void VoteAnswerList::SetRanks(const std::vector<int>& ranks)
{
    for (size_t i = 0; i < ranks.size() && int(i) < GetItemCount(); ++i)
        SetItemImage(int(i), ranks[i]);
}
