#include "whiteboard/response/pens/CMultiInputSelector.h"

#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/DragDrop.h"
#include "support/strings/LocalText.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/shell/controls/SkinPicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {

const QString kSelectorFolder = QStringLiteral("/ToolBarDialogImage/MultiInputPanel/");
constexpr int kCaptionHeight = 20;
constexpr POINT kHintPlace{16, 184};

DialogTemplate selectorTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("MultiInputSelectorDlg");
    t.rect = RECT{0, 0, 190, 205};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    for (const UINT id : {CMultiInputSelector::IDC_CLOSE, CMultiInputSelector::IDC_PAUSE_ACTIVATE})
        t.controls.push_back({id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

} // namespace

CMultiInputSelector::CMultiInputSelector(
    CVoteTool& votes, MultiInputSelectorHost& host, std::filesystem::path installFolder)
    : CLxBaseDialog(selectorTemplate())
    , m_votes(votes)
    , m_host(host)
    , m_installFolder(std::move(installFolder))
{
    AddCommandHandler(IDC_CLOSE, [this] { ShowWindow(SW_HIDE); });
    AddCommandHandler(IDC_PAUSE_ACTIVATE, [this] { OnPauseActivate(); });
}

CMultiInputSelector::~CMultiInputSelector() = default;

QString CMultiInputSelector::ImagePath(const QString& name) const
{
    return QString::fromStdU16String(m_installFolder.u16string()) + name;
}

bool CMultiInputSelector::CreateSelector(CWnd* parent)
{
    if (!Create(parent))
        return false;
    SetBackgroundImage(ImagePath(kSelectorFolder + QStringLiteral("Multiple-Inputs-Student-Background.png")));
    SetRoundRegion();
    ShowWindow(SW_HIDE);
    return true;
}

void CMultiInputSelector::DoDataExchange()
{
    DDX_Control(IDC_CLOSE, m_close);
    DDX_Control(IDC_PAUSE_ACTIVATE, m_pause);
}

BOOL CMultiInputSelector::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    SetWindowText(QStringLiteral("MultiInputSelectorDlg"));
    m_online = LoadSkinPicture(ImagePath(kSelectorFolder + QStringLiteral("Number_f2.png")));
    m_assigned = LoadSkinPicture(ImagePath(kSelectorFolder + QStringLiteral("Number_f2_mask.png")));
    m_offline = LoadSkinPicture(ImagePath(kSelectorFolder + QStringLiteral("Number_f5.png")));
    m_close.LoadPNG(ImagePath(QStringLiteral("/ToolBarDialogImage/Common/Close-Normal.png")), 'o');
    m_close.LoadPNG(ImagePath(QStringLiteral("/ToolBarDialogImage/Common/Close-Select.png")), 'q');
    m_close.MoveTo(137, 0);
    m_pause.LoadPNG(ImagePath(kSelectorFolder + QStringLiteral("Activate-Normal.png")), 'o');
    m_pause.LoadPNG(ImagePath(kSelectorFolder + QStringLiteral("Activate-Select.png")), 'q');
    m_pause.MoveTo(11, 161);
    m_pause.EnableWindow(false);
    return TRUE;
}

void CMultiInputSelector::OnPauseActivate()
{
    if (m_bActive) {
        m_host.ResetStudentTools();
        m_bActive = 0;
    } else {
        m_bActive = 1;
    }
    const QString stem
        = kSelectorFolder + (m_bActive ? QStringLiteral("Activate") : QStringLiteral("Freeze"));
    m_pause.LoadPNG(ImagePath(stem + QStringLiteral("-Normal.png")), 'o');
    m_pause.LoadPNG(ImagePath(stem + QStringLiteral("-Select.png")), 'q');
    m_pause.Invalidate(true);
}

void CMultiInputSelector::EnablePauseActivate(bool enable)
{
    if (m_pause.GetSafeHwnd() && m_pause.IsWindowEnabled() != enable)
        m_pause.EnableWindow(enable);
}

int CMultiInputSelector::CellCount() const
{
    return std::min(m_votes.PenCount(), kCells);
}

POINT CMultiInputSelector::CellPlace(int cell) const
{
    return POINT{kGridOrigin.x + kCell.cx * (cell % kColumns),
        kGridOrigin.y + kCell.cy * (cell / kColumns) - kCell.cy * m_nFirstRow};
}

int CMultiInputSelector::CellAt(POINT client) const
{
    const int right = kGridOrigin.x + kCell.cx * kColumns - 1;
    const int bottom = kGridOrigin.y + kCell.cy * kVisibleRows - 1;
    if (client.x < kGridOrigin.x || client.x > right || client.y < kGridOrigin.y || client.y > bottom)
        return -1;
    return (client.x - kGridOrigin.x) / kCell.cx
        + kColumns * (m_nFirstRow + (client.y - kGridOrigin.y) / kCell.cy);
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
    if (m_host.PenOnPanel(record.penId) || record.alive != 1)
        return;
    m_dragStart = point;
    if (m_selected[size_t(cell)]) {
        m_nPendingCell = cell;
        return;
    }
    if (!(flags & MK_CONTROL))
        m_selected.fill(0);
    m_selected[size_t(cell)] = 1;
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
    for (int cell = 0; cell < CellCount(); ++cell)
        if (m_votes.Record(cell).penId != 0)
            m_selected[size_t(cell)] = 0;
    if (GetSafeHwnd())
        Invalidate(false);
}

bool CMultiInputSelector::StartsDrag(POINT press, POINT point)
{
    return press.x != -1
        && (std::abs(point.x - press.x) > kDragThreshold || std::abs(point.y - press.y) > kDragThreshold);
}

void CMultiInputSelector::OnMouseMove(UINT, POINT point)
{
    if (!StartsDrag(m_dragStart, point))
        return;
    m_dragStart.x = -1;
    m_nPendingCell = -1;
    // The drop side reads the selection itself; the block only names the format.
    static const UINT format = RegisterClipboardFormatW(QStringLiteral("QuorPlusMI"));
    DoDragDrop(GetWidget(), format, QByteArray(20, '\0'), DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

void CMultiInputSelector::OnLButtonDblClk(UINT, POINT)
{
    const std::vector<int> pens = SelectedPens();
    if (pens.empty())
        return;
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
    if (data && data->dwData == kCopyPensChanged)
        m_host.RereadPenTable();
    m_host.FreeOrphanedPanels();
    Invalidate(false);
    return CLxBaseDialog::OnCopyData(from, data);
}

LRESULT CMultiInputSelector::OnNcHitTest(POINT screenPoint)
{
    const RECT window = GetWindowRect();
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
    const int first = kColumns * m_nFirstRow;
    dc.save();
    dc.setClipRect(
        QRect(kGridOrigin.x - 2, kGridOrigin.y - 2, kCell.cx * kColumns + 4, kCell.cy * kVisibleRows + 4));
    QFont numberFont(QStringLiteral("Times New Roman"));
    numberFont.setPointSize(10);
    dc.setFont(numberFont);
    const QFontMetrics metrics(numberFont);
    for (int cell = first; cell < count && cell < first + kColumns * kVisibleRows; ++cell) {
        const PenRecord& record = m_votes.Record(cell);
        const POINT at = CellPlace(cell);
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
    dc.restore();
}
